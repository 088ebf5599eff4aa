#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QDateTime>
#include <QCoro/QCoroTask>

#include <chrono>

namespace quorell {

// Time that keeps running while the machine sleeps (CLOCK_BOOTTIME), so an
// age measured across a suspend is the real age.
struct ContinuousClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

// The source of time, injected wherever time is read or waited on, so that
// tests never wait real time. Main thread only.
class Clock
{
public:
    // A point of continuous time, from an arbitrary origin.
    using Instant = ContinuousClock::time_point;

    virtual ~Clock() = default;

    // Wall time, UTC, millisecond precision: only for dates that are stored,
    // sent or shown. It may jump when the user sets the system clock.
    virtual QDateTime now() const = 0;
    // Continuous time for ages, cadences and time-outs: never goes back.
    virtual Instant monotonicNow() const = 0;

    // Completes after the duration (at once when it is not positive). When
    // the token fires the timer stops at once and the sleep throws Cancelled
    // on the next event-loop turn. An already cancelled token throws here.
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancellationToken token = {});

protected:
    // A positive duration and a token not yet cancelled.
    virtual QCoro::Task<void> doSleep(std::chrono::milliseconds duration, CancellationToken token) = 0;
};

// The real clock; the composition root makes the one of the process.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    Instant monotonicNow() const override;

protected:
    QCoro::Task<void> doSleep(std::chrono::milliseconds duration, CancellationToken token) override;
};

} // namespace quorell
