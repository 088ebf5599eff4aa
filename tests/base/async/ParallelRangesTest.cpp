// Ranges cover the items once each whatever the pool's state, and the
// exception that comes out is the one a loop over the whole would meet first.

#include "base/async/ParallelRanges.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace quorell;

namespace {

// Carries the start of the range that threw, so that a test can tell which of several failures
// came out.
struct RangeError : std::runtime_error
{
    explicit RangeError(qsizetype begin)
        : std::runtime_error("range")
        , begin(begin)
    {
    }
    qsizetype begin;
};

// How many times each of count items was run.
std::vector<int> runsOfEach(qsizetype count, qsizetype rangeSize, int helpers)
{
    // A negative count is clamped to zero before the cast, since it would otherwise turn into an
    // enormous size. The counters are atomic because ranges may run on several threads at once.
    std::vector<std::atomic<int>> runs(std::size_t(count < 0 ? 0 : count));
    runInRanges(count, rangeSize, helpers, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            ++runs[std::size_t(i)];
    });
    // Atomics cannot be copied, so the counts are loaded into plain ints that EXPECT_EQ can
    // compare and print.
    std::vector<int> counted;
    for (const std::atomic<int> &run : runs)
        counted.push_back(run.load());
    return counted;
}

} // namespace

TEST(ParallelRanges, EachItemRunsOnce)
{
    // 9 items in ranges of 8 leave a last range of one item, and 1000 in ranges of 7 leave a last
    // one of 6. A range size of 0 and a helper count of 0 must still cover every item.
    const struct
    {
        qsizetype count;
        qsizetype rangeSize;
        int helpers;
    } cases[] = {
        {0, 8, 3},
        {1, 8, 3},
        {8, 8, 3},
        {9, 8, 3},
        {1000, 7, 3},
        {1000, 1, 15},
        {1000, 0, 2},
        {50, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, ranges of " << c.rangeSize << ", " << c.helpers
                                        << " helpers");
        EXPECT_EQ(runsOfEach(c.count, c.rangeSize, c.helpers), std::vector<int>(std::size_t(c.count), 1));
    }
}

TEST(ParallelRanges, ABusyPoolLeavesTheRangesToTheCaller)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    QSemaphore started;
    QSemaphore release;
    const int busy = pool.maxThreadCount();
    for (int i = 0; i < busy; ++i) {
        pool.start([&] {
            started.release();
            release.acquire();
        });
    }
    // Returns only once every blocker holds a thread, so the pool is known to be full before the
    // ranges start.
    started.acquire(busy);
    const QThread *caller = QThread::currentThread();
    std::atomic<int> elsewhere = 0;
    std::atomic<int> items = 0;
    runInRanges(100, 10, 3, [&](qsizetype begin, qsizetype end) {
        if (QThread::currentThread() != caller)
            ++elsewhere;
        items += int(end - begin);
    });
    // The blockers use semaphores that are locals of this test, so they are let go and waited for
    // before the test returns.
    release.release(busy);
    pool.waitForDone();
    EXPECT_EQ(items, 100);
    EXPECT_EQ(elsewhere, 0);
}

TEST(ParallelRanges, TheFirstFailingRangeInOrderIsReported)
{
    // The earlier range fails last: it waits before it throws.
    std::vector<std::atomic<bool>> ran(10);
    try {
        runInRanges(100, 10, 3, [&](qsizetype begin, qsizetype) {
            ran[std::size_t(begin / 10)] = true;
            // Ranges start at 0, 10, 20 and so on. The one at 50 can throw while the one at 20
            // still sleeps, yet 20 must be reported.
            if (begin == 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                throw RangeError(begin);
            }
            if (begin == 50)
                throw RangeError(begin);
        });
        ADD_FAILURE() << "no exception";
    } catch (const RangeError &error) {
        EXPECT_EQ(error.begin, 20);
    }
    // A plain loop would have run ranges 0 to 2 before meeting the failure. Whether later ones ran
    // depends on timing, so they are not checked.
    for (int range = 0; range <= 2; ++range)
        EXPECT_TRUE(ran[std::size_t(range)]) << range;
}
