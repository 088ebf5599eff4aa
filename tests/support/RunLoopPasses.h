#pragma once

#include "platform/runloop/RunLoopObservers.h"
#include "tests/support/Deadlines.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace quorell::test {

// Runs the main event loop for real, checking done at the end of each pass
// (after the run-loop observers made before this call), until it holds. Nothing here wakes the
// loop: a pass that nobody woke it for never comes, and the test fails at
// the deadline instead.
inline bool runLoopUntil(const std::function<bool()> &done,
    std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    QEventLoop loop;
    bool met = false;
    const auto check =
        QObject::connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done()) {
                met = true;
                loop.quit();
            }
        });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    const std::chrono::milliseconds bound = machineDeadline(deadline);
    timeout.start(bound);
    loop.exec();
    QObject::disconnect(check);
    if (!met)
        ADD_FAILURE() << "the loop passes did not get there within " << bound.count() << " ms";
    return met;
}

// Runs exactly this many passes of the main event loop, waking it between
// them.
inline void runLoopPasses(int passes)
{
    int seen = 0;
    runLoopUntil([&] {
        if (++seen >= passes)
            return true;
        RunLoopObservers::wakeUp();
        return false;
    });
}

} // namespace quorell::test
