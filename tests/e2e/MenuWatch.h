#pragma once

#include "tests/e2e/WaitDeadlines.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>

namespace quorell::e2e {

// Closes the menu a step opens, from a timer: a key or a reader's call that
// opens a menu returns only once the menu has closed, and the timer runs in
// the menu's own loop. The menu closes once it shows and ready() holds (what
// the road reads while it is open), as a person sees a menu open before
// pressing Escape. One still open at the deadline is closed all the same and
// said so, for the road to fail at its next check rather than wait in the
// menu's loop for good.
class MenuWatch final
{
public:
    explicit MenuWatch(std::function<bool()> ready = {}, std::chrono::milliseconds deadline = kSeeDeadline);

    // Whether it closed a menu that showed.
    bool closedShown() const { return m_closedShown; }
    // Whether it is done: it closed a shown menu or gave up at the deadline.
    bool ended() const { return m_closedShown || !m_missed.isEmpty(); }
    // Why it closed none that showed, once the deadline passed.
    const QString &missed() const { return m_missed; }

private:
    void check();

    std::function<bool()> m_ready;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_closedShown = false;
    QString m_missed;
};

} // namespace quorell::e2e
