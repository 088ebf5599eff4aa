#include "services/journeys/RunLoopTickCoalescer.h"

#include <utility>

namespace quorell {

namespace {
// Before every other observer of the pass, the deferred journey ends included.
constexpr int coalescerOrder = 0;
} // namespace

RunLoopTickCoalescer::RunLoopTickCoalescer(RunLoopObservers &runLoop)
    : m_observer(runLoop.observe(coalescerOrder, [this] { runPending(); }))
{
}

void RunLoopTickCoalescer::schedule(std::function<void()> work)
{
    const bool wasIdle = !m_pending;
    m_pending = std::move(work);
    if (wasIdle)
        RunLoopObservers::wakeUp();
}

void RunLoopTickCoalescer::runPending()
{
    // Taken out first: the work may schedule more, or destroy this coalescer.
    if (const auto work = std::exchange(m_pending, nullptr))
        work();
}

} // namespace quorell
