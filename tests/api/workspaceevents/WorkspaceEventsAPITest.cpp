/*
 * Tests how a workspace event is written to JSON, how strictly its reply is decoded, and how the
 * call behaves on the wire. The decoding cases all start from eventReply, which supplies the
 * common fields so that each case varies only the tail. The wire test sends one event
 * successfully, then makes the key lookup fail and finally names another user, checking that
 * neither refusal reaches the backend.
 */
#include "api/client/APIError.h"
#include "api/workspaceevents/WorkspaceEventsAPI.h"
#include "base/json/Document.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds a reply from fixed fields plus extra, which is pasted in before the closing brace. A
// non-empty extra must therefore start with a comma: `,"actions":[]` gives a valid object, while
// the same text without the comma would not parse.
QByteArray eventReply(const QByteArray &extra)
{
    return R"({"event_id":"e1","thread_id":"t1","modality":"voice_note","surface_type":"thread","status":"done",
        "transcript":" hello ","confidence":1,"routing_decision":"agent","should_start_agent_turn":true,
        "requires_confirmation":false)"
        + extra + "}";
}

} // namespace

TEST(WorkspaceEventsAPI, VoiceNoteRequestWritesOnlyItsKeys)
{
    // Transcript, account and metadata are left unset here, and none of their keys may appear in
    // the JSON.
    const WorkspaceEventsAPI::WorkspaceEventRequest voice{.threadId = QStringLiteral("t1"),
        .modality = QStringLiteral("voice_note"),
        .audioFileId = QStringLiteral("f1"),
        .autoApply = true};
    EXPECT_EQ(voice.toJson(),
        object(R"({"thread_id":"t1","modality":"voice_note","audio_file_id":"f1","auto_apply":true})"));

    // Being set is what decides whether a key is written, not having content: the null QString
    // given as transcript still yields a transcript key. autoApply is not given here, yet it is
    // written as false.
    const WorkspaceEventsAPI::WorkspaceEventRequest full{.threadId = QStringLiteral("t"),
        .modality = QStringLiteral("m"),
        .transcript = QString(),
        .providerAccountId = QStringLiteral("p"),
        .metadata = QMap<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}}};
    EXPECT_EQ(full.toJson(), object(R"({"thread_id":"t","modality":"m","transcript":"","provider_account_id":"p",
        "metadata":{"k":"v"},"auto_apply":false})"));
}

TEST(WorkspaceEventsAPI, DecodesRepliesStrictly)
{
    using Response = WorkspaceEventsAPI::WorkspaceEventResponse;
    // An explicit null and a missing key both decode to an unset optional: intent and
    // confirmation_text are null here, and confirmation_message_id is absent.
    const Response plain =
        json::decode<Response>(eventReply(R"(,"actions":[],"intent":null,"confirmation_text":null)"));
    // The reply carries the integer 1, which must be accepted for a floating-point field.
    EXPECT_EQ(plain.confidence, 1.0);
    EXPECT_TRUE(plain.actions.isEmpty());
    EXPECT_FALSE(plain.intent || plain.confirmationText || plain.confirmationMessageId);
    EXPECT_TRUE(plain.shouldStartAgentTurn);
    // The spaces around the transcript are kept; decoding does not trim.
    EXPECT_EQ(plain.transcript, QStringLiteral(" hello "));

    const Response rich = json::decode<Response>(eventReply(R"(,"confirmation_message_id":"c","confirmation_text":"ok",
        "intent":{"a":[1,"x"],"b":null},"actions":[{"proposal_id":"p","action_type":"t","risk_level":"low",
        "status":"applied","summary":"s","artifact_id":"ar","execution_id":null,"other":1}])"));
    ASSERT_EQ(rich.actions.size(), 1);
    // Equality covers the whole action, so this also shows that the null execution_id reads as
    // unset and that the unknown key "other" is ignored.
    EXPECT_EQ(rich.actions[0],
        (WorkspaceEventsAPI::WorkspaceEventActionResult{.proposalId = QStringLiteral("p"),
            .actionType = QStringLiteral("t"),
            .riskLevel = QStringLiteral("low"),
            .status = QStringLiteral("applied"),
            .summary = QStringLiteral("s"),
            .artifactId = QStringLiteral("ar")}));
    ASSERT_TRUE(rich.intent);
    // Key b stays in the intent although its value is null; only a null intent as a whole counts
    // as unset.
    EXPECT_EQ(rich.intent->keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(rich.confirmationText, QStringLiteral("ok"));

    EXPECT_FALSE(reads<Response>(eventReply("")));
    // This action stops at status and has no summary. One incomplete action fails the whole reply;
    // it is not dropped from the list.
    EXPECT_FALSE(reads<Response>(
        eventReply(R"(,"actions":[{"proposal_id":"p","action_type":"t","risk_level":"l","status":"s"}])")));
    // An optional field may be null or missing, but a value of the wrong type, such as the number
    // 3 for a text, is still an error.
    EXPECT_FALSE(reads<Response>(eventReply(R"(,"actions":[],"confirmation_text":3)")));
    // The intent has to be an object when it is present; plain text is refused.
    EXPECT_FALSE(reads<Response>(eventReply(R"(,"actions":[],"intent":"text")")));
    EXPECT_FALSE(reads<Response>(R"({"actions":[]})"));
}

using WorkspaceEventsAPIWire = APIClientFixture;

TEST_F(WorkspaceEventsAPIWire, SendsTheEventWithTheKeyForTheExpectedUser)
{
    backend.on("POST", "/api/v1/workspace/events").always(fake::Reply::json(object(eventReply(R"(,"actions":[])"))));
    WorkspaceEventsAPI::WorkspaceEventRequest voice{.threadId = QStringLiteral("t1"),
        .modality = QStringLiteral("voice_note"),
        .audioFileId = QStringLiteral("f1"),
        .autoApply = true};

    const auto reply = runTask(WorkspaceEventsAPI::sendEvent(voice, QStringLiteral("uid-1"), *client));
    EXPECT_EQ(reply.eventId, QStringLiteral("e1"));
    const fake::Request &request = sent();
    EXPECT_EQ(request.target, "/api/v1/workspace/events");
    // Both sides are compared as parsed objects, so the order of the keys in the sent bytes does
    // not matter.
    EXPECT_EQ(object(request.body), voice.toJson());
    EXPECT_EQ(request.header("X-Wyrle-Key"), key.toLatin1());

    // Never without the key, and never for another signed-in user.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    // Unlike a plain read, this POST fails before sending when the key cannot be had.
    const auto noKey = apiErrorOf(WorkspaceEventsAPI::sendEvent(voice, QStringLiteral("uid-1"), *client));
    ASSERT_TRUE(noKey);
    EXPECT_NE(noKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // The key has to be available again here, or the next call could fail for want of the key and
    // prove nothing about the user check.
    keyFailure = {};
    EXPECT_TRUE(apiErrorOf(WorkspaceEventsAPI::sendEvent(voice, QStringLiteral("uid-2"), *client)));
    // The count is still the one successful send from above, so neither refused call got as far as
    // the backend.
    EXPECT_EQ(backend.requests().size(), 1);
}
