#include "base/time/Clock.h"

#include "base/async/SharedCompletion.h"

#include <QtCore/QTimer>

#include <time.h>

namespace quorell {

using namespace std::chrono_literals;

QCoro::Task<void> Clock::sleep(std::chrono::milliseconds duration, CancellationToken token)
{
    token.throwIfCancelled();
    if (duration <= 0ms)
        co_return;
    co_await doSleep(duration, std::move(token));
}

ContinuousClock::time_point ContinuousClock::now() noexcept
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Clock::Instant SystemClock::monotonicNow() const
{
    return ContinuousClock::now();
}

QCoro::Task<void> SystemClock::doSleep(std::chrono::milliseconds duration, CancellationToken token)
{
    // Everything lives in this frame: the clock may go away meanwhile.
    SharedCompletion<void> elapsed;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; a sleep never ends early.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [elapsed]() mutable { elapsed.finish(); });
    const auto stop = token.onCancel([&timer] { timer.stop(); });
    timer.start(duration);
    co_await elapsed.wait(std::move(token));
}

} // namespace quorell
