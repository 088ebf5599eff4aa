// A turn of the demo backend's scripted agent, started through the chat
// service and followed by the real turn runner over loopback: the reply
// arrives whole, each piece once, and the run ends with the saved message.

#include "services/turnstream/TurnRunner.h"

#include "api/turns/TurnsAPI.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnRequests.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoAgent.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

const QString demoTurnThread = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");

class DemoAgentTurnTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Short pauses: the stream is paced, but the test waits no real time
        // worth the name.
        fake::serveDemo(backend, 10ms);
        signInToDemo();
        encryption = std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = secrets,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            // The demo's messages are plain text: nothing asks for a key.
            .decryptionKeyLookupOverride = {},
        });
        chat = std::make_unique<ChatService>(ChatService::Dependencies{
            .api = *client,
            .encryption = *encryption,
            .clock = clock,
            .currentFirebaseUserID = [this] { return signedIn; },
        });
        runnerFixture.signedIn = signedIn;
        runnerFixture.idToken = tokens.value(*signedIn);
        runnerFixture.apiBaseURL = backend.apiUrl().toString();
    }

    // The seeded user's ID token stands for the fixture's user.
    void signInToDemo()
    {
        const QJsonObject user = fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/v1/accounts:signInWithPassword?key=demo")));
        request.headers.set("Content-Type", "application/json");
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("email"), user[QStringLiteral("email")]},
                                                 {QStringLiteral("password"), user[QStringLiteral("password")]}})
                           .toJson();
        const net::HTTPResponse response = test::runTask(transport.send(request));
        ASSERT_EQ(response.status, 200);
        tokens[*signedIn] = QJsonDocument::fromJson(response.body)[QStringLiteral("idToken")].toString();
    }

    // The live runner's loads, through the chat service and the API client.
    TurnRunner runner()
    {
        TurnRunner::Dependencies dependencies = runnerFixture.dependencies();
        dependencies.loadMessages = [this](QString threadId, qint64 limit, CancellationToken token) {
            return chat->loadMessages(threadId, limit, std::nullopt, token);
        };
        dependencies.loadMessage = [this](QString messageId, CancellationToken token) {
            return chat->loadMessage(messageId, *signedIn, token);
        };
        dependencies.loadTurnState = [this](QString turnId, CancellationToken token) {
            return TurnsAPI::fetchTurnState(turnId, std::nullopt, *client, token);
        };
        return TurnRunner(std::move(dependencies));
    }

    test::FakeSecretStore secrets;
    std::unique_ptr<EncryptionService> encryption;
    std::unique_ptr<ChatService> chat;
    test::TurnRunnerFixture runnerFixture;
};

TEST_F(DemoAgentTurnTest, AStartedTurnStreamsTheWholeReplyOnceAndFinishesWithTheSavedMessage)
{
    const QString clientMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TurnsAPI::StartTurnRequest request{
        .threadId = demoTurnThread,
        .message = QStringLiteral("What changed this week?"),
        .clientMessageId = clientMessageId,
    };
    const StartTurnResponse started =
        test::runTask(chat->startTurn(request, clientMessageId, QUuid::createUuid(), *signedIn));
    EXPECT_EQ(started.threadId, demoTurnThread);
    EXPECT_EQ(started.status, QStringLiteral("running"));
    ASSERT_FALSE(QUuid::fromString(started.turnId).isNull());

    std::optional<ChatMessage> finishedWith;
    TurnRunner::RunCallbacks callbacks = runnerFixture.callbacks();
    callbacks.onFinished = [&, record = callbacks.onFinished](std::optional<ChatMessage> reply,
                                                               TurnStateSnapshot snapshot) -> QCoro::Task<void> {
        finishedWith = reply;
        co_await record(std::move(reply), std::move(snapshot));
    };
    const TurnRunner turnRunner = runner();
    test::runTask(turnRunner.run(started.turnId, started.threadId, std::move(callbacks), {}));

    EXPECT_EQ(runnerFixture.answer, fake::demo::DemoAgent::replyText());
    const QStringList &calls = runnerFixture.calls;
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^tool "))),
              test::callLines({"tool search_notes started", "tool search_notes succeeded"}));
    // One connection carried the turn to its end.
    EXPECT_EQ(calls.count(QStringLiteral("opened")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("interrupted")), 0);
    EXPECT_EQ(backend.requests("GET", "/api/v1/turns/" + started.turnId.toUtf8() + "/events").size(), 1);

    ASSERT_TRUE(finishedWith);
    EXPECT_EQ(finishedWith->content, fake::demo::DemoAgent::replyText());
    EXPECT_EQ(finishedWith->turnId(), started.turnId);
    EXPECT_EQ(calls.last(), QStringLiteral("finished ") + finishedWith->id + QStringLiteral(" completed"));

    // The thread keeps the user's message and the reply, in that order.
    const QList<ChatMessage> messages = test::runTask(chat->loadMessages(demoTurnThread, 2, std::nullopt));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].content, request.message);
    EXPECT_EQ(messages[0].metadataText(QStringLiteral("client_message_id")), clientMessageId);
    EXPECT_EQ(messages[1].id, finishedWith->id);
}

} // namespace
