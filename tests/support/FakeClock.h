#pragma once

#include "base/time/Clock.h"

#include <memory>

namespace quorell::test {

// A clock that moves only when told. Sleepers wake from the event loop, as
// with a real timer: after advance(), pump events to let them run.
class FakeClock final : public Clock
{
public:
    // Starts at 2024-01-02T03:04:05.006Z.
    FakeClock();
    explicit FakeClock(const QDateTime &wallStart);
    // Sleepers still waiting end at once with Cancelled.
    ~FakeClock() override;

    QDateTime now() const override;
    Instant monotonicNow() const override;

    // Moves wall and continuous time forward together. The sleepers due by
    // the new time leave at once and wake on the next event-loop turn,
    // earliest deadline first (equal deadlines in the order they slept).
    void advance(std::chrono::milliseconds step);
    // Sets the wall time only, as a user changing the system clock would.
    void setNow(const QDateTime &wall);
    // Sleepers still waiting for their deadline.
    int pendingSleepers() const;

protected:
    QCoro::Task<void> doSleep(std::chrono::milliseconds duration, CancellationToken token) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace quorell::test
