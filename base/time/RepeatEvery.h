#pragma once

#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace quorell {

class Clock;

// The one shape of periodic work: calls tick once every interval of the
// clock, the first time one interval after the start, until the token fires
// (then it ends with Cancelled). The owner starts it on a task it cancels
// when the work must stop, at the latest in its destructor, so tick never
// runs after its owner has gone.
QCoro::Task<void> repeatEvery(Clock &clock, std::chrono::milliseconds interval, CancellationToken token,
    std::function<void()> tick);

} // namespace quorell
