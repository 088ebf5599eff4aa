/*
 * Turns the Qt event loop by hand for tests, either for a fixed number of rounds or until a
 * predicate holds, and ends the process for a task that hangs.
 */
#include "tests/support/Async.h"

#include <QtCore/QDeadlineTimer>

#include <gtest/gtest.h>

namespace quorell::test {

void abortOnDeadline(const char *what, std::chrono::milliseconds deadline)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "\n*** %s did not finish within %lld ms in %s.%s; aborting the test.\n", what,
        static_cast<long long>(deadline.count()), info ? info->test_suite_name() : "?", info ? info->name() : "?");
    std::fflush(stderr);
    std::abort();
}

void pumpEvents()
{
    for (int round = 0; round < 3; ++round) {
        // Sent explicitly, since processEvents alone can leave deferred deletions pending; later
        // rounds pick up what earlier ones posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool pumpUntil(const std::function<bool()> &predicate, std::chrono::milliseconds deadline)
{
    const std::chrono::milliseconds bound = machineDeadline(deadline);
    QDeadlineTimer timer(bound);
    // The predicate is tested before the timer, so a condition met during the last pass still
    // counts.
    while (!predicate()) {
        if (timer.hasExpired()) {
            ADD_FAILURE() << "condition not met within " << bound.count() << " ms";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace quorell::test
