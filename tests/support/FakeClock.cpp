/*
 * Keeps sleeps as listed entries, each with a deadline on the monotonic time and a completion to
 * wake it. advance() takes the due entries off the list and queues their wakes on the application
 * object, so doSleep() resumes only once that event loop runs. The state is shared with the
 * sleeping coroutines, whose frames can outlive the clock.
 */
#include "tests/support/FakeClock.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/SharedCompletion.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell::test {

struct FakeClock::State
{
    struct Sleeper
    {
        quint64 id;
        Instant deadline;
        SharedCompletion<void> wake;
    };

    QDateTime wall;
    Instant monotonic{std::chrono::hours(1000)};
    quint64 nextId = 1;
    QList<Sleeper> sleepers;

    void forget(quint64 id)
    {
        sleepers.removeIf([id](const Sleeper &sleeper) { return sleeper.id == id; });
    }
};

FakeClock::FakeClock()
    : FakeClock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC))
{
}

FakeClock::FakeClock(const QDateTime &wallStart)
    : m_state(std::make_shared<State>())
{
    setNow(wallStart);
}

// A sleeper still waiting ends with Cancelled, as when its token fires. Left
// waiting, its frame would hold the state that lists its wake, and neither
// would ever be freed.
FakeClock::~FakeClock()
{
    // The list is emptied first, so a sleeper that resumes here and calls forget() does not change
    // the list being walked.
    const auto pending = std::exchange(m_state->sleepers, {});
    for (auto sleeper : pending)
        sleeper.wake.fail(std::make_exception_ptr(Cancelled()));
}

QDateTime FakeClock::now() const
{
    return m_state->wall;
}

Clock::Instant FakeClock::monotonicNow() const
{
    return m_state->monotonic;
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    Q_ASSERT(step.count() >= 0);
    m_state->monotonic += step;
    m_state->wall = m_state->wall.addMSecs(step.count());

    QList<State::Sleeper> due;
    m_state->sleepers.removeIf([&](const State::Sleeper &sleeper) {
        // A deadline equal to the new time is due, so a sleep of zero waits for the next
        // advance(), even advance(0).
        if (sleeper.deadline > m_state->monotonic)
            return false;
        due.append(sleeper);
        return true;
    });
    // Entries stand in the order they slept: deadlines 30, 10, 10 wake as second, third, first.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.deadline < b.deadline; });
    // Posted events keep their order, so the wakes do too.
    for (const auto &sleeper : due) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [wake = sleeper.wake]() mutable { wake.finish(); }, Qt::QueuedConnection);
    }
}

void FakeClock::setNow(const QDateTime &wall)
{
    m_state->wall = wall.toUTC();
}

int FakeClock::pendingSleepers() const
{
    return int(m_state->sleepers.size());
}

QCoro::Task<void> FakeClock::doSleep(std::chrono::milliseconds duration, CancellationToken token)
{
    const auto state = m_state;
    const quint64 id = state->nextId++;
    SharedCompletion<void> wake;
    state->sleepers.append({id, state->monotonic + duration, wake});
    // Drops a cancelled sleeper from pendingSleepers() without waiting for its frame to resume.
    const auto leaveOnCancel = token.onCancel([state, id] { state->forget(id); });
    // Covers every other way out; when the entry is already gone, forget() matches nothing.
    const auto leave = qScopeGuard([state, id] { state->forget(id); });
    co_await wake.wait(std::move(token));
}

} // namespace quorell::test
