#pragma once

#include <chrono>
#include <optional>

namespace quorell::e2e {

// The demo agent's time, which a road can stop and let go on: a turn started
// while it stands still streams nothing before the app listens, however late
// a busy machine makes that. Once let go on it runs as fast as real time,
// behind it by the time it stood still.
class AgentClock
{
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point now() const { return m_stoppedAt ? *m_stoppedAt : Clock::now() - m_behind; }
    void stop()
    {
        if (!m_stoppedAt)
            m_stoppedAt = now();
    }
    void goOn()
    {
        if (m_stoppedAt)
            m_behind = Clock::now() - *m_stoppedAt;
        m_stoppedAt.reset();
    }

private:
    std::optional<Clock::time_point> m_stoppedAt;
    Clock::duration m_behind{};
};

} // namespace quorell::e2e
