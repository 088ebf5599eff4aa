#pragma once

// The chat service over an APIClient against the fake backend on loopback,
// with the account key service it opens messages with; optionally the demo
// backend signed in as its seeded user, and a turn runner whose loads go
// through that chat service and client.

#include "api/turns/TurnsAPI.h"
#include "services/account/BackendUser.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/LiveTurnBackend.h"
#include "services/turnstream/TurnRunner.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <chrono>
#include <memory>

namespace quorell::test {

class LiveChatFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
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
            .signedIn = signedInAs.account(),
        });
    }

    // The demo backend, its agent at that pace, with its seeded user's ID
    // token standing for the fixture's user; the runner streams from it.
    void serveDemoSignedIn(std::chrono::milliseconds agentPause)
    {
        fake::serveDemo(backend, agentPause);
        signInSeededDemoUser();
        if (HasFatalFailure())
            return;
        runnerFixture.userId = *signedIn;
        runnerFixture.idToken = tokens.value(*signedIn);
        runnerFixture.apiBaseURL = backend.apiUrl().toString();
    }

    // The runner fixture's runner, loading through the chat service and the
    // API client.
    TurnRunner liveRunner()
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

    // The streaming manager's live services over this fixture's chat service
    // and client, with turnBackend made for them; the runner's ID token is the
    // fixture's for the signed-in user.
    ChatStreamingManager::LiveServices streamingServices(StreamingCollaborators collaborators, Journeys &journeys)
    {
        turnBackend =
            std::make_unique<LiveTurnBackend>(*chat, *client, clock, collaborators.start, signedIn.value_or(QString()));
        return ChatStreamingManager::LiveServices{
            .chat = *chat,
            .api = *client,
            .clock = clock,
            .collaborators = collaborators,
            .backend = turnBackend->parts(),
            .runner =
                TurnRunner::LiveServices{
                    .chat = *chat,
                    .api = *client,
                    .encryption = *encryption,
                    .sharedSession = transport,
                    .info = info,
                    .clock = clock,
                    .journeys = journeys,
                    .userId = signedIn.value_or(QString()),
                    .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
                        co_return (uid == signedIn && tokens.contains(uid)) ? std::optional<QString>(tokens.value(uid))
                                                                            : std::nullopt;
                    },
                },
            .userId = signedIn.value_or(QString()),
            .backendUser = backendUser,
        };
    }

    FakeSecretStore secrets;
    SignedInAs signedInAs{signedIn};
    std::unique_ptr<EncryptionService> encryption;
    std::unique_ptr<ChatService> chat;
    // The live backend of the last streamingServices.
    std::unique_ptr<LiveTurnBackend> turnBackend;
    TurnRunnerFixture runnerFixture;
    // The person the streaming manager's sends are from.
    BackendUser backendUser;
};

} // namespace quorell::test
