#pragma once

#include "platform/session/NetworkPathMonitor.h"

#include <QtCore/QTimer>

namespace quorell::test {

// A network path the test sets. Like the real monitor, it reports the current
// path on the next event-loop pass after `start()`, then every `report`.
class FakeNetworkPathMonitor final : public NetworkPathMonitor
{
public:
    explicit FakeNetworkPathMonitor(bool satisfied = true)
        : m_satisfied(satisfied)
    {
    }

    void start() override
    {
        ++m_starts;
        QTimer::singleShot(0, this, [this] { Q_EMIT pathChanged(m_satisfied); });
    }

    void report(bool satisfied)
    {
        m_satisfied = satisfied;
        Q_EMIT pathChanged(satisfied);
    }
    int starts() const { return m_starts; }

private:
    bool m_satisfied;
    int m_starts = 0;
};

} // namespace quorell::test
