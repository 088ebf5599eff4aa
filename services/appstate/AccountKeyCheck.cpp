/*
 * Keeps the account key's status in step with the bound identity session while slow key actions
 * run. A run notes the session id and two counters before it waits and compares them afterwards,
 * so a late result is dropped. On a session change the reset must come before the automatic start,
 * because it cancels the automatic task and advances the counter the start captures.
 */
#include "services/appstate/AccountKeyCheck.h"

#include "base/async/GuardedAwait.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyVerificationFlow.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// The key sync screen's wait for the key from the user's other devices.
constexpr int keySyncAttempts = 5;
constexpr std::chrono::milliseconds keySyncInterval = std::chrono::seconds(2);

// The id and token are taken by value so the coroutine frame holds them across the waits; the
// service is only referenced and must outlive the task.
QCoro::Task<KeyVerificationStatus> runKeyAction(KeyVerificationServicing &service, KeyVerificationAction action,
    QString sessionId, CancellationToken token)
{
    const KeyVerificationFlow flow(service);
    switch (action) {
    case KeyVerificationAction::acceptNewKey:
        co_return co_await flow.acceptNewKey(sessionId, token);
    case KeyVerificationAction::waitForSync:
        co_return co_await flow.waitForSync(sessionId, keySyncAttempts, keySyncInterval, token);
    case KeyVerificationAction::verify:
        break;
    }
    co_return co_await flow.verify(sessionId, token);
}

QCoro::Task<void> resetKeySession(EncryptionService &service)
{
    service.resetVerificationState();
    co_return;
}

} // namespace

AccountKeyCheck::AccountKeyCheck(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

void AccountKeyCheck::setKeyVerificationStatus(KeyVerificationStatus status)
{
    // A write of the status it holds changes none of the rules below and is
    // not told: observers start work at each change.
    if (status == m_keyVerificationStatus)
        return;
    // The old status is kept to spot the step into verified. Only the one just before counts:
    // Verified, Checking, Verified sets the flag again.
    const KeyVerificationStatus previous = std::exchange(m_keyVerificationStatus, std::move(status));
    const bool checking = m_keyVerificationStatus.caseAs<keyverification::Checking>() != nullptr;
    if (!checking)
        m_statusBeforeKeyCheck = m_keyVerificationStatus;
    const bool verified = m_keyVerificationStatus.caseAs<keyverification::Verified>() != nullptr;
    if (verified && previous.caseAs<keyverification::Verified>() == nullptr)
        m_sendAvailableUnannounced = true;
    // The composer takes the send announcement when it hears of the status.
    m_dependencies.statusChanged();
}

bool AccountKeyCheck::takeSendAvailableAnnouncement()
{
    // Read and cleared in one step: a second call gives false until the next step into verified.
    return std::exchange(m_sendAvailableUnannounced, false);
}

void AccountKeyCheck::resetKeyVerification(const std::optional<QString> &sessionId)
{
    m_automaticKeyVerificationTask.cancel();
    m_automaticKeyVerificationTask = {};
    // The id alone cannot show a rebind to the same session: a run begun at generation 3 finds 4
    // after such a reset and is dropped. Id and counters change before the status is told, so
    // observers meet the new session.
    ++m_keyVerificationSessionGeneration;
    ++m_keyVerificationOperationGeneration;
    m_keyVerificationFirebaseSessionID = sessionId;
    setKeyVerificationStatus(keyverification::NotChecked{});
}

QCoro::Task<void> AccountKeyCheck::performKeyVerification(KeyVerificationAction action, CancellationToken token)
{
    if (!m_keyVerificationFirebaseSessionID) {
        setKeyVerificationStatus(keyverification::NotChecked{});
        co_return;
    }
    const QString sessionId = *m_keyVerificationFirebaseSessionID;
    // Taken before checking is told, so a run an observer starts from that call gets the higher
    // number. With runs 4 and 5 under way, 4 finds the counter at 5 and applies nothing.
    const quint64 run = ++m_keyVerificationOperationGeneration;
    const quint64 sessionGeneration = m_keyVerificationSessionGeneration;
    setKeyVerificationStatus(keyverification::Checking{});

    // A copy: the run may outlive this object.
    const KeyVerificationOperation operation = m_dependencies.operation;
    KeyVerificationStatus status = co_await guarded(&m_dependencies.owner, operation(action, sessionId, token));
    // A later run, a reset or another session outdates this result.
    const bool current = m_keyVerificationFirebaseSessionID == sessionId
        && m_keyVerificationSessionGeneration == sessionGeneration && m_keyVerificationOperationGeneration == run;
    if (!current)
        co_return;
    // A cancelled run that is still current must write a status, or it would stay at checking.
    if (token.isCancelled())
        setKeyVerificationStatus(keyverification::NotChecked{});
    else
        setKeyVerificationStatus(std::move(status));
}

void AccountKeyCheck::startAutomaticKeyVerification(const std::optional<QString> &verifySessionId)
{
    const QPointer<const QObject> owner(&m_dependencies.owner);
    const quint64 sessionGeneration = m_keyVerificationSessionGeneration;
    m_automaticKeyVerificationTask = m_keyTasks.startLater(
        [this, owner, verifySessionId, sessionGeneration](CancellationToken token) -> QCoro::Task<void> {
            if (!owner)
                co_return;
            const KeyVerificationSessionReset sessionReset = m_dependencies.sessionReset;
            co_await guarded(owner, sessionReset());
            if (token.isCancelled() || !verifySessionId)
                co_return;
            // Another session may have been bound during the wait for the reset; this task must
            // not verify on its behalf.
            if (m_keyVerificationFirebaseSessionID != verifySessionId
                || m_keyVerificationSessionGeneration != sessionGeneration)
                co_return;
            co_await performKeyVerification(KeyVerificationAction::verify, token);
        });
}

KeyVerificationOperation AccountKeyCheck::defaultKeyVerificationOperation(KeyVerificationServicing &service)
{
    // The lambda is no coroutine itself: it passes its reference to one as a parameter, so the
    // running task does not depend on the lambda staying alive.
    return [&service](KeyVerificationAction action, QString sessionId, CancellationToken token) {
        return runKeyAction(service, action, std::move(sessionId), std::move(token));
    };
}

KeyVerificationSessionReset AccountKeyCheck::defaultKeyVerificationSessionReset(EncryptionService &service)
{
    return [&service] { return resetKeySession(service); };
}

} // namespace quorell
