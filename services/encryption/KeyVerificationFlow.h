#pragma once

#include "base/async/Cancellation.h"
#include "services/encryption/KeyVerificationStatus.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>

namespace quorell {

class KeyVerificationServicing;

// Runs one key action on the account key service and turns its outcome,
// success or any error, into the status the app publishes. Holds no state
// of its own; its operations never fail and never yield `checking`.
class KeyVerificationFlow
{
public:
    explicit KeyVerificationFlow(KeyVerificationServicing &service)
        : m_service(service)
    {
    }

    QCoro::Task<KeyVerificationStatus> verify(QString firebaseUserId, CancellationToken token = {}) const;
    QCoro::Task<KeyVerificationStatus> acceptNewKey(QString firebaseUserId, CancellationToken token = {}) const;
    QCoro::Task<KeyVerificationStatus> waitForSync(QString firebaseUserId, int maxAttempts,
        std::chrono::milliseconds interval, CancellationToken token = {}) const;

    // A missing key, a refused key store or a stored item that is no key is
    // localKeyUnavailable, with the caveat of what the keyring did or held;
    // anything else an error carrying the failure's sentence.
    static KeyVerificationStatus status(const std::exception_ptr &error);

private:
    KeyVerificationServicing &m_service;
};

// Notes on the account key's log that a verification ended in error, by the
// error's type name only (never its data).
void logKeyVerificationDidNotFinish(const std::exception_ptr &error);

} // namespace quorell
