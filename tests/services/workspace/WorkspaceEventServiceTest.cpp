/*
 * Checks that a voice note is posted to the workspace events endpoint with the right body, that
 * the decoded reply reaches the caller, and that failures surface as API errors. Each test scripts
 * the fake backend first, then runs the service's task to its end and looks at the reply, the
 * error or the request the backend saw.
 */
#include "services/workspace/WorkspaceEventService.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

class WorkspaceEventServiceTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The service is built on the fixture's client, so the base set-up has to run first.
        APIClientFixture::SetUp();
        service = std::make_unique<WorkspaceEventService>(*client);
    }

    std::unique_ptr<WorkspaceEventService> service;
};

QJsonObject voiceEventReply()
{
    return object(R"({"event_id":"e1","thread_id":"t/1","modality":"voice_note","surface_type":"thread",
        "status":"done","transcript":"hello","confidence":0.5,"routing_decision":"agent",
        "should_start_agent_turn":true,"requires_confirmation":false,"actions":[]})");
}

} // namespace

TEST_F(WorkspaceEventServiceTest, SendsAVoiceNoteThatIsAppliedAtOnce)
{
    backend.on("POST", "/api/v1/workspace/events").always(fake::Reply::json(voiceEventReply()));

    const auto reply =
        runTask(service->sendVoiceEvent(QStringLiteral("t/1"), QStringLiteral("f1"), QStringLiteral("uid-1")));
    EXPECT_EQ(reply.eventId, QStringLiteral("e1"));
    EXPECT_TRUE(reply.shouldStartAgentTurn);
    EXPECT_EQ(reply.transcript, QStringLiteral("hello"));
    // The thread id travels in the body, so its slash stays as it is. The service adds auto_apply
    // itself; the caller passes no such argument.
    EXPECT_EQ(object(sent().body),
        object(R"({"thread_id":"t/1","modality":"voice_note","audio_file_id":"f1","auto_apply":true})"));
}

TEST_F(WorkspaceEventServiceTest, FailuresReachTheCallerUnchanged)
{
    backend.on("POST", "/api/v1/workspace/events")
        .always(fake::Reply::json(object(R"({"detail":"Audio file not found"})"), 404));

    // With no expected user given, the call goes out and meets the scripted 404.
    const auto notFound = apiErrorOf(service->sendVoiceEvent(QStringLiteral("t1"), QStringLiteral("f1"), std::nullopt));
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->httpStatus(), 404);
    EXPECT_EQ(notFound->message(), QStringLiteral("HTTP 404: Audio file not found"));

    // Another account's voice note is never sent for whoever is signed in now.
    const auto otherUser =
        apiErrorOf(service->sendVoiceEvent(QStringLiteral("t1"), QStringLiteral("f1"), QStringLiteral("uid-2")));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    // The single request is the one that met the 404, so the refused call ended before it reached
    // the backend.
    EXPECT_EQ(backend.requests().size(), 1);
}
