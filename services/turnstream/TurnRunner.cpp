/*
 * Builds a turn runner whose steps reach the live services through the functions in Dependencies.
 * makeDefault wraps each service call in a small closure that starts the call and returns its
 * task. The helper coroutines adapt calls that need more: a sleep that ends quietly, a message
 * load that requires a user, and a key lookup that yields none on failure.
 */
#include "services/turnstream/TurnRunner.h"

#include "api/client/APIError.h"
#include "api/client/AppEnvironment.h"
#include "api/turns/TurnsAPI.h"
#include "base/async/Cancelled.h"
#include "base/time/Clock.h"
#include "services/chat/ChatService.h"
#include "services/encryption/EncryptionService.h"

#include <utility>

namespace quorell {

namespace {

// A cancelled wait ends early and quietly: the run sees the token itself.
QCoro::Task<void> sleepUnlessCancelled(Clock &clock, std::chrono::milliseconds delay, CancellationToken token)
{
    // Only Cancelled is swallowed; other errors pass through. The task ends the same way after the
    // full delay and after a cancellation, so the caller has to check the token.
    try {
        co_await clock.sleep(delay, std::move(token));
    } catch (const Cancelled &) {
    }
}

// The strings and the token are taken by value, so they live in the coroutine while it is
// suspended.
QCoro::Task<ChatMessage> loadMessageOfUser(ChatService &chat, QString uid, QString messageId, CancellationToken token)
{
    // Without a user no load is tried; the error reaches whoever awaits the task.
    if (uid.isEmpty())
        throw APIError(apierror::NoAuthToken{});
    co_return co_await chat.loadMessage(std::move(messageId), std::move(uid), std::move(token));
}

QCoro::Task<std::optional<QString>> accountKeyOrNone(EncryptionService &encryption, QString uid)
{
    // Verified first, with the user checked around every wait.
    const std::optional<QString> expectedUid(std::move(uid));
    // Every failure becomes an empty result, so the caller cannot tell a missing key from a failed
    // lookup.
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

// The closures refer to the clock, chat, API, encryption and info objects, which must therefore
// outlive the runner and any copy of its functions. The time and the base URL are worked out anew
// on each call.
TurnRunner TurnRunner::makeDefault(const LiveServices &services)
{
    Clock &clock = services.clock;
    ChatService &chat = services.chat;
    APIClient &api = services.api;
    EncryptionService &encryption = services.encryption;
    const InfoDictionary &info = services.info;
    // Copied here and again into the closure, so message loads stay with this user even if the
    // account changes later.
    const QString userId = services.userId;
    // Each step is a plain call into a coroutine that copies its arguments,
    // so no coroutine depends on a closure that a copy of these could drop.
    return TurnRunner(Dependencies{
        .reconnectInterval = std::chrono::milliseconds(500),
        .now = [&clock] { return clock.now(); },
        .sleeper = [&clock](std::chrono::milliseconds delay,
                       CancellationToken token) { return sleepUnlessCancelled(clock, delay, std::move(token)); },
        .loadMessages =
            [&chat](QString threadId, qint64 limit, CancellationToken token) {
                return chat.loadMessages(threadId, limit, std::nullopt, token);
            },
        .loadMessage =
            [&chat, userId](QString messageId, CancellationToken token) {
                // The id and token are moved on because this closure has no further use for them;
                // userId is copied, since the closure may be called again.
                return loadMessageOfUser(chat, userId, std::move(messageId), std::move(token));
            },
        .loadTurnState =
            [&api](QString turnId, CancellationToken token) {
                return TurnsAPI::fetchTurnState(turnId, std::nullopt, api, token);
            },
        .urlSession = std::nullopt,
        .sharedSession = services.sharedSession,
        .userId = userId,
        .getIDToken = services.idToken,
        .getWyrleKey = [&encryption](QString uid) { return accountKeyOrNone(encryption, std::move(uid)); },
        .apiBaseURL = [&info] { return apiBaseURL(currentAppEnvironment(info), info); },
        .journeys = services.journeys,
    });
}

} // namespace quorell
