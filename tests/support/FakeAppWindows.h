#pragma once

#include "platform/session/AppWindows.h"

#include <utility>

namespace quorell::test {

// Windows the test sets; each change is announced as the real source would.
class FakeAppWindows final : public AppWindows
{
public:
    QList<AppWindowState> windows() const override { return m_windows; }
    void start() override { ++m_starts; }

    // Replaces the windows and emits `changed`.
    void setWindows(QList<AppWindowState> windows)
    {
        m_windows = std::move(windows);
        Q_EMIT changed();
    }
    int starts() const { return m_starts; }

private:
    QList<AppWindowState> m_windows;
    int m_starts = 0;
};

} // namespace quorell::test
