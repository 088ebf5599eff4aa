#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>

namespace quorell {

// What the key verification flow needs of the account key service. Each
// operation may fail; a cancellation through token is Cancelled.
class KeyVerificationServicing
{
public:
    virtual ~KeyVerificationServicing() = default;
    // Checks the account key; a check that began before the call, and may
    // have read the keyring before the person unlocked it, never answers.
    virtual QCoro::Task<bool> verifyKeyAfresh(QString firebaseUserId, CancellationToken token) = 0;
    virtual QCoro::Task<void> acceptNewKey(QString firebaseUserId, CancellationToken token) = 0;
    virtual QCoro::Task<bool> waitForKeySync(QString firebaseUserId, int maxAttempts,
        std::chrono::milliseconds interval, CancellationToken token) = 0;
};

} // namespace quorell
