#include "base/async/ParallelRanges.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace quorell {

namespace {

// Shared by the caller and its helpers; a helper that outlives the call
// holds it, and touches the caller's run only for a range it took, which the
// caller waits for.
struct RangeRun
{
    RangeRun(qsizetype count, qsizetype rangeSize, const std::function<void(qsizetype, qsizetype)> &run)
        : run(&run)
        , count(count)
        , rangeSize(rangeSize)
        , ranges((count + rangeSize - 1) / rangeSize)
        , firstFailed(ranges)
        , errors(std::size_t(ranges))
    {
    }

    void takeRanges()
    {
        for (;;) {
            const qsizetype range = next.fetch_add(1);
            if (range >= ranges)
                return;
            // Ranges are taken in order: every range before one that failed
            // was taken before it, and runs to its end.
            if (range < firstFailed.load()) {
                try {
                    (*run)(range * rangeSize, std::min(count, (range + 1) * rangeSize));
                } catch (...) {
                    errors[std::size_t(range)] = std::current_exception();
                    qsizetype failed = firstFailed.load();
                    while (range < failed && !firstFailed.compare_exchange_weak(failed, range)) {
                    }
                }
            }
            const std::lock_guard lock(mutex);
            if (++finished == ranges)
                allFinished.notify_all();
        }
    }

    void waitForAll()
    {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished == ranges; });
    }

    const std::function<void(qsizetype, qsizetype)> *run;
    const qsizetype count;
    const qsizetype rangeSize;
    const qsizetype ranges;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> firstFailed;
    // Each written only by the runner of its range, read once all finished.
    std::vector<std::exception_ptr> errors;
    std::mutex mutex;
    std::condition_variable allFinished;
    qsizetype finished = 0;
};

} // namespace

void runInRanges(qsizetype count, qsizetype rangeSize, int helpers,
    const std::function<void(qsizetype begin, qsizetype end)> &run)
{
    if (count <= 0)
        return;
    rangeSize = std::max<qsizetype>(rangeSize, 1);
    if (count <= rangeSize || helpers <= 0) {
        run(0, count);
        return;
    }
    const auto shared = std::make_shared<RangeRun>(count, rangeSize, run);
    const qsizetype wanted = std::min<qsizetype>(helpers, shared->ranges - 1);
    for (qsizetype i = 0; i < wanted; ++i) {
        // Never queued behind the pool's other work: a helper that cannot
        // start now is not needed.
        if (!QThreadPool::globalInstance()->tryStart([shared] { shared->takeRanges(); }))
            break;
    }
    shared->takeRanges();
    shared->waitForAll();
    if (const qsizetype failed = shared->firstFailed.load(); failed < shared->ranges)
        std::rethrow_exception(shared->errors[std::size_t(failed)]);
}

} // namespace quorell
