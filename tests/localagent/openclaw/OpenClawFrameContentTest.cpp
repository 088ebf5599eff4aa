// What of a gateway frame is forwarded: message texts and their cut, run
// message summaries, usage, history pages, approvals and their replay, the
// filter of replies and events by session and run, and the subscription's
// helpers.

#include "localagent/openclaw/OpenClawFrameContent.h"

#include "tests/localagent/openclaw/OpenClawTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace quorell::openclawframecontenttest {
namespace {

using test::jsonObject;

// Frames arrive under keyInUse, and what is forwarded carries requestedKey in its place. The two
// differ on purpose, so a key that was not replaced, or was matched against the wrong one, fails
// the comparison.
const QString runId = u"run-1"_s;
const QString keyInUse = u"agent:main:canonical"_s;
const QString requestedKey = u"main"_s;

// Without an approvalId, approvals with any id pass. With one, an approval event must be about
// that id.
std::optional<QJsonObject> content(const QJsonObject &frame, const std::optional<QString> &approvalId = std::nullopt)
{
    return openClawFrameContent(OpenClawGatewayFrame{frame}, keyInUse, requestedKey, runId, approvalId);
}

// A successful reply as the gateway sends it. The "id" is there to show that it gets dropped:
// filteredReply() builds the same frame without it.
QJsonObject reply(const QJsonObject &payload)
{
    return QJsonObject{{u"type"_s, u"res"_s}, {u"id"_s, u"quorell-1-2"_s}, {u"ok"_s, true}, {u"payload"_s, payload}};
}

// The frame expected for a forwarded reply: type, "ok" and the rebuilt payload, without the
// request id.
QJsonObject filteredReply(const QJsonObject &payload)
{
    return QJsonObject{{u"type"_s, u"res"_s}, {u"ok"_s, true}, {u"payload"_s, payload}};
}

// The "seq" stands for envelope fields that are not forwarded. The events expected below hold just
// type, event and payload.
QJsonObject event(const QString &name, const QJsonObject &payload)
{
    return QJsonObject{{u"type"_s, u"event"_s}, {u"event"_s, name}, {u"seq"_s, 4}, {u"payload"_s, payload}};
}

// The session key and run id are inserted after parsing, so they overwrite any in payloadJson. A
// case about another session or run has to build its frame with event() instead.
QJsonObject chat(const char *payloadJson)
{
    QJsonObject payload = jsonObject(payloadJson);
    payload.insert(u"sessionKey"_s, keyInUse);
    payload.insert(u"runId"_s, runId);
    return event(u"chat"_s, payload);
}

// A null QString becomes an image part, which has no text. An empty but non-null string would
// still be a text part.
QJsonObject textParts(const QStringList &texts)
{
    QJsonArray parts;
    for (const QString &text : texts)
        parts.append(text.isNull() ? QJsonObject{{u"type"_s, u"image"_s}}
                                   : QJsonObject{{u"type"_s, u"text"_s}, {u"text"_s, text}});
    return QJsonObject{{u"message"_s, QJsonObject{{u"content"_s, parts}}}};
}

// The role and the run marker replace any in extraJson. A test that needs another role inserts it
// into the returned object afterwards.
QJsonObject assistantMessage(const char *extraJson, const QString &ofRun = runId)
{
    QJsonObject message = jsonObject(extraJson);
    message.insert(u"role"_s, u"assistant"_s);
    message.insert(u"__openclaw"_s, QJsonObject{{u"runId"_s, ofRun}});
    return message;
}

// The presentation has no "allowedDecisions", so the "deny" in expected exec approvals is added by
// the code under test, not copied from here.
QJsonObject approval(const char *id, const char *kind = "exec")
{
    return QJsonObject{{u"id"_s, QString::fromUtf8(id)}, {u"status"_s, u"pending"_s},
        {u"presentation"_s, QJsonObject{{u"kind"_s, QString::fromLatin1(kind)}}}};
}

// --- message texts

TEST(OpenClawFrameContent, AMessagesTextComesFromTheFirstPlaceThatHasOne)
{
    // A "finalText" key wins even when it is empty. When it is null, the text falls through to the
    // message content and skips "text", so the second case gives "c" and not "t". In a parts list,
    // text parts are joined and image or thinking parts are skipped, but a bare string among them
    // voids the whole list.
    const struct
    {
        const char *name;
        QJsonObject object;
        std::optional<QString> text;
    } cases[] = {
        {"an empty final text", jsonObject(R"({"finalText":"","text":"t"})"), u""_s},
        {"a final text of null passes over text",
            jsonObject(R"({"finalText":null,"text":"t","message":{"content":"c"}})"), u"c"_s},
        {"text", jsonObject(R"({"text":"t","message":{"content":"c"}})"), u"t"_s},
        {"parts joined", jsonObject(R"({"message":{"content":[{"type":"text","text":"a"},{"type":"image"},
            {"type":"thinking","text":"no"},{"type":"text","text":"b"}]}})"),
            u"ab"_s},
        {"only empty parts", jsonObject(R"({"message":{"content":[{"type":"text","text":""}]}})"), std::nullopt},
        {"a string among the parts", jsonObject(R"({"message":{"content":[{"type":"text","text":"a"},"b"]}})"),
            std::nullopt},
        {"a message that is no object", jsonObject(R"({"message":"m"})"), std::nullopt},
        {"nothing", jsonObject(R"({"other":1})"), std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(openClawMessageText(testCase.object), testCase.text);
        // None of these texts reaches the limit, and an object without text must count as not
        // truncated too.
        EXPECT_FALSE(openClawMessageTextIsTruncated(testCase.object));
    }
}

TEST(OpenClawFrameContent, AMessagesTextIsCutAt65536Scalars)
{
    // 65530 letters and 10 more make 65540, four over the limit of 65536. The cut therefore falls
    // inside the last part and keeps six of its letters, "abcdef". The image between them counts
    // for nothing.
    const QJsonObject parts = textParts({QString(65530, u'a'), QString(), u"abcdefghij"_s});
    EXPECT_EQ(openClawMessageText(parts), QString(65530, u'a') + u"abcdef"_s);
    EXPECT_TRUE(openClawMessageTextIsTruncated(parts));

    // Each emoji is one scalar but two UTF-16 units in a QString. 65537 of them are 131074 units,
    // and the limit keeps 65536 scalars, which is 131072 units. A cut counted in units would keep
    // only half as many.
    QString emoji;
    for (int index = 0; index < 65537; ++index)
        emoji += u"😀"_s;
    const QJsonObject text{{u"finalText"_s, emoji}};
    EXPECT_EQ(openClawMessageText(text), emoji.left(2 * 65536));
    EXPECT_TRUE(openClawMessageTextIsTruncated(text));
    // Exactly 65536 scalars is still whole; truncation starts with the next one.
    const QJsonObject whole{{u"text"_s, emoji.left(2 * 65536)}};
    EXPECT_FALSE(openClawMessageTextIsTruncated(whole));
}

// --- summaries, usage, pages

TEST(OpenClawFrameContent, ARunMessageIsSummarisedOnlyForTheRun)
{
    EXPECT_EQ(openClawRunMessageSummary(assistantMessage(R"({"content":"hi"})", u"run-2"_s), runId), std::nullopt);
    // A message without a run marker is not taken as ours. This is stricter than for replies,
    // where a missing "runId" means our run.
    EXPECT_EQ(openClawRunMessageSummary(jsonObject(R"({"role":"assistant","content":"hi"})"), runId), std::nullopt);
    QJsonObject user = assistantMessage(R"({"content":"hi"})");
    user.insert(u"role"_s, u"user"_s);
    EXPECT_EQ(openClawRunMessageSummary(user, runId), std::nullopt);
    // A tool result is reduced to its role and run id. Its output and stop reason must not come
    // through.
    QJsonObject toolResult = assistantMessage(R"({"content":"output","stopReason":"stop"})");
    toolResult.insert(u"role"_s, u"toolResult"_s);
    EXPECT_EQ(openClawRunMessageSummary(toolResult, runId), jsonObject(R"({"role":"toolResult","runId":"run-1"})"));

    // The stop reason is trimmed but keeps its capitals and inner space, a blank error kind is
    // left out, and the "toolUse" part shows up only as a flag, without its name.
    const QJsonObject full = assistantMessage(R"({"content":[{"type":"text","text":"Done."},
        {"type":"toolUse","name":"x"}],"stopReason":"  Weird Reason  ","errorKind":" ",
        "openclawAbort":{"aborted":true}})");
    EXPECT_EQ(openClawRunMessageSummary(full, runId),
        jsonObject(R"({"role":"assistant","runId":"run-1","content":"Done.","stopReason":"Weird Reason",
            "hasToolCall":true,"aborted":true})"));
    // The bare string "x" spoils the content list, so neither text nor a tool call is reported,
    // and "aborted" has to be the boolean true, not "yes".
    EXPECT_EQ(
        openClawRunMessageSummary(
            assistantMessage(R"({"content":[{"type":"toolCall"},"x"],"openclawAbort":{"aborted":"yes"}})"), runId),
        jsonObject(R"({"role":"assistant","runId":"run-1"})"));
}

TEST(OpenClawFrameContent, UsageIsCountsThatAddUp)
{
    // Both naming styles come out as prompt and completion counts. The total must match, here 10 +
    // 5 = 15, and optional counts that are missing become 0.
    EXPECT_EQ(openClawUsage(jsonObject(R"({"input_tokens":10,"output_tokens":5,"total_tokens":15})")),
        jsonObject(R"({"prompt_tokens":10,"completion_tokens":5,"total_tokens":15,"cache_read_tokens":0,
            "cache_write_tokens":0,"reasoning_tokens":0})"));
    // "prompt_tokens" wins over "input_tokens", so the sum is 1 + 2 = 3 and the 99 is ignored.
    // Cache and reasoning counts take no part in the sum; a negative one becomes 0 instead of
    // voiding the usage, and 2.0 is accepted as 2.
    EXPECT_EQ(openClawUsage(jsonObject(R"({"prompt_tokens":1,"input_tokens":99,"completion_tokens":2,"total_tokens":3,
        "cache_read_tokens":4,"cache_write_tokens":-1,"reasoning_tokens":2.0})")),
        jsonObject(R"({"prompt_tokens":1,"completion_tokens":2,"total_tokens":3,"cache_read_tokens":4,
            "cache_write_tokens":0,"reasoning_tokens":2})"));
    // Each of these voids the usage as a whole: a total that is off by one, fractions even though
    // they add up, a boolean, a null that does not fall back to "input_tokens", a missing total,
    // and a sum that does not fit a signed 64-bit integer.
    for (const char *usage : {R"({"input_tokens":10,"output_tokens":5,"total_tokens":16})",
             R"({"prompt_tokens":10.5,"output_tokens":5,"total_tokens":15.5})",
             R"({"prompt_tokens":true,"output_tokens":5,"total_tokens":6})",
             R"({"prompt_tokens":null,"input_tokens":10,"output_tokens":5,"total_tokens":15})",
             R"({"input_tokens":10,"output_tokens":5})",
             R"({"input_tokens":9223372036854775807,"output_tokens":1,"total_tokens":0})"}) {
        SCOPED_TRACE(usage);
        EXPECT_EQ(openClawUsage(jsonObject(usage)), std::nullopt);
    }
    // Usage that is not an object gives nothing.
    EXPECT_EQ(openClawUsage(QJsonValue(u"15"_s)), std::nullopt);
}

TEST(OpenClawFrameContent, AHistoryPageSaysWhetherItIsComplete)
{
    // A boolean "hasMore" of false makes the page complete even with 20 of 40 messages, unless an
    // "omission" key is present, even a null one. Without "hasMore", the page is complete when the
    // message count reaches the total: 3 of 3 is, 2 of 3 is not. "nextOffset" is kept just when
    // more follows and it is above 0. Values of the wrong type count as missing.
    const struct
    {
        const char *payload;
        qsizetype messages;
        const char *info;
    } cases[] = {
        {R"({"omission":null,"hasMore":false})", 0, R"({"historyComplete":false})"},
        {R"({"totalMessages":3})", 3, R"({"historyComplete":true,"totalMessages":3})"},
        {R"({"totalMessages":3})", 2, R"({"historyComplete":false,"totalMessages":3})"},
        {R"({})", 0, R"({"historyComplete":false})"},
        {R"({"hasMore":true,"nextOffset":20,"totalMessages":40})", 20,
            R"({"historyComplete":false,"nextOffset":20,"totalMessages":40})"},
        {R"({"hasMore":true,"nextOffset":0})", 20, R"({"historyComplete":false})"},
        {R"({"hasMore":false,"nextOffset":20,"totalMessages":40})", 20,
            R"({"historyComplete":true,"totalMessages":40})"},
        {R"({"hasMore":"no","totalMessages":"3"})", 3, R"({"historyComplete":false})"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.payload);
        EXPECT_EQ(openClawHistoryPageInfo(jsonObject(testCase.payload), testCase.messages), jsonObject(testCase.info));
    }
}

// --- approvals

TEST(OpenClawFrameContent, AnApprovalIsRebuiltWithItsDecisions)
{
    // An exec approval keeps its kind and decisions but loses title, command and unknown fields.
    // "allow-once" is taken out of the offered decisions, leaving "deny", yet a decision already
    // made is still reported as "allow-once". Phase, id and decision are trimmed; the phase keeps
    // its capital.
    const QJsonObject exec{{u"phase"_s, u" Requested "_s},
        {u"approval"_s, jsonObject(R"({"id":" ap-1 ","status":"pending","decision":" allow-once ","extra":1,
            "presentation":{"kind":"exec","allowedDecisions":["allow-once","deny"],"title":"t",
            "command":"rm -rf /"}})")}};
    EXPECT_EQ(openClawApprovalPayload(exec, requestedKey, std::nullopt),
        jsonObject(R"({"sessionKey":"main","phase":"Requested","approval":{"id":"ap-1","status":"pending",
            "presentation":{"kind":"exec","allowedDecisions":["deny"]},"decision":"allow-once"}})"));
    // The expected id is compared with the trimmed one, so " ap-1 " matches "ap-1".
    EXPECT_EQ(openClawApprovalPayload(exec, requestedKey, u"ap-1"_s).has_value(), true);
    EXPECT_EQ(openClawApprovalPayload(exec, requestedKey, u"ap-2"_s), std::nullopt);

    const QString longTitle(200, u't');
    // A plugin approval may offer "allow-once" as well. "maybe" and "allow-always" are dropped,
    // while order and the repeated "deny" stay. The title of 200 letters is cut to 160, and a
    // blank description is left out.
    QJsonObject plugin{{u"phase"_s, u"requested"_s},
        {u"approval"_s,
            QJsonObject{{u"id"_s, u"ap-2"_s}, {u"status"_s, u"pending"_s},
                {u"presentation"_s,
                    QJsonObject{{u"kind"_s, u"plugin"_s},
                        {u"allowedDecisions"_s,
                            QJsonArray{u"deny"_s, u"maybe"_s, u"allow-once"_s, u"deny"_s, u"allow-always"_s}},
                        {u"title"_s, longTitle}, {u"description"_s, u"   "_s}}}}}};
    EXPECT_EQ(openClawApprovalPayload(plugin, requestedKey, std::nullopt)
                  ->value(u"approval"_s)
                  .toObject()
                  .value(u"presentation"_s),
        (QJsonObject{{u"kind"_s, u"plugin"_s},
            {u"allowedDecisions"_s, QJsonArray{u"deny"_s, u"allow-once"_s, u"deny"_s}},
            {u"title"_s, QString(160, u't')}}));
    // One entry that is not text empties the whole list, instead of being skipped like an unknown
    // decision.
    EXPECT_EQ(openClawAllowedDecisions(QJsonArray{u"deny"_s, 1}), QStringList());

    // Any other kind is forwarded with the kind alone, without even a "deny" to offer.
    QJsonObject other = exec;
    other.insert(u"approval"_s, approval("ap-3", "custom"));
    EXPECT_EQ(openClawApprovalPayload(other, requestedKey, std::nullopt)
                  ->value(u"approval"_s)
                  .toObject()
                  .value(u"presentation"_s),
        jsonObject(R"({"kind":"custom"})"));
}

TEST(OpenClawFrameContent, AnApprovalMissingWhatItNeedsIsDropped)
{
    // One letter and 240 spaces make 241 scalars, though trimming would leave just "a". That it is
    // refused shows that the length is checked before the trim.
    const QString mostlySpaces = u"a"_s + QString(240, u' ');
    const struct
    {
        const char *name;
        QJsonObject payload;
    } cases[] = {
        {"no phase", QJsonObject{{u"approval"_s, approval("ap-1")}}},
        {"a blank phase", QJsonObject{{u"phase"_s, u" "_s}, {u"approval"_s, approval("ap-1")}}},
        {"an id of 241 scalars",
            QJsonObject{{u"phase"_s, u"p"_s}, {u"approval"_s, approval(mostlySpaces.toUtf8().constData())}}},
        {"an id that is no text", QJsonObject{{u"phase"_s, u"p"_s}, {u"approval"_s, jsonObject(R"({"id":1,"status":"s",
            "presentation":{"kind":"exec"}})")}}},
        {"no status",
            QJsonObject{{u"phase"_s, u"p"_s},
                {u"approval"_s, jsonObject(R"({"id":"a","presentation":{"kind":"exec"}})")}}},
        {"no presentation",
            QJsonObject{{u"phase"_s, u"p"_s}, {u"approval"_s, jsonObject(R"({"id":"a","status":"s"})")}}},
        {"no kind",
            QJsonObject{{u"phase"_s, u"p"_s},
                {u"approval"_s, jsonObject(R"({"id":"a","status":"s","presentation":{}})")}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(openClawApprovalPayload(testCase.payload, requestedKey, std::nullopt), std::nullopt);
    }
    // 240 scalars is the longest id accepted, one less than the refused case above.
    EXPECT_TRUE(openClawApprovalPayload(
        QJsonObject{{u"phase"_s, u"p"_s}, {u"approval"_s, approval(QString(240, u'i').toUtf8().constData())}},
        requestedKey, std::nullopt));
}

TEST(OpenClawFrameContent, AReplayKeepsEightApprovalsAndSaysWhetherMoreWere)
{
    QJsonArray ten;
    for (int index = 0; index < 10; ++index)
        ten.append(approval(QByteArray("ap-").append(QByteArray::number(index)).constData()));
    // An undefined value stands for a replay without the "truncated" key, which must be told apart
    // from one that says false.
    const auto replay = [&](const QJsonArray &approvals, const QJsonValue &truncated) {
        QJsonObject value{{u"sessionKey"_s, keyInUse}, {u"approvals"_s, approvals}};
        if (!truncated.isUndefined())
            value.insert(u"truncated"_s, truncated);
        return openClawApprovalReplay(value, keyInUse, requestedKey);
    };
    // The gateway claims nothing was truncated, but cutting ten approvals to eight makes the claim
    // untrue, so the result has to say true.
    const std::optional<QJsonObject> kept = replay(ten, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(u"sessionKey"_s), requestedKey);
    EXPECT_EQ(kept->value(u"truncated"_s), true);
    EXPECT_EQ(kept->value(u"approvals"_s).toArray().size(), 8);
    EXPECT_EQ(kept->value(u"approvals"_s).toArray().first(),
        jsonObject(R"({"id":"ap-0","status":"pending","presentation":{"kind":"exec","allowedDecisions":["deny"]}})"));

    // The third entry lacks status and presentation. It is skipped and the other two remain.
    const QJsonArray three{ten.at(0), ten.at(1), QJsonObject{{u"id"_s, u"broken"_s}}};
    // A missing or non-boolean flag reads as truncated. An explicit false stands, even though the
    // broken entry was skipped.
    EXPECT_EQ(replay(three, QJsonValue(QJsonValue::Undefined))->value(u"truncated"_s), true);
    EXPECT_EQ(replay(three, u"false"_s)->value(u"truncated"_s), true);
    EXPECT_EQ(replay(three, false)->value(u"truncated"_s), false);
    EXPECT_EQ(replay(three, false)->value(u"approvals"_s).toArray().size(), 2);

    // The replay has to name the key in use. The requested key is accepted on the way out only,
    // not on the way in.
    EXPECT_EQ(openClawApprovalReplay(QJsonObject{{u"sessionKey"_s, requestedKey}, {u"approvals"_s, three}}, keyInUse,
                  requestedKey),
        std::nullopt);
    // An entry that is no object voids the whole replay, unlike an object with fields missing.
    EXPECT_EQ(replay(QJsonArray{ten.at(0), u"x"_s}, false), std::nullopt);
}

// --- replies

TEST(OpenClawFrameContent, AReplyAboutTheRunCarriesItsState)
{
    // The status is trimmed, and the stop reason is trimmed and put in lower case. An empty error
    // kind is left out, the numeric "endedAt" turns into "ended": true, and a field the filter
    // does not know, "secret" here, stays behind.
    const QJsonObject payload = jsonObject(R"({"runId":"run-1","status":"  completed ","messageSeq":12,
        "finalText":"Answer","usage":{"input_tokens":3,"output_tokens":4,"total_tokens":7},"errorKind":"",
        "stopReason":" Cancelled ","endedAt":1700000000.5,"secret":"not forwarded"})");
    EXPECT_EQ(content(reply(payload)),
        filteredReply(jsonObject(R"({"runId":"run-1","status":"completed","messageSeq":12,
        "finalText":"Answer","usage":{"prompt_tokens":3,"completion_tokens":4,"total_tokens":7,"cache_read_tokens":0,
        "cache_write_tokens":0,"reasoning_tokens":0},"stopReason":"cancelled","ended":true})")));

    // No "runId" is our run; a stop reason outside the kept ones is left out.
    EXPECT_EQ(content(reply(jsonObject(R"({"stopReason":"length","messageSeq":-1,"endedAt":"now"})"))),
        filteredReply(jsonObject(R"({"runId":"run-1"})")));
    // Another run's reply with nothing else of ours in it is dropped whole. A "runId" that is not
    // text is not treated like a missing one, so it does not pass as our run.
    EXPECT_EQ(content(reply(jsonObject(R"({"runId":"run-2","status":"completed"})"))), std::nullopt);
    EXPECT_EQ(content(reply(jsonObject(R"({"runId":7})"))), std::nullopt);
}

TEST(OpenClawFrameContent, AReplyThatIsNotASuccessIsNeverForwarded)
{
    QJsonObject rejected = reply(jsonObject(R"({"runId":"run-1"})"));
    rejected.insert(u"ok"_s, false);
    EXPECT_EQ(content(rejected), std::nullopt);
    // The text "true" is not success; "ok" must be the boolean.
    rejected.insert(u"ok"_s, u"true"_s);
    EXPECT_EQ(content(rejected), std::nullopt);
    // The remaining frames fail on their shape: a payload that is an array, a type other than
    // "res", and no type at all.
    EXPECT_EQ(content(jsonObject(R"({"type":"res","ok":true,"payload":[1]})")), std::nullopt);
    EXPECT_EQ(content(jsonObject(R"({"type":"req","ok":true,"payload":{}})")), std::nullopt);
    EXPECT_EQ(content(jsonObject(R"({"ok":true,"payload":{}})")), std::nullopt);
}

TEST(OpenClawFrameContent, AReplyOfAnotherRunStillCarriesOurHistoryAndApprovals)
{
    // The status and final text belong to run-2 and must not leak into our run. The "inFlightRun"
    // names run-1 itself, so it passes.
    QJsonObject payload = jsonObject(R"({"runId":"run-2","status":"running","finalText":"other",
        "inFlightRun":{"runId":"run-1","text":"partial"},"hasMore":false,
        "sessionInfo":{"activeRunIds":["run-2"],"hasActiveRun":true}})");
    // The entry that is no object is skipped without voiding the list. Of the two messages of
    // run-1, just the later one, "second", comes out.
    payload.insert(u"messages"_s,
        QJsonArray{assistantMessage(R"({"content":"first"})"), u"not a message"_s,
            assistantMessage(R"({"content":"second"})"), assistantMessage(R"({"content":"other run"})", u"run-2"_s)});
    payload.insert(u"approvalReplay"_s,
        QJsonObject{{u"sessionKey"_s, keyInUse}, {u"approvals"_s, QJsonArray{approval("ap-1")}}});
    // "runActive" is false because the active ids list run-2 alone, which outweighs
    // "hasActiveRun". The replay says truncated because it came without that flag.
    EXPECT_EQ(content(reply(payload)), filteredReply(jsonObject(R"({"inFlightRun":{"runId":"run-1","text":"partial"},
        "historyComplete":true,"messages":[{"role":"assistant","runId":"run-1","content":"second"}],"runActive":false,
        "approvalReplay":{"sessionKey":"main","truncated":true,"approvals":[{"id":"ap-1","status":"pending",
        "presentation":{"kind":"exec","allowedDecisions":["deny"]}}]}})")));
}

TEST(OpenClawFrameContent, WhetherTheRunIsActiveComesFromItsIdsElseTheFlag)
{
    // The payload names another run, so what is forwarded comes from the history part. The empty
    // "messages" array is needed: without it the session's information is skipped and there would
    // be no payload to look into.
    const auto runActive = [](const char *sessionInfo) {
        QJsonObject payload{{u"runId"_s, u"run-2"_s}, {u"messages"_s, QJsonArray()}};
        payload.insert(u"sessionInfo"_s, jsonObject(sessionInfo));
        return content(reply(payload))->value(u"payload"_s).toObject().value(u"runActive"_s);
    };
    EXPECT_EQ(runActive(R"({"activeRunIds":["run-1"],"hasActiveRun":false})"), true);
    // The number among the ids makes the list unusable, so the flag decides, although run-1 is
    // listed.
    EXPECT_EQ(runActive(R"({"activeRunIds":["run-1",2],"hasActiveRun":false})"), false);
    EXPECT_EQ(runActive(R"({"hasActiveRun":true})"), true);
    // A flag that is not boolean leaves "runActive" out, rather than reporting false.
    EXPECT_TRUE(runActive(R"({"hasActiveRun":"yes"})").isUndefined());
    // Without messages, the session's information is not read.
    EXPECT_EQ(content(reply(jsonObject(R"({"runId":"run-2","sessionInfo":{"hasActiveRun":true}})"))), std::nullopt);
}

// --- events

TEST(OpenClawFrameContent, AChatEventOfTheRunIsRebuiltByItsState)
{
    // The expected payloads leave out the session key and run id, which the loop adds; no payload
    // means the event is dropped. Phases and error kinds are trimmed, but delta text keeps its
    // spaces, and an empty delta is still forwarded. An error kind is carried for "error" and not
    // for "aborted".
    const struct
    {
        const char *name;
        QJsonObject frame;
        std::optional<QJsonObject> payload;
    } cases[] = {
        {"a phase in capitals", chat(R"({"state":"status","phase":" RUNNING_SETUP "})"),
            jsonObject(R"({"state":"status","phase":"running_setup"})")},
        {"an unknown phase", chat(R"({"state":"status","phase":"thinking"})"), std::nullopt},
        {"no phase", chat(R"({"state":"status"})"), std::nullopt},
        {"an empty delta", chat(R"({"state":"delta","deltaText":""})"),
            jsonObject(R"({"state":"delta","deltaText":""})")},
        {"a replacing delta", chat(R"({"state":"delta","deltaText":" x ","replace":true})"),
            jsonObject(R"({"state":"delta","deltaText":" x ","replace":true})")},
        {"a delta without text", chat(R"({"state":"delta","replace":true})"), std::nullopt},
        {"a final answer", chat(R"({"state":"final","message":{"content":[{"type":"text","text":"Done"}]},
            "usage":{"prompt_tokens":1,"completion_tokens":1,"total_tokens":2}})"),
            jsonObject(R"({"state":"final","finalText":"Done","usage":{"prompt_tokens":1,"completion_tokens":1,
            "total_tokens":2,"cache_read_tokens":0,"cache_write_tokens":0,"reasoning_tokens":0}})")},
        {"a bare final", chat(R"({"state":"final"})"), jsonObject(R"({"state":"final"})")},
        {"an error", chat(R"({"state":"error","errorKind":" rate_limit "})"),
            jsonObject(R"({"state":"error","errorKind":"rate_limit"})")},
        {"an error of no kind", chat(R"({"state":"error","errorKind":5})"), jsonObject(R"({"state":"error"})")},
        {"aborted", chat(R"({"state":"aborted","errorKind":"x"})"), jsonObject(R"({"state":"aborted"})")},
        {"an unknown state", chat(R"({"state":"thinking"})"), std::nullopt},
        {"a state that is no text", chat(R"({"state":1})"), std::nullopt},
        {"another session", event(u"chat"_s, jsonObject(R"({"sessionKey":"main","runId":"run-1","state":"aborted"})")),
            std::nullopt},
        {"another run",
            event(u"chat"_s, jsonObject(R"({"sessionKey":"agent:main:canonical","runId":"run-2","state":"aborted"})")),
            std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::optional<QJsonObject> expected;
        if (testCase.payload) {
            QJsonObject payload = *testCase.payload;
            // The requested key is expected here although the frames carry the key in use.
            payload.insert(u"sessionKey"_s, requestedKey);
            payload.insert(u"runId"_s, runId);
            expected = QJsonObject{{u"type"_s, u"event"_s}, {u"event"_s, u"chat"_s}, {u"payload"_s, payload}};
        }
        EXPECT_EQ(content(testCase.frame), expected);
    }
}

TEST(OpenClawFrameContent, ALongDeltaIsCutAndMarked)
{
    // One letter over the limit. The letters are ASCII, so size() counts scalars here.
    QJsonObject payload{{u"sessionKey"_s, keyInUse}, {u"runId"_s, runId}, {u"state"_s, u"delta"_s},
        {u"deltaText"_s, QString(65537, u'd')}};
    const QJsonObject forwarded = content(event(u"chat"_s, payload))->value(u"payload"_s).toObject();
    EXPECT_EQ(forwarded.value(u"deltaText"_s).toString().size(), 65536);
    EXPECT_EQ(forwarded.value(u"deltaTextTruncated"_s), true);
}

TEST(OpenClawFrameContent, AnApprovalEventOfTheSessionIsForwardedForTheExpectedApproval)
{
    QJsonObject payload{{u"sessionKey"_s, keyInUse}, {u"phase"_s, u"requested"_s}, {u"approval"_s, approval("ap-1")}};
    // The payload is built by the function tested above, so this test covers the filter and the
    // envelope, not the rebuilding of the approval.
    const QJsonObject expected{{u"type"_s, u"event"_s}, {u"event"_s, u"session.approval"_s},
        {u"payload"_s, *openClawApprovalPayload(payload, requestedKey, std::nullopt)}};
    EXPECT_EQ(content(event(u"session.approval"_s, payload)), expected);
    EXPECT_EQ(content(event(u"session.approval"_s, payload), u"ap-1"_s), expected);
    EXPECT_EQ(content(event(u"session.approval"_s, payload), u"ap-2"_s), std::nullopt);
    // Events are matched by the key in use. The requested key, which the forwarded event would
    // carry, does not match.
    payload.insert(u"sessionKey"_s, requestedKey);
    EXPECT_EQ(content(event(u"session.approval"_s, payload)), std::nullopt);
}

TEST(OpenClawFrameContent, OtherEventsAndTypesAreNotForwarded)
{
    // The session key matches, so it is the event's name that keeps it back.
    EXPECT_EQ(content(event(u"session.message"_s, jsonObject(R"({"sessionKey":"agent:main:canonical"})"))),
        std::nullopt);
    // An event without a payload, one whose name is not text, and a frame whose type is not text
    // are dropped without an error.
    EXPECT_EQ(content(jsonObject(R"({"type":"event","event":"chat"})")), std::nullopt);
    EXPECT_EQ(content(jsonObject(R"({"type":"event","event":1,"payload":{}})")), std::nullopt);
    EXPECT_EQ(content(jsonObject(R"({"type":7})")), std::nullopt);
}

// --- the subscription

TEST(OpenClawFrameContent, TheSubscriptionsHelpers)
{
    // Without approvals the "includeApprovals" key is absent, not false.
    EXPECT_EQ(openClawSubscribeParams(u"quorell:req-1"_s, requestedKey, false),
        jsonObject(R"({"subscriptionId":"quorell:req-1","key":"main"})"));
    EXPECT_EQ(openClawSubscribeParams(u"quorell:req-1"_s, requestedKey, true),
        jsonObject(R"({"subscriptionId":"quorell:req-1","key":"main","includeApprovals":true})"));

    const QString subscribe = u"sessions.messages.subscribe"_s;
    const auto resolved = [&](const char *payload, const QString &method) {
        return openClawResolvedSessionKey(OpenClawGatewayFrame{reply(jsonObject(payload))}, method, requestedKey);
    };
    // A usable key is returned exactly as sent, spaces included, because later frames are compared
    // with it. Trimming serves just to detect a blank key, which falls back to the requested one.
    EXPECT_EQ(resolved(R"({"key":" agent:main "})", subscribe), u" agent:main "_s);
    EXPECT_EQ(resolved(R"({"key":"   "})", subscribe), requestedKey);
    EXPECT_EQ(resolved(R"({"key":""})", subscribe), requestedKey);
    EXPECT_EQ(resolved(R"({"key":7})", subscribe), requestedKey);
    // The "key" field counts only in the reply to the subscribe request. In a reply to another
    // method it is ignored.
    EXPECT_EQ(resolved(R"({"key":"agent:main"})", u"chat.send"_s), requestedKey);
}

} // namespace
} // namespace quorell::openclawframecontenttest
