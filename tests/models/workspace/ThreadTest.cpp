// The thread record: defaults, nested records, the detail and local fields
// that never travel, and failures that name the first bad key.

#include "models/workspace/Thread.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/time/Iso8601.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using test::object;
using test::u8;

namespace {

QDateTime threadDate(const char *text)
{
    // Dereferences the parse result unchecked, so it must be given a full date with time and zone.
    return *iso8601::parse(u8(text));
}

// The smallest object the tests read as a thread. The extra text goes in just before the closing
// brace, so it has to bring its own leading comma.
QByteArray threadJson(const QByteArray &extra = {})
{
    return R"({"id":"t1","user_id":"u1","created_at":"2026-03-01T10:00:00Z")" + extra + "}";
}

} // namespace

TEST(Thread, MinimalObjectReadsWithDefaults)
{
    const Thread t = json::decode<Thread>(threadJson());
    EXPECT_EQ(t.id, u8("t1"));
    EXPECT_EQ(t.createdAt, threadDate("2026-03-01T10:00:00Z"));
    EXPECT_FALSE(t.isPinned);
    EXPECT_FALSE(t.isArchived);
    EXPECT_EQ(t.messageCount, 0);
    // A missing surface_type is filled in while reading and does not stay empty.
    EXPECT_EQ(t.surfaceType, u8("discussion"));
    EXPECT_FALSE(t.agentHandoffs);
    EXPECT_FALSE(t.hasDraft);
    const Thread expected{.id = u8("t1"),
        .userId = u8("u1"),
        .createdAt = threadDate("2026-03-01T10:00:00Z"),
        .surfaceType = u8("discussion")};
    // Comparing whole records also catches a field that reading fills in unexpectedly and that has
    // no check of its own above.
    EXPECT_EQ(t, expected) << "every other field absent";

    const Thread nulls = json::decode<Thread>(
        threadJson(R"(,"is_pinned":null,"message_count":null,"surface_type":null,"title":null,)"
                   R"("updated_at":null,"latest_turn":null,"has_draft":null,"agent_handoffs":null)"));
    EXPECT_EQ(nulls, expected) << "null reads like absent";

    // Empty text is a value, not a gap: the default "discussion" replaces null and absent, but not
    // "".
    EXPECT_EQ(json::decode<Thread>(threadJson(R"(,"surface_type":"")")).surfaceType, u8(""));
}

TEST(Thread, NestedRecordsReadWithTheirDefaults)
{
    const Thread t = json::decode<Thread>(
        threadJson(R"(,"claude":{"provider_account_id":"pa"},"claude_context":{"used_tokens":10,"max_tokens":200},)"
                   R"("latest_turn":{"turn_id":"tu","status":"running",)"
                   R"("local_agent":{"state":"asleep","agent_id":null}},)"
                   R"("structured_preview":{"task_open_count":1,"task_in_progress_count":2,"task_done_count":3,)"
                   R"("decision_open_count":4,"decision_revisiting_count":5,"decision_decided_count":6})"));
    ASSERT_TRUE(t.claude);
    // Only the account id was in the JSON. The permissions are filled in as "ask_first", and the
    // model, effort and folder stay empty.
    EXPECT_EQ(*t.claude, (ThreadClaude{.providerAccountId = u8("pa"), .permissions = u8("ask_first")}));
    EXPECT_EQ(t.claudeContext, (ClaudeContext{10, 200}));
    // Six different numbers, so a counter read from another counter's key would show up.
    EXPECT_EQ(t.structuredPreview, (ThreadStructuredPreview{1, 2, 3, 4, 5, 6}));
    // Both optionals are tested before the lines below dereference them.
    ASSERT_TRUE(t.latestTurn && t.latestTurn->localAgent);
    EXPECT_EQ(t.latestTurn->localAgent->agentId, std::nullopt);
    EXPECT_TRUE(t.latestTurn->localAgent->namesItsMac) << "the key was there, even as null";

    // agentId is empty for a null agent_id and for a missing one alike, so namesItsMac has to
    // record the difference: true above, where the key was null, and false here, where there is no
    // key.
    const Thread stateOnly = json::decode<Thread>(
        threadJson(R"(,"latest_turn":{"turn_id":"tu","status":"x","local_agent":{"state":"asleep"}})"));
    EXPECT_FALSE(stateOnly.latestTurn->localAgent->namesItsMac);
}

TEST(Thread, FailuresNameTheFirstBadKeyInReadOrder)
{
    struct Case
    {
        QByteArray json;
        const char *path;
    };
    // Where a case has two faults, the path names the one that is read first: the missing user_id
    // comes before the numeric title, and agent_handoffs before summary. A fault inside a nested
    // record gives a dotted path, so a folder without a name within claude reads
    // "claude.folder.name". An updated_at without a zone fails although the key itself may be left
    // out.
    const QList<Case> cases = {
        {R"({"id":"t1","created_at":"2026-03-01T10:00:00Z","title":1})", "user_id"},
        {threadJson(R"(,"is_pinned":"yes")"), "is_pinned"},
        {threadJson(R"(,"title":1,"summary":2)"), "title"},
        {threadJson(R"(,"message_count":1.5)"), "message_count"},
        {threadJson(R"(,"agent_handoffs":"x","summary":2)"), "agent_handoffs"},
        {R"({"id":"t1","user_id":"u1","created_at":"2026-03-01 10:00"})", "created_at"},
        {threadJson(R"(,"updated_at":"2026-03-01T10:00:00")"), "updated_at"},
        {threadJson(R"(,"claude":{})"), "claude.provider_account_id"},
        {threadJson(R"(,"claude":{"provider_account_id":"p","folder":{"id":"f"}})"), "claude.folder.name"},
        {threadJson(R"(,"claude_context":{"used_tokens":1})"), "claude_context.max_tokens"},
        {threadJson(R"(,"structured_preview":{"task_open_count":1})"), "structured_preview.task_in_progress_count"},
        {threadJson(R"(,"latest_turn":{"turn_id":"x"})"), "latest_turn.status"},
        {threadJson(R"(,"latest_turn":{"turn_id":"x","status":"s","local_agent":{}})"),
            "latest_turn.local_agent.state"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        // EXPECT_THROW would check the type of the exception only, and the path it carries is what
        // matters here.
        try {
            json::decode<Thread>(c.json);
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "read a bad thread";
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.path(), u8(c.path));
        }
    }

    try {
        json::decode<Thread>(threadJson(R"(,"last_message_at":"yesterday")"));
        ADD_FAILURE();
    } catch (const json::JSONError &error) {
        EXPECT_TRUE(error.message().contains(u8("Cannot decode date from: yesterday")))
            << error.message().toStdString();
    }
}

TEST(Thread, WritingLeavesOutAbsentLocalAndDetailFields)
{
    // Fills fields of each kind: those that are written, those that are read but not written, and
    // a time with milliseconds that will be shortened.
    Thread t = json::decode<Thread>(
        threadJson(R"(,"title":"Plan","wyrle_id":"w1","agent_id":"a","agent_name":"Ann","agent_model":"m",)"
                   R"("is_pinned":true,)"
                   R"("is_archived":true,"message_count":9007199254740993,"updated_at":"2026-03-02T10:00:00Z",)"
                   R"("last_message_at":"2026-03-02T09:00:00.250Z","surface_type":"kanban",)"
                   R"("claude":{"provider_account_id":"pa","model":"opus","effort":"high","permissions":"auto",)"
                   R"("folder":{"id":"f","name":"src"}},"claude_context":{"used_tokens":1,"max_tokens":2},)"
                   R"("agent_handoffs":true,"summary":"S","has_draft":true,)"
                   R"("latest_turn":{"turn_id":"x","status":"done"})"));
    // These two are set in code and belong to the local side; the round trip below has to lose
    // them.
    t.initialAction = u8("camera");
    t.initialUserMessage = ChatMessage{.id = u8("m1"), .threadId = u8("t1"), .role = u8("user"), .content = u8("hi")};

    const QJsonObject written = t.toJson();
    // summary, latest_turn and has_draft were present in the input, so it is the writer that
    // leaves them out.
    for (const char *key : {"summary", "latest_turn", "has_draft", "structured_preview"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
    // This is 2^53 + 1, the first whole number a double cannot hold. Had the count passed through
    // a double, it would come back as 9007199254740992.
    EXPECT_EQ(written.value(QLatin1String("message_count")).toInteger(), 9007199254740993LL);

    // Starts from the full thread and clears exactly what writing is meant to lose. A further
    // field that got lost on the way would make the comparison below fail, so a new field needs a
    // decision here: written, or reset in this block.
    Thread expected = t;
    expected.summary.reset();
    expected.latestTurn.reset();
    expected.hasDraft = false;
    expected.initialAction.reset();
    expected.initialUserMessage.reset();
    expected.lastMessageAt = threadDate("2026-03-02T09:00:00Z"); // written in whole seconds
    EXPECT_EQ(json::decode<Thread>(QJsonDocument(written).toJson()), expected);

    // Flags, the count and the surface type are written even at their defaults, whereas empty
    // optionals leave no key at all, not even a null.
    const QJsonObject minimal = json::decode<Thread>(threadJson()).toJson();
    EXPECT_FALSE(minimal.contains(QLatin1String("updated_at")));
    EXPECT_EQ(minimal,
        object(R"({"id":"t1","user_id":"u1","created_at":"2026-03-01T10:00:00Z",)"
               R"("is_pinned":false,"is_archived":false,"message_count":0,)"
               R"("surface_type":"discussion","agent_handoffs":false})"));
}

TEST(Thread, SurfaceKindParsesExactTextOnly)
{
    struct Case
    {
        std::optional<QString> surfaceType;
        std::optional<ThreadSurfaceKind> kind;
        bool structured;
    };
    // The text is neither trimmed nor matched without regard to case. Unknown, empty and absent
    // text all give no kind, and without a kind the surface is not structured. "discussion" is a
    // known kind and still not a structured one, so hasStructuredSurface cannot simply ask whether
    // there is a kind.
    const QList<Case> cases = {
        {u8("kanban"), ThreadSurfaceKind::kanban, true},
        {u8("tasks"), ThreadSurfaceKind::tasks, true},
        {u8("decisions"), ThreadSurfaceKind::decisions, true},
        {u8("discussion"), ThreadSurfaceKind::discussion, false},
        {u8("Kanban"), std::nullopt, false},
        {u8(" kanban"), std::nullopt, false},
        {u8(""), std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        const Thread t{.id = u8("t"), .surfaceType = c.surfaceType};
        EXPECT_EQ(t.surfaceKind(), c.kind) << c.surfaceType.value_or(u8("<absent>")).toStdString();
        EXPECT_EQ(t.hasStructuredSurface(), c.structured);
    }
}

TEST(Thread, CopyWithWyrleAndTitleKeepsEverythingElse)
{
    Thread t = json::decode<Thread>(threadJson(R"(,"wyrle_id":"w1","title":"Old","summary":"S")"));
    t.initialAction = u8("text");
    // The copy must also carry summary and initialAction, which toJson leaves out, so it cannot be
    // made by writing the thread and reading it back.
    const Thread moved = t.withWyrleIdAndTitle(u8("w2"), u8("New"));
    EXPECT_EQ(moved.wyrleId, u8("w2"));
    EXPECT_EQ(moved.title, u8("New"));
    EXPECT_EQ(moved.summary, u8("S"));
    EXPECT_EQ(moved.initialAction, u8("text"));

    // An empty argument clears the field; it does not mean that the old value is kept.
    const Thread cleared = t.withWyrleIdAndTitle(std::nullopt, std::nullopt);
    EXPECT_EQ(cleared.wyrleId, std::nullopt);
    EXPECT_EQ(cleared.title, std::nullopt);
    // Putting the old values back must give a thread equal to the first one, which shows that the
    // two copies in a row touched no other field.
    EXPECT_EQ(cleared.withWyrleIdAndTitle(u8("w1"), u8("Old")), t);
}

TEST(Thread, EqualityAndHashCoverLocalAndDetailFields)
{
    const Thread base = json::decode<Thread>(threadJson());
    const LatestTurn presence{.turnId = u8("x"),
        .status = u8("s"),
        .localAgent = LocalAgentPresence{.state = u8("asleep")}};
    test::FieldCheck(base)
        .field("initialUserMessage", &Thread::initialUserMessage, ChatMessage{.id = u8("m1")})
        .field("hasDraft", &Thread::hasDraft, true)
        .field("latestTurn", &Thread::latestTurn, presence);
    // The base thread has no latest turn, so a change inside the presence needs a thread that has
    // one. The lambda dereferences both optionals and relies on that.
    Thread withPresence = base;
    withPresence.latestTurn = presence;
    // Equality has to reach down to this flag, since agentId alone cannot tell a null agent_id
    // from a missing one.
    test::FieldCheck(withPresence).change("latestTurn.localAgent.namesItsMac", [](Thread &t) {
        t.latestTurn->localAgent->namesItsMac = true;
    });
}

// A list's threads share their keys, and a reader over Qt's parse answers
// each key from the thread before it; every fault must still read as it
// reads alone, which the simdjson reader, whose lookups are its own, shows.
TEST(Thread, ListsReadAsTheFastBackendReadsThem)
{
    const QByteArray full =
        R"({"id":"t1","user_id":"u1","wyrle_id":"w1","title":"Plan","agent_name":"Scout",)"
        R"("is_pinned":true,"is_archived":false,"message_count":3,)"
        R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T11:00:00Z",)"
        R"("last_message_at":"2026-03-01T12:00:00Z","latest_turn":{"turn_id":"tu","status":"done"}})";
    // Changes a copy, so that full stays intact for the other cases and for the lists. A text that
    // is not found is left alone without notice, so the first argument must match full character
    // for character.
    const auto with = [&full](const char *from, const char *to) { return QByteArray(full).replace(from, to); };
    const QByteArray cases[] = {
        full,
        // The same keys, values that fail or read as absent.
        with(R"("user_id":"u1")", R"("user_id":null)"),
        with(R"("title":"Plan")", R"("title":7)"),
        with(R"("message_count":3)", R"("message_count":null)"),
        with(R"("is_pinned":true)", R"("is_pinned":"yes")"),
        with(R"("created_at":"2026-03-01T10:00:00Z")", R"("created_at":"soon")"),
        // Other keys: one missing, one unknown, one twice, one more known.
        with(R"("id":"t1",)", ""),
        with(R"("title":"Plan")", R"("titel":"Plan")"),
        with(R"("title":"Plan")", R"("title":"Plan","title":"Again")"),
        with(R"("title":"Plan")", R"("title":"Plan","summary":"So far","has_draft":true,"surface_type":"tasks")"),
    };
    // Turns the result of a read, threads or error, into one text, so that two readers can be
    // compared with a single check even when both fail.
    const auto outcome = [](const auto &read) -> QString {
        try {
            const QList<Thread> threads = read();
            QString text;
            // summary and hasDraft are appended by hand because the written form of a thread
            // leaves them out, and a difference in them would go unseen.
            for (const Thread &thread : threads)
                text += QString::fromUtf8(json::encode(thread)) + QLatin1Char('/') + thread.summary.value_or(u8("-"))
                    + QLatin1Char('/') + (thread.hasDraft ? u8("draft") : u8("none")) + QLatin1Char('\n');
            return text;
        } catch (const json::JSONError &error) {
            // Path and message are both included: the readers must fail at the same key and for
            // the same reason.
            return error.path() + QLatin1Char(' ') + error.message();
        }
    };
    // Two full threads go before the case, to give the reader keys to carry over, and one follows
    // it, where a leftover from the odd object would show.
    for (const QByteArray &c : cases) {
        SCOPED_TRACE(c.constData());
        // After threads of the full keys, and followed by one.
        const QByteArray list = '[' + full + ',' + full + ',' + c + ',' + full + ']';
        // The result of the fast reader is the reference, and the reader over Qt's parse must
        // match it, whether it is a list or an error.
        const QString fast = outcome([&list] { return json::decodeFast<QList<Thread>>(list); });
        EXPECT_EQ(outcome([&list] { return json::read<QList<Thread>>(json::parse(list), json::Location::root()); }),
            fast);
        // Kept in a variable of its own because the second lambda refers to it and needs it until
        // the comparison is done.
        const json::detail::FastDocument document(list);
        // The same lists go through lossyElements too, again once over each parse, with the same
        // demand that the outcomes are equal.
        EXPECT_EQ(outcome([&list] { return json::lossyElements<Thread>(json::parse(list), json::Location::root()); }),
            outcome([&document] { return json::lossyElements<Thread>(document.root(), json::Location::root()); }));
    }
}
