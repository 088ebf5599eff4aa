#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>

namespace quorell {

// What the key verification flow needs of the account key service. Each
// operation may fail; a cancellation through token is Cancelled.
class KeyVerificationServicing {
public:
    virtual ~KeyVerificationServicing() = default;
    virtual QCoro::Task<bool> verifyKey(QString firebaseUserId, CancellationToken token) = 0;
    virtual QCoro::Task<void> acceptNewKey(QString firebaseUserId, CancellationToken token) = 0;
    virtual QCoro::Task<bool> waitForKeySync(QString firebaseUserId, int maxAttempts,
        std::chrono::milliseconds interval, CancellationToken token) = 0;
};

} // namespace quorell
