/*
 * Brings this device's messaging token to the backend for the signed-in account and takes it off
 * again at sign-out. A token comes from the messaging client's signal or an explicit fetch, is
 * stored by setMessagingToken and then goes to registerDeviceIfNeeded, which queues a registration
 * behind the previous one. Token, user id and m_offerGeneration are captured when a registration
 * begins and compared again after its waits, so work for an earlier session or token is dropped. A
 * 409 answer leads through replaceRefusedToken back to registerDeviceIfNeeded with a newly fetched
 * token.
 */
#include "services/notifications/PushNotificationService.h"

#include "api/client/APIError.h"
#include "api/notifications/NotificationsAPI.h"
#include "base/async/BoundedWait.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "platform/push/PushMessagingClient.h"
#include "services/attention/PushDeviceId.h"
#include "services/auth/SignedInAccount.h"
#include "services/notifications/PushNotificationLog.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <exception>
#include <vector>

namespace quorell {

namespace {

// How long sign-out waits for this device to be taken off the backend.
constexpr std::chrono::milliseconds pushDisableLimit = std::chrono::seconds(3);

// Tokens are never logged whole.
QString loggedTokenPrefix(const QString &token)
{
    // For an APNs token, which arrives here as hex, sixteen characters are its first eight bytes.
    return token.left(16);
}

// Asked by the client just before it sends; no once the service is gone.
QCoro::Task<bool> registrationStillCurrent(QPointer<const PushNotificationService> service, QString token,
    QString userId, qint64 generation)
{
    // The arguments are held by value in the coroutine, so they last until the client asks. The
    // QPointer becomes null when the service is destroyed and is tested before the call.
    co_return service && service->isRegistrationCurrent(token, userId, generation);
}

} // namespace

QString PushNotificationService::pushDeviceId() const
{
    return quorell::pushDeviceId(m_deps.hostName, m_deps.devSlot, m_deps.defaults);
}

void PushNotificationService::setMessagingToken(const QString &token)
{
    m_notifier.assign(m_messagingToken, std::optional(token), Field::messagingToken);
}

void PushNotificationService::receiveAPNsToken(const QByteArray &token)
{
    // Handed over first, because the fetch started below asks the same client for the messaging
    // token made from it.
    m_deps.messaging.setPlatformPushToken(token);
    qCInfo(lcPushNotifications).noquote()
        << QStringLiteral("APNs token received prefix=") + loggedTokenPrefix(QString::fromLatin1(token.toHex()));
    // An earlier fetch goes on; its result is dropped if this one changed things.
    m_tokenFetchTask = m_tasks.startLater([this](CancellationToken) { return fetchMessagingTokenExplicitly(); });
}

void PushNotificationService::receiveMessagingToken(const std::optional<QString> &token)
{
    // An absent token leaves the stored one in place; it does not clear it.
    if (!token)
        return;
    qCInfo(lcPushNotifications).noquote()
        << QStringLiteral("Messaging token received prefix=") + loggedTokenPrefix(*token);
    // The task keeps its own copy, since the reference may be gone when it runs. No user is
    // captured: registerDeviceIfNeeded reads the account at that moment.
    m_tasks.startLater([this, received = *token](CancellationToken) -> QCoro::Task<void> {
        setMessagingToken(received);
        registerDeviceIfNeeded();
        co_return;
    });
}

QCoro::Task<void> PushNotificationService::fetchMessagingTokenExplicitly()
{
    const std::optional<QString> rememberedToken = m_messagingToken;
    const qint64 generation = m_offerGeneration;
    const std::optional<QString> rememberedUser = m_deps.signedIn.currentFirebaseUserID();
    if (m_isDeregistering)
        co_return;

    const auto [fetched, failure] = co_await guarded(this, settled(m_deps.messaging.fetchMessagingToken()));
    if (failure) {
        qCWarning(lcPushNotifications).noquote() << "Fetching the messaging token failed:" << errorMessage(failure);
        co_return;
    }
    qCInfo(lcPushNotifications) << "Fetched the messaging token explicitly";
    // If the fetch began with token A stored and the client's signal stored B meanwhile, the
    // result is dropped and B stays. A changed user or generation drops it too.
    if (m_isDeregistering || m_offerGeneration != generation
        || m_deps.signedIn.currentFirebaseUserID() != rememberedUser || m_messagingToken != rememberedToken) {
        qCInfo(lcPushNotifications)
            << "Dropped the explicitly fetched messaging token: the account session or the token changed";
        co_return;
    }
    setMessagingToken(*fetched);
    registerDeviceIfNeeded();
}

void PushNotificationService::registerDeviceIfNeeded()
{
    // Nothing is remembered for later: during deregistration, or without a token or a signed-in
    // user, the request is lost and another call must follow once that has changed.
    if (m_isDeregistering || !m_messagingToken)
        return;
    const std::optional<QString> userId = m_deps.signedIn.currentFirebaseUserID();
    if (!userId)
        return;

    // Without a key the registration still goes out, only with no public key. If user U and token
    // T were accepted with key K, then K again or no key skips, while a different key L registers
    // again.
    const std::optional<PushPublicKey> key = PushKeyFile::loadOrCreate(m_deps.pushKey);
    const std::optional<QString> publicKey = key ? std::optional(key->base64()) : std::nullopt;
    // A key made since the last registration is registered; no key now
    // keeps what was registered.
    if (m_lastRegistration && m_lastRegistration->userId == *userId && m_lastRegistration->token == *m_messagingToken
        && (!publicKey || m_lastRegistration->pushPublicKey == publicKey)) {
        qCDebug(lcPushNotifications) << "Messaging token already registered; registration skipped";
        return;
    }

    // Copied before m_registrationTask is overwritten, so that the new task can wait for the older
    // one. The other values are captured as they stand now and checked when the task's turn comes.
    const TaskHandle previous = m_registrationTask;
    m_registrationTask = m_tasks.startLater([this, previous, token = *m_messagingToken, userId = *userId,
                                                generation = m_offerGeneration, publicKey](CancellationToken cancel) {
        return performDeviceRegistration(previous, token, userId, generation, publicKey, std::move(cancel));
    });
}

bool PushNotificationService::isRegistrationCurrent(const QString &token, const QString &userId,
    qint64 generation) const
{
    // The generation catches what the ids cannot: if the same user signs out and in again with the
    // same token, a registration begun in generation 4 no longer stands in generation 5.
    return !m_isDeregistering && m_offerGeneration == generation && m_deps.signedIn.currentFirebaseUserID() == userId
        && m_messagingToken == token;
}

QCoro::Task<void> PushNotificationService::performDeviceRegistration(TaskHandle previous, QString token, QString userId,
    qint64 generation, std::optional<QString> publicKey, CancellationToken cancel)
{
    // Registrations go out one after another, in the order they were begun.
    co_await guarded(this, previous.finished(cancel));
    // The wait may have spanned a sign-out or a newer token. With A queued and B stored meanwhile,
    // A stops here and B goes out in its own task.
    if (!isRegistrationCurrent(token, userId, generation))
        co_return;

    // Named locals, members assigned: GCC 12 destroys some temporaries of a
    // co_await expression twice.
    NotificationsAPI::RegisterDeviceRequest request;
    request.deviceId = pushDeviceId();
    request.platform = QStringLiteral("macos");
    // Despite the field's name this is the messaging token, the same string by which deleteDevice
    // later removes the device.
    request.apnsToken = token;
    request.enabled = true;
    request.pushPublicKey = publicKey;
    // The client may ask after the service is gone, so the callback holds a guarded pointer and
    // not this.
    const QPointer<const PushNotificationService> self(this);
    std::function<QCoro::Task<bool>()> stillCurrent = [self, token, userId, generation] {
        return registrationStillCurrent(self, token, userId, generation);
    };
    QCoro::Task<NotificationsAPI::DeviceRegistrationResponse> sending =
        NotificationsAPI::registerDevice(std::move(request), userId, std::move(stillCurrent), m_deps.api, cancel);
    const auto sent = co_await guarded(this, settled(std::move(sending)));
    if (!sent.failure) {
        // An answer that arrives after the session ended must not fill m_lastRegistration again
        // once sign-out has cleared it.
        if (isRegistrationCurrent(token, userId, generation)) {
            Registration accepted;
            accepted.userId = userId;
            accepted.token = token;
            accepted.pushPublicKey = publicKey;
            m_lastRegistration = std::move(accepted);
            qCInfo(lcPushNotifications) << "Registered the messaging token with the backend";
        }
        co_return;
    }
    // The backend refused this token (409): it is replaced, once.
    if (isHTTPStatus(sent.failure, 409)) {
        co_await guarded(this, replaceRefusedToken(token, userId, generation));
        co_return;
    }
    qCWarning(lcPushNotifications).noquote()
        << "Registering the messaging token with the backend failed:" << errorMessage(sent.failure);
}

QCoro::Task<void> PushNotificationService::replaceRefusedToken(QString token, QString userId, qint64 generation)
{
    // One replacement per account: a second 409 for the same user, even for the new token, ends
    // here, so refusal and replacement cannot loop. resetAccountState lifts the mark.
    if (!isRegistrationCurrent(token, userId, generation) || m_tokenReplacedForAccount == userId) {
        qCWarning(lcPushNotifications) << "Push token refused by the API (409); not replaced";
        co_return;
    }
    // Marked before the first await, so a failed delete or fetch uses up the attempt as well.
    m_tokenReplacedForAccount = userId;
    qCInfo(lcPushNotifications) << "The API refused the push token (409); replacing this device's messaging token";

    const auto deleted = co_await guarded(this, settled(m_deps.messaging.deleteMessagingToken()));
    if (deleted.failure) {
        qCWarning(lcPushNotifications).noquote()
            << "Replacing the refused messaging token failed:" << errorMessage(deleted.failure);
        co_return;
    }
    // A token that the client's signal stored during the delete is registered by that path, so
    // this one gives way.
    if (!isRegistrationCurrent(token, userId, generation)) {
        qCInfo(lcPushNotifications) << "Push token replacement stopped after the delete: account or token changed";
        co_return;
    }
    const auto [fetched, failure] = co_await guarded(this, settled(m_deps.messaging.fetchMessagingToken()));
    if (failure) {
        qCWarning(lcPushNotifications).noquote()
            << "Replacing the refused messaging token failed:" << errorMessage(failure);
        co_return;
    }
    // Still the refused token: the new one is not published yet.
    if (!isRegistrationCurrent(token, userId, generation)) {
        qCInfo(lcPushNotifications) << "Push token replacement stopped after the fetch: account or token changed";
        co_return;
    }
    setMessagingToken(*fetched);
    // This only queues. The new registration waits for m_registrationTask, normally the very task
    // running this code, so awaiting it here would never end.
    registerDeviceIfNeeded();
}

QCoro::Task<void> PushNotificationService::disablePushDevice(QString accountId)
{
    const TaskHandle registration = m_registrationTask;
    std::function<QCoro::Task<void>(CancellationToken)> unregister = [this, accountId,
                                                                         registration](CancellationToken cancel) {
        return unregisterDeviceTokens(accountId, registration, std::move(cancel));
    };
    try {
        // The limit covers the whole removal: the wait for the running registration, a possible
        // token fetch and the deletions. When it fails, the caller goes on with just a warning
        // logged.
        co_await withBoundedWait(m_deps.clock, pushDisableLimit, std::move(unregister));
    } catch (const BoundedWaitFailed &) {
        qCWarning(lcPushNotifications) << "Failed to disable push device";
    }
}

QCoro::Task<void> PushNotificationService::unregisterDeviceTokens(QString accountId, TaskHandle registration,
    CancellationToken cancel)
{
    // A registration still on its way could otherwise reach the backend after the deletion and put
    // the device back.
    co_await guarded(this, registration.finished(cancel));

    // Holds up to two different tokens: with A accepted for this account and B stored now, both
    // are deleted; if both are A, it is listed once.
    QStringList tokens;
    if (m_lastRegistration && m_lastRegistration->userId == accountId)
        tokens.append(m_lastRegistration->token);
    if (m_messagingToken && !tokens.contains(*m_messagingToken))
        tokens.append(*m_messagingToken);
    // Only with no known token is the client asked. This fetch is not settled, so its failure ends
    // the removal before a deletion starts.
    if (tokens.isEmpty())
        tokens.append(co_await guarded(this, m_deps.messaging.fetchMessagingToken()));

    // Every deletion is under way before the first is awaited.
    std::vector<QCoro::Task<Settled<void>>> deletions;
    // A QCoro task starts running when it is created, so this loop sends the requests. settled
    // keeps a failure as a value until the task is collected below.
    for (const QString &token : std::as_const(tokens))
        deletions.push_back(settled(NotificationsAPI::deleteDevice(token, accountId, m_deps.api, cancel)));
    // Kept until every deletion has been awaited: if A fails and B succeeds, B's outcome is still
    // collected before A's error is rethrown.
    std::exception_ptr firstFailure;
    for (QCoro::Task<Settled<void>> &deletion : deletions) {
        const Settled<void> outcome = co_await std::move(deletion);
        if (outcome.failure && !firstFailure)
            firstFailure = outcome.failure;
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

} // namespace quorell
