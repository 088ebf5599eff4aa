#pragma once

#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;

// A bounded wait's operation failed, or was still running when time was up.
// The two are not told apart: the caller only learns it did not finish well,
// so it is no timeout in reports either.
class BoundedWaitFailed final : public AreaError<>
{
public:
    QString typeName() const override { return QStringLiteral("BoundedWaitError"); }
    QString message() const override { return QStringLiteral("The operation did not finish in time."); }
};

// Runs operation, but waits for it no longer than limit: completes when it
// succeeds, throws BoundedWaitFailed as soon as it fails or time is up,
// whichever comes first. Then the operation's token fires and it is left to
// end by itself; its later outcome is ignored. For clean-ups that must not
// hold up quitting or signing out.
QCoro::Task<void> withBoundedWait(Clock &clock, std::chrono::milliseconds limit,
    std::function<QCoro::Task<void>(CancellationToken)> operation);

} // namespace quorell
