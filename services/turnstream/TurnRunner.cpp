#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "api/client/AppEnvironment.h"
#include "api/turns/TurnsAPI.h"
#include "base/time/Clock.h"
#include "services/auth/SignedInAccount.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"

#include <utility>

namespace quorell {

namespace {

// A cancelled wait ends early and quietly: the run sees the token itself.
QCoro::Task<void> sleepUnlessCancelled(Clock &clock, std::chrono::milliseconds delay, CancellationToken token)
{
    try {
        co_await clock.sleep(delay, std::move(token));
    } catch (const Cancelled &) {
    }
}

QCoro::Task<ChatMessage> loadMessageOfSignedInUser(ChatService &chat, std::optional<QString> uid, QString messageId,
                                                   CancellationToken token)
{
    if (!uid)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await chat.loadMessage(std::move(messageId), *uid, std::move(token));
}

QCoro::Task<std::optional<QString>> idTokenOfUser(
    std::function<QCoro::Task<std::optional<QString>>(QString uid)> idToken, std::optional<QString> uid)
{
    if (!uid)
        co_return std::nullopt;
    co_return co_await idToken(*uid);
}

QCoro::Task<std::optional<QString>> accountKeyOrNone(EncryptionService &encryption, QString uid)
{
    // Verified first, with the user checked around every wait.
    const std::optional<QString> expectedUid(std::move(uid));
    try {
        const QString key = co_await encryption.defaultUserKeyBase64(expectedUid);
        co_return key;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

TurnRunner::TurnRunner(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

TurnRunner TurnRunner::makeDefault(const LiveServices &services)
{
    Clock &clock = services.clock;
    ChatService &chat = services.chat;
    APIClient &api = services.api;
    EncryptionService &encryption = services.encryption;
    const InfoDictionary &info = services.info;
    const SignedInAccount &signedIn = services.signedIn;
    const auto idToken = services.idToken;
    // Each step is a plain call into a coroutine that copies its arguments,
    // so no coroutine depends on a closure that a copy of these could drop.
    return TurnRunner(Dependencies{
        .reconnectInterval = std::chrono::milliseconds(500),
        .now = [&clock] { return clock.now(); },
        .sleeper = [&clock](std::chrono::milliseconds delay,
                            CancellationToken token) { return sleepUnlessCancelled(clock, delay, std::move(token)); },
        .loadMessages = [&chat](QString threadId, qint64 limit,
                                CancellationToken token) { return chat.loadMessages(threadId, limit, std::nullopt, token); },
        .loadMessage =
            [&chat, &signedIn](QString messageId, CancellationToken token) {
                return loadMessageOfSignedInUser(chat, signedIn.currentFirebaseUserID(), std::move(messageId),
                    std::move(token));
            },
        .loadTurnState = [&api](QString turnId,
                                CancellationToken token) { return TurnsAPI::fetchTurnState(turnId, std::nullopt, api, token); },
        .urlSession = std::nullopt,
        .sharedSession = services.sharedSession,
        .currentUserID = [&signedIn] { return signedIn.currentFirebaseUserID(); },
        .getIDToken =
            [idToken, &signedIn](std::optional<QString> expectedUserId) {
                // Without an expected user, whoever is signed in.
                if (!expectedUserId)
                    expectedUserId = signedIn.currentFirebaseUserID();
                return idTokenOfUser(idToken, std::move(expectedUserId));
            },
        .getWyrleKey = [&encryption](QString uid) { return accountKeyOrNone(encryption, std::move(uid)); },
        .apiBaseURL = [&info] { return apiBaseURL(currentAppEnvironment(info), info); },
        .journeys = services.journeys,
    });
}

} // namespace quorell
