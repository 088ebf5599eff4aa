// The chat message record with its token usage, agent tasks and the turn
// start reply: what fails a record whole, what reads as absent, what is
// always written, and the values derived from metadata.

#include "base/async/Cancelled.h"
#include "base/json/JSONError.h"
#include "models/chat/AgentTask.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/StartTurnResponse.h"

#include "base/json/Document.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

namespace {

// The smallest message the backend can send, with extra members spliced in.
QByteArray messageJson(const QByteArray &extra = {})
{
    // The extra members go in just before the closing brace, so they have to begin with a comma.
    return R"({"id":"m1","thread_id":"t1","role":"assistant","content":"Hello")" + extra + "}";
}

} // namespace

TEST(ChatMessage, ReadsEveryFieldAndWritesItBack)
{
    // The time is in whole seconds and UTC, the form in which it is written back, so the JSON can
    // be compared member by member below. The key unknown is there to be dropped.
    const QByteArray json =
        messageJson(R"(,"metadata":{"turn_id":"turn-1","tags":["a",2],"score":0.5},)"
                    R"("token_usage":{"prompt_tokens":12,"completion_tokens":30,"total_tokens":42},)"
                    R"("created_at":"2026-03-01T10:00:00Z","is_encrypted":false,"key_fingerprint":"fp",)"
                    R"("author_id":"r1","author_type":"agent","parent_message_id":"m0","unknown":1)");
    const ChatMessage message = json::decode<ChatMessage>(json);
    EXPECT_EQ(message.role, QLatin1String("assistant"));
    ASSERT_TRUE(message.metadata);
    EXPECT_EQ(message.metadata->size(), 3);
    EXPECT_EQ(message.tokenUsage, (TokenUsage{12, 30, 42}));
    EXPECT_EQ(message.isEncrypted, false);
    EXPECT_EQ(message.keyFingerprint, QStringLiteral("fp"));
    EXPECT_EQ(message.parentMessageId, QStringLiteral("m0"));

    // What is written equals what was read, less the unknown key. is_encrypted is false and still
    // expected: a value that is present is written even when it is false.
    QJsonObject expected = object(json);
    expected.remove(QLatin1String("unknown"));
    EXPECT_EQ(message.toJson(), expected);
    EXPECT_EQ(json::decode<ChatMessage>(json::encode(message)), message);
}

// A long thread comes a page at a time, the person's and the agent's
// messages taking turns: the texts they repeat are held once across its
// pages. The parser's thread remembers the few texts it read last, so every
// text here is one no other test reads.
TEST(ChatMessage, AThreadsPagesHoldTheTextsTheirMessagesRepeatOnce)
{
    // Builds and decodes one page of four messages, numbered from first. Even numbers are the
    // person's and odd ones the agent's, so page(0) holds m0 to m3 and page(4) holds m4 to m7.
    // Each page is a decode call of its own, which makes any sharing between them reach beyond a
    // single parse.
    const auto page = [](int first) {
        QByteArray messages;
        for (int i = first; i < first + 4; ++i) {
            const bool fromPerson = i % 2 == 0;
            // The comma goes before each message but the page's first. Only the person's messages
            // carry metadata, with one short text and one of 41 characters.
            messages += (i > first ? "," : "") + QByteArray(R"({"id":"m)") + QByteArray::number(i)
                + R"(","thread_id":"thread-pages","content":"Hi","key_fingerprint":"key-pages")"
                + (fromPerson
                        ? R"(,"role":"person-pages","author_id":"person-1-pages","author_type":"person-type-pages")"
                          R"(,"metadata":{"invoker-pages":"person-1-pages","long-pages":")"
                            + QByteArray(41, 'x') + R"("}})"
                        : R"(,"role":"agent-pages","author_id":"agent-1-pages","author_type":"agent-type-pages"})");
        }
        return json::decodeFast<QList<ChatMessage>>("[" + messages + "]");
    };
    const QList<ChatMessage> firstPage = page(0);
    const QList<ChatMessage> secondPage = page(4);
    const QList<ChatMessage> messages = firstPage + secondPage;
    ASSERT_EQ(messages.size(), 8);
    // Each message is compared with the first one from the same side: m5 with m1, m6 with m0. At i
    // = 1 that would be the message itself, so the author checks wait until i > 1, while the
    // thread id and key fingerprint are the same on both sides and can be checked at once.
    for (qsizetype i = 1; i < messages.size(); ++i) {
        const ChatMessage &message = messages[i];
        const ChatMessage &sameAuthor = messages[i % 2];
        SCOPED_TRACE(i);
        // constData() gives the address of the characters, so equality here means one shared
        // buffer. Comparing the strings themselves would pass for separate copies too.
        EXPECT_EQ(message.threadId.constData(), messages[0].threadId.constData());
        EXPECT_EQ(message.keyFingerprint->constData(), messages[0].keyFingerprint->constData());
        if (i > 1) {
            EXPECT_EQ(message.role.constData(), sameAuthor.role.constData());
            EXPECT_EQ(message.authorId->constData(), sameAuthor.authorId->constData());
            EXPECT_EQ(message.authorType->constData(), sameAuthor.authorType->constData());
        }
    }
    // A metadata's keys and short texts too, but not a long text.
    const auto metadataText = [](const ChatMessage &message, const QString &key) {
        // The returned QString shares its buffer with the one in the metadata, so its address
        // still tells whether two messages hold the same text. std::get throws if the entry is not
        // a text.
        return std::get<QString>(message.metadata->value(key).value);
    };
    // Both are the person's messages and so have metadata, and they come from different pages: m0
    // from the first, m6 from the second.
    const ChatMessage &first = messages[0];
    const ChatMessage &later = messages[6];
    EXPECT_EQ(later.metadata->firstKey().constData(), first.metadata->firstKey().constData());
    EXPECT_EQ(metadataText(later, u"invoker-pages"_qs).constData(),
        metadataText(first, u"invoker-pages"_qs).constData());
    // Different addresses but, by the next check, the right text: the long value is held per
    // message and not shared.
    EXPECT_NE(metadataText(later, u"long-pages"_qs).constData(), metadataText(first, u"long-pages"_qs).constData());
    EXPECT_EQ(metadataText(later, u"long-pages"_qs), QString(41, u'x'));
    // Sharing must not mix up the two sides: m5 still names the agent and m6 the person.
    EXPECT_EQ(messages[5].authorId, u"agent-1-pages");
    EXPECT_EQ(messages[6].role, u"person-pages");
}

TEST(ChatMessage, AbsentAndNullOptionalsReadAlikeAndAreNotWritten)
{
    // The first pass leaves the optional keys out, the second sends each of them as null.
    for (const QByteArray &nulls : {QByteArray(),
             QByteArray(R"(,"metadata":null,"token_usage":null,"created_at":null,"is_encrypted":null,)"
                        R"("key_fingerprint":null,"author_id":null,"author_type":null,)"
                        R"("parent_message_id":null)")}) {
        SCOPED_TRACE(nulls.constData());
        const ChatMessage message = json::decode<ChatMessage>(messageJson(nulls));
        // Only the four required fields are set, so an optional that came out as an empty value
        // instead of as absent would break the equality.
        EXPECT_EQ(message,
            (ChatMessage{.id = QStringLiteral("m1"),
                .threadId = QStringLiteral("t1"),
                .role = QStringLiteral("assistant"),
                .content = QStringLiteral("Hello")}));
        // Nulls are not echoed: even after the second pass the output has just the four required
        // keys.
        EXPECT_EQ(message.toJson(), object(messageJson()));
    }
}

TEST(ChatMessage, AMissingOrMistypedValueFailsTheWholeMessage)
{
    // The first four rows each leave out one required key, and the fifth shows that null does not
    // stand in for a required text. The rest have a value of the wrong kind, or a time that is a
    // word or has no UTC offset. A wrong count inside token_usage fails the message around it too,
    // rather than leaving the usage absent. Empty content is not what fails them, since an empty
    // text is a valid value.
    const char *broken[] = {
        R"({"thread_id":"t1","role":"user","content":""})",
        R"({"id":"m1","role":"user","content":""})",
        R"({"id":"m1","thread_id":"t1","content":""})",
        R"({"id":"m1","thread_id":"t1","role":"user"})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":null})",
        R"({"id":7,"thread_id":"t1","role":"user","content":""})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","created_at":"yesterday"})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","created_at":"2026-03-01T10:00:00"})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","is_encrypted":"true"})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","token_usage":{"prompt_tokens":"12"}})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","token_usage":[]})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","metadata":[]})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","metadata":"{}"})",
        R"({"id":"m1","thread_id":"t1","role":"user","content":"","author_id":1})",
    };
    for (const char *json : broken) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<ChatMessage>(QByteArray(json)), json::JSONError);
    }
}

TEST(ChatMessage, CreatedAtDateReadsBothFormsAndWritesWholeSeconds)
{
    // 10:00:00.250 at +02:00 is 08:00:00.250 UTC. The milliseconds are kept in memory, but writing
    // gives 08:00:00Z, so a time with a fraction does not survive being written and read again
    // unchanged.
    const ChatMessage message =
        json::decode<ChatMessage>(messageJson(R"(,"created_at":"2026-03-01T10:00:00.250+02:00")"));
    ASSERT_TRUE(message.createdAt);
    EXPECT_EQ(message.createdAt->toMSecsSinceEpoch(),
        QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(message.toJson().value(QLatin1String("created_at")).toString(), QLatin1String("2026-03-01T08:00:00Z"));
}

TEST(ChatMessage, MetadataKeepsEmptyObjectsAndReadsNullEntriesAsEmptyText)
{
    // An empty object stays present and empty, unlike "metadata":null, which reads as no metadata
    // at all.
    const ChatMessage empty = json::decode<ChatMessage>(messageJson(R"(,"metadata":{})"));
    ASSERT_TRUE(empty.metadata);
    EXPECT_TRUE(empty.metadata->isEmpty());

    // The entry is kept, but its null becomes an empty text. After decoding, it can no longer be
    // told apart from an entry sent as "".
    const ChatMessage withNull = json::decode<ChatMessage>(messageJson(R"(,"metadata":{"a":null})"));
    ASSERT_TRUE(withNull.metadata);
    EXPECT_EQ(withNull.metadata->value(QStringLiteral("a")), AnyCodable{QString()});
}

TEST(ChatMessage, DerivedValuesReadOnlyTheExpectedKinds)
{
    struct Case
    {
        const char *role;
        const char *metadata; // "" for no metadata
        bool intermediate;
        std::optional<QString> turnId;
        bool cancelled;
        QStringList attachmentIds;
    };
    // A value of the wrong kind reads as if it were missing and does not throw: is_intermediate
    // takes only a boolean, turn_id only a text. A cancelled outcome needs both the exact role
    // assistant and the exact word cancelled. In the list ["a",2,"b",null] the number is skipped,
    // while the null has already become an empty text and so is kept, which gives "a", "b" and "".
    const Case cases[] = {
        {"assistant", "", false, std::nullopt, false, {}},
        {"assistant", R"({"is_intermediate":true})", true, std::nullopt, false, {}},
        {"assistant", R"({"is_intermediate":1})", false, std::nullopt, false, {}},
        {"assistant", R"({"is_intermediate":"true"})", false, std::nullopt, false, {}},
        {"assistant", R"({"turn_id":"t-9"})", false, QStringLiteral("t-9"), false, {}},
        {"assistant", R"({"turn_id":9})", false, std::nullopt, false, {}},
        {"assistant", R"({"turn_outcome":"cancelled"})", false, std::nullopt, true, {}},
        {"Assistant", R"({"turn_outcome":"cancelled"})", false, std::nullopt, false, {}},
        {"user", R"({"turn_outcome":"cancelled"})", false, std::nullopt, false, {}},
        {"assistant", R"({"turn_outcome":"Cancelled"})", false, std::nullopt, false, {}},
        {"user", R"({"file_attachment_ids":["a",2,"b",null]})", false, std::nullopt, false,
            {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {"user", R"({"file_attachment_ids":"a"})", false, std::nullopt, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QByteArray(c.role) + ' ' + c.metadata).constData());
        // The object is left open after the role, so that metadata can be added when the case has
        // some. The closing brace is added at the decode call.
        QByteArray json = R"({"id":"m1","thread_id":"t1","content":"","role":")" + QByteArray(c.role) + '"';
        if (*c.metadata)
            json += R"(,"metadata":)" + QByteArray(c.metadata);
        const ChatMessage message = json::decode<ChatMessage>(json + '}');
        EXPECT_EQ(message.isIntermediate(), c.intermediate);
        EXPECT_EQ(message.turnId(), c.turnId);
        EXPECT_EQ(message.isCancelledTurnOutcome(), c.cancelled);
        EXPECT_EQ(message.fileAttachmentIds(), c.attachmentIds);
    }
}

TEST(ChatMessage, ViaKeyDisplayNameNamesTheAccessKeyOfAnObjectOnly)
{
    // The value of via_key has to be an object before a name is shown: a plain text gives none,
    // and neither does null, which reads as an empty text. Once it is an object there is always a
    // name in these rows, and a label that is empty, missing or not a text falls back to the
    // general wording.
    const struct
    {
        const char *metadata; // "" for no metadata
        std::optional<QString> shown;
    } cases[] = {
        {"", std::nullopt},
        {R"({"role_name":"Writer"})", std::nullopt},
        {R"({"via_key":"CI"})", std::nullopt},
        {R"({"via_key":null})", std::nullopt},
        {R"({"via_key":{"label":"CI bot"}})", QStringLiteral("Key \u201CCI bot\u201D")},
        {R"({"via_key":{"label":""}})", QStringLiteral("An access key")},
        {R"({"via_key":{"label":3}})", QStringLiteral("An access key")},
        {R"({"via_key":{}})", QStringLiteral("An access key")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.metadata);
        const QByteArray extra = *c.metadata ? R"(,"metadata":)" + QByteArray(c.metadata) : QByteArray();
        EXPECT_EQ(json::decode<ChatMessage>(messageJson(extra)).viaKeyDisplayName(), c.shown);
    }
}

TEST(ChatMessage, EqualityAndHashCoverEveryField)
{
    const ChatMessage base = json::decode<ChatMessage>(messageJson(R"(,"metadata":{"a":1,"b":"x"})"));
    // Inserting under the existing key a replaces its 1 with 2, so the two messages keep the same
    // metadata keys and differ in one value.
    test::FieldCheck(base)
        .field("keyFingerprint", &ChatMessage::keyFingerprint, QStringLiteral("fp"))
        .change("metadata", [](ChatMessage &m) { m.metadata->insert(QStringLiteral("a"), AnyCodable{qint64(2)}); });

    // Metadata compares by canonical text, in any key order.
    const ChatMessage reordered = json::decode<ChatMessage>(messageJson(R"(,"metadata":{"b":"x","a":"1"})"));
    // The number 1 and the text "1" have the same canonical text, so these messages are equal
    // although the kinds differ. The hashes, taken with the same seed, have to agree as well, or
    // equal messages could be missed when looked up in a hash.
    EXPECT_EQ(reordered, base);
    EXPECT_EQ(qHash(reordered, 3), qHash(base, 3));
}

TEST(TokenUsage, WritesOnlyTheCountsItHolds)
{
    // The prompt count is null and the completion count is left out; both read as absent, and
    // neither is written back.
    const auto usage = json::decode<TokenUsage>(R"({"total_tokens":5,"prompt_tokens":null})");
    EXPECT_EQ(usage, (TokenUsage{std::nullopt, std::nullopt, 5}));
    EXPECT_EQ(usage.toJson(), object(R"({"total_tokens":5})"));
    // Counts are whole numbers: 1.5 is refused, not rounded.
    EXPECT_THROW(json::decode<TokenUsage>(R"({"total_tokens":1.5})"), json::JSONError);
}

TEST(AgentTask, NeedsAllThreeKeysAndWritesThemAll)
{
    const auto task = json::decode<AgentTask>(R"({"id":"k","title":"Draft","completed":false})");
    EXPECT_EQ(task, (AgentTask{QStringLiteral("k"), QStringLiteral("Draft"), false}));
    // A completed of false is still written, because the key is required when the task is read
    // again.
    EXPECT_EQ(task.toJson(), object(R"({"id":"k","title":"Draft","completed":false})"));
    // Each body lacks one required key or has completed as a text. A missing completed therefore
    // throws and is not taken as false.
    for (const char *json : {R"({"id":"k","title":"Draft"})", R"({"id":"k","completed":true})",
             R"({"id":"k","title":"Draft","completed":"true"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<AgentTask>(QByteArray(json)), json::JSONError);
    }
}

TEST(StartTurnResponse, ReadsTheReplyWithOrWithoutTheUnarchivedFlag)
{
    const auto plain = json::decode<StartTurnResponse>(R"({"turn_id":"u","thread_id":"t","status":"queued"})");
    EXPECT_EQ(plain.turnId, QLatin1String("u"));
    EXPECT_EQ(plain.status, QLatin1String("queued"));
    // A missing flag stays nullopt and does not turn into false, so callers can tell "not said"
    // from "no".
    EXPECT_EQ(plain.threadUnarchived, std::nullopt);
    const auto unarchived = json::decode<StartTurnResponse>(
        R"({"turn_id":"u","thread_id":"t","status":"queued","thread_unarchived":true})");
    EXPECT_EQ(unarchived.threadUnarchived, true);
    EXPECT_THROW(json::decode<StartTurnResponse>(R"({"turn_id":"u","thread_id":"t"})"), json::JSONError);
    // Being optional does not make the flag lenient: the number 1 is not accepted as true and
    // fails the whole reply.
    EXPECT_THROW(
        json::decode<StartTurnResponse>(R"({"turn_id":"u","thread_id":"t","status":"queued","thread_unarchived":1})"),
        json::JSONError);
}
