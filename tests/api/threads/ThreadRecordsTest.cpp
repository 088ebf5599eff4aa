/*
 * Decodes pages of thread events and search replies from JSON text, and compares the JSON that
 * thread requests write. No client or backend takes part: each test hands text to the codec or
 * calls toJson directly. Event pages are checked for their values, for failing as a whole when one
 * event is bad, and for sharing storage between repeated texts. The request tests hold the line
 * between a field left unset, which is omitted, and one set to an empty or false value, which is
 * written.
 */
#include "models/chat/ThreadEvent.h"
#include "api/threads/ThreadRequests.h"
#include "base/json/Codec.h"
#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// A page of one event whose fields are the given JSON members.
QByteArray threadEventPage(const char *eventMembers)
{
    // The given members are appended straight after the event_type value, so they must start with
    // a comma, or be empty to add nothing. The text closes the event, the list and the page, so a
    // caller must leave its braces balanced.
    return QByteArray(R"({"next_after_sequence": 8, "events": [{"id": 7, "event_id": "e-7", "thread_id": "t-1",
        "server_sequence": 8, "event_type": "message.created")")
        + eventMembers + "}]}";
}

} // namespace

TEST(ThreadEventRecord, DecodesAllFieldsAndIgnoresOthers)
{
    const auto page = json::decode<ThreadsAPI::ThreadEventListResponse>(threadEventPage(R"(,
        "actor_user_id": "u1", "author_id": "a1", "author_type": "agent", "invoker_user_id": "u2",
        "turn_id": "turn", "run_id": "run", "agent_run_id": "ar", "message_id": "m", "parent_message_id": "pm",
        "client_message_id": "cm", "client_event_id": "ce", "visibility_scope": "all",
        "payload": {"text": "hi", "n": 2}, "debug_ref": {"trace": "x"}, "created_at": "2026-01-02T03:04:05.678Z",
        "unknown_key": [1])"));
    EXPECT_EQ(page.nextAfterSequence, 8);
    // Each text field has a value of its own, so two fields read from each other's keys would
    // show. The whole number 2 in the payload is expected as a qint64, and created_at keeps its
    // 678 milliseconds.
    const ThreadsAPI::ThreadEvent expected{
        .id = 7,
        .eventId = u8("e-7"),
        .threadId = u8("t-1"),
        .serverSequence = 8,
        .eventType = u8("message.created"),
        .actorUserId = u8("u1"),
        .authorId = u8("a1"),
        .authorType = u8("agent"),
        .invokerUserId = u8("u2"),
        .turnId = u8("turn"),
        .runId = u8("run"),
        .agentRunId = u8("ar"),
        .messageId = u8("m"),
        .parentMessageId = u8("pm"),
        .clientMessageId = u8("cm"),
        .clientEventId = u8("ce"),
        .visibilityScope = u8("all"),
        .payload = {{u8("text"), AnyCodable{u8("hi")}}, {u8("n"), AnyCodable{qint64(2)}}},
        .debugRef = QMap<QString, AnyCodable>{{u8("trace"), AnyCodable{u8("x")}}},
        .createdAt = QDateTime::fromString(u8("2026-01-02T03:04:05.678Z"), Qt::ISODateWithMs),
    };
    // The unknown_key member has no counterpart in the expected event, so the decoder has to pass
    // over it without failing.
    EXPECT_EQ(page.events, QList<ThreadsAPI::ThreadEvent>{expected});
}

TEST(ThreadEventRecord, PageReadsOrFailsAsAWhole)
{
    // Each row adds members to an otherwise complete event. A null optional counts as absent, but
    // payload must be an object: left out, null or a list all fail. A time needs a zone, while its
    // milliseconds may be missing.
    const struct
    {
        const char *members;
        bool reads;
    } cases[] = {
        {R"(, "payload": {})", true}, {R"(, "payload": {}, "created_at": "2026-01-02T03:04:05.678Z")", true},
        {R"(, "payload": {}, "created_at": "2026-01-02T03:04:05Z")", true},
        {R"(, "payload": {}, "created_at": null, "turn_id": null, "debug_ref": null)", true}, {"", false}, // no payload
        {R"(, "payload": null)", false}, {R"(, "payload": [])", false},
        {R"(, "payload": {}, "created_at": "2 January 2026")", false},
        {R"(, "payload": {}, "created_at": "2026-01-02T03:04:05")", false}, // no zone
        {R"(, "payload": {}, "turn_id": 5)", false},                        // a mistyped optional
    };
    // A page holds a single event here, so a false row means the bad event failed the page and was
    // not dropped to leave an empty list. The members are printed to tell which row broke.
    for (const auto &c : cases)
        EXPECT_EQ(reads<ThreadsAPI::ThreadEventListResponse>(threadEventPage(c.members)), c.reads) << c.members;

    // Both page keys are required in turn: events without a cursor fails, and so does a cursor
    // without events.
    EXPECT_FALSE(reads<ThreadsAPI::ThreadEventListResponse>(R"({"events": []})"));
    EXPECT_FALSE(reads<ThreadsAPI::ThreadEventListResponse>(R"({"next_after_sequence": 1})"));
    EXPECT_FALSE(reads<ThreadsAPI::ThreadEventListResponse>(R"({"next_after_sequence": 1, "events": [{"id": "7"}]})"));
}

// A long thread's log, read by the fast parser, holds the texts every event
// repeats once, though the person's and the agent's events take turns; the
// payload of a role, read by either parser, is held once too.
TEST(ThreadEventRecord, ALogHoldsTheTextsItsEventsRepeatOnce)
{
    QByteArray events;
    // Odd numbers are the person's events and even ones the agent's, so in the decoded list
    // indexes 0, 2 and 4 are the person's and 1, 3 and 5 the agent's. A cache that remembered only
    // the previous event's texts would miss every repeat.
    for (int i = 1; i <= 6; ++i) {
        const bool fromPerson = i % 2 == 1;
        // The comma goes before each event but the first, which keeps the joined text a valid
        // list.
        events += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"event_id":"e-)"
            + QByteArray::number(i) + R"(","thread_id":"thread-1","server_sequence":)" + QByteArray::number(i)
            + R"(,"event_type":"message.created")"
            + (fromPerson
                    ? R"(,"payload":{"role":"user"},"actor_user_id":"user-1","author_id":"user-1","author_type":"user"})"
                    : R"(,"payload":{"role":"assistant"},"author_type":"agent"})");
    }
    // The same bytes go through both parsers, so any difference in the results comes from the
    // parser and not from the input.
    const auto page =
        json::decodeFast<ThreadsAPI::ThreadEventListResponse>(R"({"next_after_sequence":6,"events":[)" + events + "]}");
    const auto slowPage =
        json::decode<ThreadsAPI::ThreadEventListResponse>(R"({"next_after_sequence":6,"events":[)" + events + "]}");
    ASSERT_EQ(page.events.size(), 6);
    // This compares values only. Whether equal values also share storage is what the checks below
    // are for.
    EXPECT_EQ(page.events, slowPage.events);
    EXPECT_EQ(page.events[0].payload.value(QStringLiteral("role")).canonicalText(), QStringLiteral("user"));
    // Payloads with different roles must stay apart, which also shows that isSharedWith does not
    // simply answer true.
    EXPECT_FALSE(page.events[0].payload.isSharedWith(page.events[1].payload));
    // Starting at 2 gives each event an earlier one by the same author two places back: 2 is
    // compared with 0, and 3 with 1.
    for (qsizetype i = 2; i < page.events.size(); ++i) {
        const ThreadsAPI::ThreadEvent &event = page.events[i];
        const ThreadsAPI::ThreadEvent &sameAuthor = page.events[i - 2];
        EXPECT_TRUE(event.payload.isSharedWith(sameAuthor.payload)) << i;
        EXPECT_TRUE(slowPage.events[i].payload.isSharedWith(slowPage.events[i - 2].payload)) << i;
        // constData gives addresses, so these checks pass only when both strings use one buffer;
        // equal characters in two buffers would fail. Thread id and event type are compared with
        // the first event because all six share them, the author type with the same author's last
        // event.
        EXPECT_EQ(event.threadId.constData(), page.events[0].threadId.constData()) << i;
        EXPECT_EQ(event.eventType.constData(), page.events[0].eventType.constData()) << i;
        EXPECT_EQ(event.authorType->constData(), sameAuthor.authorType->constData()) << i;
        // The agent's events carry no author_id, so their optional is empty and must not be
        // dereferenced.
        if (event.authorId)
            EXPECT_EQ(event.authorId->constData(), sameAuthor.authorId->constData()) << i;
    }
}

TEST(ThreadRequestBodies, WriteOnlyWhatIsSet)
{
    ThreadsAPI::CreateThreadRequest create{.wyrleId = u8("w1")};
    EXPECT_EQ(create.toJson(), object(R"({"wyrle_id": "w1"})"));
    // An empty list that is set differs from no list: it is written as [], while the request above
    // omits the key.
    create.participantUserIds = QStringList();
    EXPECT_EQ(create.toJson(), object(R"({"wyrle_id": "w1", "participant_user_ids": []})"));
    create = {.wyrleId = u8("w1"), .title = u8(""), .agentId = u8("ag"), .participantUserIds = QStringList{u8("u")}};
    EXPECT_EQ(create.toJson(),
        object(R"({"wyrle_id": "w1", "title": "", "agent_id": "ag", "participant_user_ids": ["u"]})"));

    // The fields of an update are independent, so an unset one must be left out; writing it would
    // change something the caller did not name. With nothing set the body is an empty object, and
    // isPinned set to false is still written.
    EXPECT_EQ(ThreadsAPI::UpdateThreadRequest{.isArchived = true}.toJson(), object(R"({"is_archived": true})"));
    EXPECT_EQ(ThreadsAPI::UpdateThreadRequest{}.toJson(), QJsonObject());
    EXPECT_EQ((ThreadsAPI::UpdateThreadRequest{.title = u8("T"), .agentId = u8("a"), .isPinned = false}.toJson()),
        object(R"({"title": "T", "agent_id": "a", "is_pinned": false})"));

    // include_archived is written as false without being set here, unlike the optional fields,
    // which vanish when unset.
    EXPECT_EQ((ThreadsAPI::SearchThreadsRequest{.query = u8("q"), .wyrleId = u8("w")}.toJson()),
        object(R"({"query": "q", "wyrle_id": "w", "include_archived": false})"));
    EXPECT_EQ(ThreadsAPI::AddThreadParticipantRequest{.userId = u8("u")}.toJson(), object(R"({"user_id": "u"})"));
}

TEST(ThreadRequestBodies, SearchReplyIsStrict)
{
    // Strict means that required keys must be present, not that others are refused: extra is
    // ignored, while a reply without results or a result without thread_id fails.
    const auto reply = json::decode<ThreadsAPI::SearchThreadsResponse>(
        R"({"results": [{"thread_id": "t1", "excerpt": "x"}], "extra": 1})");
    ASSERT_EQ(reply.results.size(), 1);
    EXPECT_EQ(reply.results.first().threadId, u8("t1"));
    EXPECT_FALSE(reads<ThreadsAPI::SearchThreadsResponse>(R"({})"));
    EXPECT_FALSE(reads<ThreadsAPI::SearchThreadsResponse>(R"({"results": [{"excerpt": "x"}]})"));
}
