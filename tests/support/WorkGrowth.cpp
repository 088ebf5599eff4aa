/*
 * Times the work at two sizes on the calling thread's CPU clock, keeps the fastest run of each and
 * divides the larger size's time by the smaller's.
 */
#include "tests/support/WorkGrowth.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace quorell::test {
namespace {

// Counts the calling thread alone, so time spent in threads the work starts adds nothing.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double bestOfThree(const std::function<void(int)> &work, int size)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run) {
        const double start = threadCpuSeconds();
        work(size);
        best = std::min(best, threadCpuSeconds() - start);
    }
    // The clock's resolution: work too small to measure counts as a tick.
    return std::max(best, 1e-6);
}

} // namespace

double cpuTimeGrowth(const std::function<void(int size)> &work, int smallSize, int largeSize)
{
    return bestOfThree(work, largeSize) / bestOfThree(work, smallSize);
}

} // namespace quorell::test
