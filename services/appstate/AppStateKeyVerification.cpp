#include "services/appstate/AppState.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyVerificationFlow.h"

#include <QtCore/QPointer>

#include <chrono>
#include <utility>

namespace quorell {

namespace {

// The key sync screen's wait for the key from the user's other devices.
constexpr int keySyncAttempts = 5;
constexpr std::chrono::milliseconds keySyncInterval = std::chrono::seconds(2);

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

bool isNotChecked(const KeyVerificationStatus &status)
{
    return status.caseAs<keyverification::NotChecked>() != nullptr;
}

} // namespace

void AppState::handleFirebaseSessionChange(const std::optional<QString> &sessionId)
{
    const std::optional<QString> normalized = text::trimmedNonEmpty(sessionId);
    if (normalized && normalized == m_keyVerificationFirebaseSessionID)
        return;
    if (!normalized && !m_keyVerificationFirebaseSessionID) {
        // Still nobody: only a status left over needs clearing; drafts stay.
        if (isNotChecked(m_keyVerificationStatus))
            return;
        resetKeyVerification(std::nullopt);
        startAutomaticKeyVerification(std::nullopt);
        return;
    }
    resetKeyVerification(normalized);
    dropComposerDrafts();
    startAutomaticKeyVerification(normalized);
}

void AppState::resetKeyVerification(const std::optional<QString> &sessionId)
{
    m_automaticKeyVerificationTask.cancel();
    m_automaticKeyVerificationTask = {};
    ++m_keyVerificationSessionGeneration;
    ++m_keyVerificationOperationGeneration;
    m_keyVerificationFirebaseSessionID = sessionId;
    setKeyVerificationStatus(keyverification::NotChecked{});
}

QCoro::Task<void> AppState::performKeyVerification(KeyVerificationAction action, CancellationToken token)
{
    if (!m_keyVerificationFirebaseSessionID) {
        setKeyVerificationStatus(keyverification::NotChecked{});
        co_return;
    }
    const QString sessionId = *m_keyVerificationFirebaseSessionID;
    const quint64 run = ++m_keyVerificationOperationGeneration;
    const quint64 sessionGeneration = m_keyVerificationSessionGeneration;
    setKeyVerificationStatus(keyverification::Checking{});

    // A copy: the run may outlive this object.
    const KeyVerificationOperation operation = m_dependencies.keyVerificationOperation;
    KeyVerificationStatus status = co_await guarded(this, operation(action, sessionId, token));
    // A later run, a reset or another session outdates this result.
    const bool current = m_keyVerificationFirebaseSessionID == sessionId
        && m_keyVerificationSessionGeneration == sessionGeneration && m_keyVerificationOperationGeneration == run;
    if (!current)
        co_return;
    if (token.isCancelled())
        setKeyVerificationStatus(keyverification::NotChecked{});
    else
        setKeyVerificationStatus(std::move(status));
}

void AppState::dropComposerDrafts()
{
    m_composerDrafts.clear();
    ++m_composerDraftGeneration;
    m_dependencies.drafts.resetAll();
    m_notifier.notify(Field::draftThreadIds);
}

void AppState::startAutomaticKeyVerification(const std::optional<QString> &verifySessionId)
{
    const QPointer<AppState> self(this);
    const quint64 sessionGeneration = m_keyVerificationSessionGeneration;
    m_automaticKeyVerificationTask = m_keyTasks.startLater(
        [self, verifySessionId, sessionGeneration](CancellationToken token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const KeyVerificationSessionReset sessionReset = self->m_dependencies.keyVerificationSessionReset;
            co_await guarded(self, sessionReset());
            if (token.isCancelled() || !verifySessionId)
                co_return;
            if (self->m_keyVerificationFirebaseSessionID != verifySessionId
                || self->m_keyVerificationSessionGeneration != sessionGeneration)
                co_return;
            co_await self->performKeyVerification(KeyVerificationAction::verify, token);
        });
}

KeyVerificationOperation AppState::defaultKeyVerificationOperation(KeyVerificationServicing &service)
{
    return [&service](KeyVerificationAction action, QString sessionId, CancellationToken token) {
        return runKeyAction(service, action, std::move(sessionId), std::move(token));
    };
}

KeyVerificationSessionReset AppState::defaultKeyVerificationSessionReset(EncryptionService &service)
{
    return [&service] { return resetKeySession(service); };
}

} // namespace quorell
