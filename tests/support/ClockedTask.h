#pragma once

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QTimer>

namespace quorell::test {

// runTask for a task that waits on a fake clock: whenever something sleeps on
// the clock, it moves on by step, so the task's back-offs pass without the
// test naming their lengths.
template <typename T>
T runTaskAdvancing(QCoro::Task<T> task, FakeClock &clock, std::chrono::milliseconds step = 250ms)
{
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&clock, step] {
        if (clock.pendingSleepers() > 0)
            clock.advance(step);
    });
    ticker.start(0);
    return runTask(std::move(task));
}

} // namespace quorell::test
