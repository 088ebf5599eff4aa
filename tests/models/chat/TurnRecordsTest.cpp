// Turn request bodies and replies: optional keys left out, the strict waiting
// list, and the lenient approval result.

#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::TurnsAPI;
using test::u8;

namespace {

// A malformed literal gives an empty object rather than an error, so a typo shows up as a failed
// comparison. Comparing objects also makes key order and white space irrelevant.
QJsonObject turnObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(TurnRequests, OptionalKeysOnlyWhenSetRequiredAlways)
{
    StartTurnRequest bare;
    bare.threadId = u8("t");
    bare.message = u8("hi");
    // from_composer is written even when false, while keep_draft is left out of a start request
    // until it is set.
    EXPECT_EQ(bare.toJson(), turnObject(R"({"thread_id":"t","message":"hi","from_composer":false})"));

    // Starts from the bare request, so the thread id and message carry over and the rest is added
    // on top.
    StartTurnRequest full = bare;
    full.roleId = u8("r");
    full.attachmentIds = QList<QString>{u8("f1")};
    full.ephemeralContext = u8("ctx");
    full.parentMessageId = u8("p");
    full.clientMessageId = u8("c");
    full.draftTypedAt = u8("2025-03-01T09:30:05.250Z");
    full.keepDraft = true;
    full.clientNow = u8("2025-03-01T09:30:06.000Z");
    full.clearWyrleDraft =
        DraftsAPI::SentStamp::Fields::Clear{u8("w"), u8("2025-03-01T09:30:05.250Z"), u8("2025-03-01T09:30:06.000Z")};
    full.fromComposer = true;
    full.requestMessageId = u8("m");
    EXPECT_EQ(full.toJson(), turnObject(R"({"thread_id":"t","role_id":"r","message":"hi",
        "file_attachment_ids":["f1"],"ephemeral_context":"ctx","parent_message_id":"p","client_message_id":"c",
        "draft_typed_at":"2025-03-01T09:30:05.250Z","keep_draft":true,"client_now":"2025-03-01T09:30:06.000Z",
        "clear_wyrle_draft":{"wyrle_id":"w","typed_at":"2025-03-01T09:30:05.250Z","client_now":"2025-03-01T09:30:06.000Z"},
        "from_composer":true,"request_message_id":"m"})"));

    SteeredTurnRequest steered;
    steered.threadId = u8("t");
    steered.message = u8("no");
    // Unlike a start request, a steered one writes keep_draft even when false.
    EXPECT_EQ(steered.toJson(),
        turnObject(R"({"thread_id":"t","message":"no","keep_draft":false,"from_composer":false})"));
    steered.steeredFromTurnId = u8("turn-1");
    EXPECT_EQ(steered.toJson().value(u"steered_from_turn_id"), QJsonValue(u8("turn-1")));

    EXPECT_EQ(AnswerTurnRequest{u8("42")}.toJson(), turnObject(R"({"answer":"42"})"));
    EXPECT_EQ(CancelTurnRequest{DevicePlatform::mac}.toJson(), turnObject(R"({"platform":"mac"})"));

    TurnApprovalRequest approval;
    approval.choice = u8("allow");
    approval.expectedVersion = 3;
    // The platform and resolve_all are written although the test sets neither, while run_id
    // appears only once it has a value.
    EXPECT_EQ(approval.toJson(), turnObject(R"({"choice":"allow","resolve_all":false,
        "expected_evidence_version":3,"platform":"mac"})"));
    approval.runId = u8("run");
    EXPECT_EQ(approval.toJson().value(u"run_id"), QJsonValue(u8("run")));
}

TEST(TurnReplies, WaitingTurnsDecodeStrictly)
{
    // The unknown key "extra" is ignored, and a missing wyrle_id reads as absent. The time "soon"
    // is accepted because updated_at is kept as text and not parsed.
    const auto list = json::decode<WaitingTurnListResponse>(R"({"turns":[
        {"turn_id":"a","thread_id":"t","pending":"approval","updated_at":"soon","extra":1},
        {"turn_id":"b","thread_id":"t","wyrle_id":"w","pending":"question","updated_at":"x"}]})");
    ASSERT_EQ(list.turns.size(), 2);
    EXPECT_EQ(list.turns[0], (WaitingTurn{u8("a"), u8("t"), std::nullopt, WaitingTurn::Kind::approval, u8("soon")}));
    EXPECT_EQ(list.turns[1].wyrleId, u8("w"));
    EXPECT_EQ(list.turns[1].pending, WaitingTurn::Kind::question);
    EXPECT_NE(qHash(list.turns[0]), qHash(list.turns[1]));
    EXPECT_EQ(json::fromRawValue<WaitingTurn::Kind>(u"question"), WaitingTurn::Kind::question);
    // Raw values match by exact letter case.
    EXPECT_EQ(json::fromRawValue<WaitingTurn::Kind>(u"Question"), std::nullopt);

    // One bad turn fails the whole list, whether its pending kind is unknown, its updated_at is
    // missing or its wyrle_id is a number. The turns key itself is required too, so an empty
    // object is no empty list.
    for (const char *bad : {R"({"turns":[{"turn_id":"a","thread_id":"t","pending":"answer","updated_at":"x"}]})",
             R"({"turns":[{"turn_id":"a","thread_id":"t","pending":"approval"}]})",
             R"({"turns":[{"turn_id":"a","thread_id":"t","wyrle_id":1,"pending":"approval","updated_at":"x"}]})",
             R"({})"})
        EXPECT_THROW(json::decode<WaitingTurnListResponse>(bad), json::JSONError) << bad;
}

TEST(TurnReplies, ActivityPageAndSmallReplies)
{
    const auto page = json::decode<ThreadActivityListResponse>(R"({"events":[
        {"id":7,"thread_id":"t","event_type":"turn.started","payload":{},"created_at":null},
        {"id":8,"thread_id":"t","turn_id":"u","agent_run_id":"r","event_type":"x","payload":{"n":1},
         "created_at":"2025-03-01T09:30:05.250Z"}],"next_after_id":8})");
    ASSERT_EQ(page.events.size(), 2);
    EXPECT_EQ(page.nextAfterId, 8);
    EXPECT_EQ(page.events[0].createdAt, std::nullopt);
    EXPECT_EQ(page.events[1].payload.value(u8("n")), AnyCodable{qint64(1)});
    // 1740787200 is the start of 2025-03-01 in UTC; 09:30:05 adds 34205 seconds, and .250 the last
    // three digits.
    EXPECT_EQ(page.events[1].createdAt, QDateTime::fromMSecsSinceEpoch(1740821405250, Qt::UTC));
    // Here created_at may be null but is parsed as a time, so "soon" fails the page, unlike
    // updated_at of a waiting turn. The last body fails for want of next_after_id.
    for (const char *bad :
        {R"({"events":[{"id":7,"thread_id":"t","event_type":"x"}],"next_after_id":7})",
            R"({"events":[{"id":7,"thread_id":"t","event_type":"x","payload":{},"created_at":"soon"}],"next_after_id":7})",
            R"({"events":[]})"})
        EXPECT_THROW(json::decode<ThreadActivityListResponse>(bad), json::JSONError) << bad;

    // A null role_id reads as absent.
    EXPECT_EQ(json::decode<LateMessageResponse>(R"({"message_id":"m","role_id":null})"),
        (LateMessageResponse{u8("m"), std::nullopt}));
    const auto steering = json::decode<SteeringResponse>(R"({"status":"ok","message_id":"m"})");
    EXPECT_EQ(steering.messageId, u8("m"));
    // The status alone is not enough: message_id is required here, as p is in the reply below.
    EXPECT_THROW(json::decode<SteeringResponse>(R"({"status":"ok"})"), json::JSONError);
    EXPECT_EQ(json::decode<PushedTurnFactsResponse>(R"({"p":4,"status":"ok"})").p, 4);
    EXPECT_THROW(json::decode<PushedTurnFactsResponse>(R"({"status":"ok"})"), json::JSONError);
}

TEST(TurnReplies, ApprovalResultReadsResolvedLeniently)
{
    struct Case
    {
        const char *resolved; // JSON text of "resolved"; nullptr: no key
        std::optional<bool> flag;
        std::optional<qint64> count;
    };
    // A whole number sets the count as it stands and the flag to whether it is above zero, so -2
    // gives false and -2. Booleans count as 1 or 0. Text is trimmed, then read as yes or no in any
    // letter case, or as a signed integer. Whatever can't be read, an overflowing number included,
    // leaves both absent, which differs from false.
    const Case cases[] = {
        {"3", true, 3},
        {"0", false, 0},
        {"-2", false, -2},
        {"true", true, 1},
        {"false", false, 0},
        {"\" YES\\n\"", true, 1},
        {"\"No\"", false, 0},
        {"\"+7\"", true, 7},
        {"\"-0\"", false, 0},
        {"\"maybe\"", {}, {}},
        {"\"1.5\"", {}, {}},
        {"{}", {}, {}},
        {"[1]", {}, {}},
        {"null", {}, {}},
        {nullptr, {}, {}},
        {"1.5", {}, {}},
        {"\"99999999999999999999\"", {}, {}},
    };
    for (const auto &c : cases) {
        QByteArray body = R"({"run_id":"r","status":"done")";
        // A null pointer leaves the key out altogether, a different input from the row that writes
        // a JSON null.
        if (c.resolved)
            body += QByteArray(R"(,"resolved":)") + c.resolved;
        body += "}";
        const auto reply = json::decode<HermesApprovalResolutionResponse>(body);
        EXPECT_EQ(reply, (HermesApprovalResolutionResponse{u8("r"), u8("done"), c.flag, c.count})) << body.constData();
    }
    // The leniency ends with "resolved": this body, with a number as run_id, still throws.
    EXPECT_THROW(json::decode<HermesApprovalResolutionResponse>(R"({"run_id":5})"), json::JSONError);
}
