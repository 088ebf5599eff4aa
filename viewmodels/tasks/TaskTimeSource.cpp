#include "viewmodels/tasks/TaskTimeSource.h"

#include "base/time/Clock.h"

namespace quorell {

namespace {

// Wall time and waits from the source; continuous time from the machine,
// which only ages and cadences read.
class TaskTimeSourceClock final : public Clock
{
public:
    explicit TaskTimeSourceClock(TaskTimeSource time)
        : m_time(std::move(time))
    {
    }

    QDateTime now() const override { return m_time.now ? m_time.now() : QDateTime::currentDateTimeUtc(); }
    Instant monotonicNow() const override { return ContinuousClock::now(); }

protected:
    QCoro::Task<void> doSleep(std::chrono::milliseconds duration, CancellationToken token) override
    {
        return m_time.sleep(duration, std::move(token));
    }

private:
    TaskTimeSource m_time;
};

} // namespace

std::unique_ptr<Clock> TaskTimeSource::asClock() const
{
    return std::make_unique<TaskTimeSourceClock>(*this);
}

} // namespace quorell
