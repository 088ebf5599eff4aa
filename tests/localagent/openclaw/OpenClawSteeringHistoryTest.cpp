// Steering rows of a history reply: user rows of identifiers only, assistant
// rows of the run within the byte budget, and the page around them.

#include "localagent/openclaw/OpenClawSteeringHistory.h"

#include "tests/localagent/openclaw/OpenClawTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace quorell::openclawsteeringhistorytest {
namespace {

using test::jsonObject;

// The run the replies are read for. assistant() stamps it into its metadata, so those rows pass
// the run filter unless a test replaces the metadata.
const QString runId = u"run-1"_s;

// Wraps the payload in a successful response frame. The default maxChars of 65536 lies above the
// 49,152 four-byte characters the byte budget holds, so long emoji text meets the budget first.
std::optional<QJsonObject> history(const QJsonObject &payload, qint64 maxChars = 65536)
{
    const QJsonObject frame{{u"type"_s, u"res"_s}, {u"id"_s, u"quorell-1-2"_s}, {u"ok"_s, true},
        {u"payload"_s, payload}};
    return openClawSteeringHistory(OpenClawGatewayFrame{frame}, runId, maxChars);
}

// Dereferences the reply without a check, which holds because messages is an array here; a payload
// without that array gives nullopt.
QJsonArray rowsOf(const QJsonArray &messages, qint64 maxChars = 65536)
{
    return history(QJsonObject{{u"messages"_s, messages}}, maxChars)
        ->value(u"payload"_s)
        .toObject()
        .value(u"rows"_s)
        .toArray();
}

// The run id goes in after meta is copied, so a runId inside meta would be overwritten. Other
// metadata, such as truncated, is kept.
QJsonObject assistant(const QString &content, const QJsonObject &meta = {})
{
    QJsonObject openclaw = meta;
    openclaw.insert(u"runId"_s, runId);
    return QJsonObject{{u"role"_s, u"assistant"_s}, {u"content"_s, content}, {u"__openclaw"_s, openclaw}};
}

TEST(OpenClawSteeringHistory, OnlyASuccessfulHistoryReplyGivesRows)
{
    // Both frames carry a valid messages array, so the refusal comes from the frame itself: first
    // an event instead of a response, then a response with ok false.
    EXPECT_EQ(openClawSteeringHistory(OpenClawGatewayFrame{jsonObject(R"({"type":"event","event":"chat",
        "payload":{"messages":[]}})")},
                  runId, 10),
        std::nullopt);
    EXPECT_EQ(
        openClawSteeringHistory(
            OpenClawGatewayFrame{jsonObject(R"({"type":"res","ok":false,"payload":{"messages":[]}})")}, runId, 10),
        std::nullopt);
    // A successful response still gives nothing when messages is missing or is an object instead
    // of an array.
    EXPECT_EQ(history(jsonObject(R"({"rows":[]})")), std::nullopt);
    EXPECT_EQ(history(jsonObject(R"({"messages":{}})")), std::nullopt);
    // Without hasMore the history counts as complete. The frame's id is absent from the result, so
    // the reply is rebuilt, not passed through, and a windowReset that is text is dropped.
    EXPECT_EQ(history(jsonObject(R"({"messages":[],"totalMessages":0,"windowReset":"yes"})")),
        jsonObject(R"({"type":"res","ok":true,"payload":{"historyComplete":true,"totalMessages":0,"rows":[]}})"));
    EXPECT_EQ(
        history(jsonObject(R"({"messages":[],"hasMore":true,"nextOffset":3,"windowReset":true})"))->value(u"payload"_s),
        jsonObject(R"({"historyComplete":false,"nextOffset":3,"rows":[],"windowReset":true})"));
    // windowReset appears only when true; false leaves the key out.
    EXPECT_FALSE(history(jsonObject(R"({"messages":[],"windowReset":false})"))
                     ->value(u"payload"_s)
                     .toObject()
                     .contains(u"windowReset"_s));
}

TEST(OpenClawSteeringHistory, AUserRowHoldsOnlyTheIdentifiersThatPass)
{
    // Five entries give four rows, since the plain string is skipped. The row's own idempotencyKey
    // wins over the metadata one, and a key with a tab is dropped without falling back to
    // "meta-key"; the fallback applies when the row has no key of its own. An empty id is left
    // out, and neither the content nor the metadata runId reaches a user row.
    const QJsonArray rows = rowsOf(QJsonArray{
        jsonObject(R"({"role":"user","content":"steer this way","idempotencyKey":"own-key",
            "__openclaw":{"runId":"run-9","idempotencyKey":"meta-key","steerTargetRunId":"run-1","id":"msg-1"}})"),
        jsonObject(R"({"role":"user","idempotencyKey":"bad\tkey","__openclaw":{"idempotencyKey":"meta-key"}})"),
        jsonObject(R"({"role":"user","__openclaw":{"idempotencyKey":"meta-key","id":""}})"),
        jsonObject(R"({"role":"user","content":"no meta"})"),
        u"not a message"_s,
    });
    EXPECT_EQ(rows,
        (QJsonArray{jsonObject(R"({"role":"user","idempotencyKey":"own-key","steerTargetRunId":"run-1","id":"msg-1"})"),
            jsonObject(R"({"role":"user"})"), jsonObject(R"({"role":"user","idempotencyKey":"meta-key"})"),
            jsonObject(R"({"role":"user"})")}));
}

TEST(OpenClawSteeringHistory, AnIdentifierIsUpTo240PrintableASCIICharacters)
{
    // Space and tilde are the two ends of the printable range. Both pass, and leading or trailing
    // spaces are not trimmed.
    EXPECT_EQ(openClawIdentifier(QString(240, u' ')), QString(240, u' '));
    EXPECT_EQ(openClawIdentifier(u" key~1 "_s), u" key~1 "_s);
    // One value for each way to fail: too long, empty, a control character, a non-ASCII letter, a
    // number and null.
    for (const QJsonValue &value : {QJsonValue(QString(241, u'k')), QJsonValue(u""_s), QJsonValue(u"a\nb"_s),
             QJsonValue(u"é"_s), QJsonValue(7), QJsonValue()}) {
        SCOPED_TRACE(value.toString().left(20).toStdString());
        EXPECT_EQ(openClawIdentifier(value), std::nullopt);
    }
}

TEST(OpenClawSteeringHistory, AssistantRowsAreTheRunsOnly)
{
    // Has the right run id but the wrong role, so it shows that the run id alone does not admit a
    // row.
    QJsonObject toolResult = assistant(u"output"_s);
    toolResult.insert(u"role"_s, u"toolResult"_s);
    QJsonObject otherRun = assistant(u"elsewhere"_s);
    // Replaces the whole metadata object, leaving an assistant row that belongs to run-2.
    otherRun.insert(u"__openclaw"_s, QJsonObject{{u"runId"_s, u"run-2"_s}});
    const QJsonObject noMeta{{u"role"_s, u"assistant"_s}, {u"content"_s, u"no meta"_s}};
    QJsonObject full =
        jsonObject(R"({"role":"assistant","content":[{"type":"text","text":"Working"},{"type":"toolCall"}],
        "stopReason":"stop","errorKind":"none","openclawAbort":{"aborted":true}})");
    // The id sits in the metadata here and moves to the top level of the expected row. Text blocks
    // become a plain content string, the toolCall block becomes hasToolCall, and stopReason,
    // errorKind and openclawAbort are dropped.
    full.insert(u"__openclaw"_s, QJsonObject{{u"runId"_s, runId}, {u"id"_s, u"msg-7"_s}});
    EXPECT_EQ(rowsOf(QJsonArray{toolResult, otherRun, noMeta, full}),
        QJsonArray{
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"Working","hasToolCall":true,"id":"msg-7"})")});
}

TEST(OpenClawSteeringHistory, ContentIsCutToMaxCharsAndMarked)
{
    // contentTruncated means that content was lost, not that a limit was small: empty text at
    // limit 0 stays unmarked, while "abc" at 0 is marked. A negative limit acts like 0. The
    // gateway's own truncated flag counts only as a Boolean, and a truncatedField key beside it,
    // even null, keeps the row unmarked.
    const struct
    {
        const char *name;
        QJsonObject message;
        qint64 maxChars;
        QJsonObject row;
    } cases[] = {
        {"cut to ten", assistant(u"abcdefghijkl"_s), 10,
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"abcdefghij","contentTruncated":true})")},
        {"cut to nothing", assistant(u"abc"_s), 0,
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"","contentTruncated":true})")},
        {"a negative limit", assistant(u"abc"_s), -5,
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"","contentTruncated":true})")},
        {"empty stays empty", assistant(u""_s), 0, jsonObject(R"({"role":"assistant","runId":"run-1","content":""})")},
        {"cut by the gateway", assistant(u"abc"_s, jsonObject(R"({"truncated":true})")), 10,
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"abc","contentTruncated":true})")},
        {"a field cut by the gateway", assistant(u"abc"_s, jsonObject(R"({"truncated":true,"truncatedField":null})")),
            10, jsonObject(R"({"role":"assistant","runId":"run-1","content":"abc"})")},
        {"a truncated flag that is no Boolean", assistant(u"abc"_s, jsonObject(R"({"truncated":"true"})")), 10,
            jsonObject(R"({"role":"assistant","runId":"run-1","content":"abc"})")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(rowsOf(QJsonArray{testCase.message}, testCase.maxChars), QJsonArray{testCase.row});
    }
}

TEST(OpenClawSteeringHistory, ContentStaysWithinTheJsonByteBudget)
{
    QString emoji;
    // 60,000 emoji stay under the 65,536 character limit, so only the byte budget can cut them.
    // Each takes two UTF-16 units, hence the doubled count in left() below.
    for (int index = 0; index < 60000; ++index)
        emoji += u"😀"_s;
    const QJsonObject row = rowsOf(QJsonArray{assistant(emoji)}).first().toObject();
    // 49,152 scalars of 4 bytes each.
    EXPECT_EQ(row.value(u"content"_s).toString(), emoji.left(2 * 49152));
    EXPECT_EQ(row.value(u"contentTruncated"_s), true);

    // A control character is written in JSON as a six-byte escape, so 32,768 of them fill the
    // 196,608-byte budget exactly and one more is cut off.
    const QString controls(32768, QChar(0x1));
    EXPECT_EQ(openClawJSONBudgetPrefix(controls, 65536), controls);
    EXPECT_EQ(openClawJSONBudgetPrefix(controls + QChar(0x1), 65536), controls);
    // A slash costs two bytes, as when escaped: 98,304 of them use up the budget and leave no room
    // for the "a", although the limit of 100,000 is not reached.
    EXPECT_EQ(openClawJSONBudgetPrefix(QString(98304, u'/') + u"a"_s, 100000), QString(98304, u'/'));
    // At two bytes each these take 131,072 bytes, within the budget, and their count equals the
    // limit, so nothing is cut.
    EXPECT_EQ(openClawJSONBudgetPrefix(QString(65536, u'é'), 65536), QString(65536, u'é'));
    // The limit counts whole code points, not UTF-16 units: three of them are four units here, and
    // the surrogate pair is not split.
    EXPECT_EQ(openClawJSONBudgetPrefix(u"ab😀c"_s, 3), u"ab😀"_s);
}

} // namespace
} // namespace quorell::openclawsteeringhistorytest
