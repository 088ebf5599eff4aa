#pragma once

#include "platform/runloop/RunLoopObservers.h"

#include <functional>

namespace quorell {

// Folds bursts of requests for the same main-thread work into one run per
// pass of the main event loop: the last work scheduled before the loop is
// about to wait runs, once, before the deferred journey ends of that pass.
// Work scheduled while work runs goes to the next pass. Destroying the
// coalescer drops pending work unrun. Main thread only.
class RunLoopTickCoalescer
{
public:
    // The observers outlive the coalescer.
    explicit RunLoopTickCoalescer(RunLoopObservers &runLoop);
    RunLoopTickCoalescer(const RunLoopTickCoalescer &) = delete;
    RunLoopTickCoalescer &operator=(const RunLoopTickCoalescer &) = delete;

    // Replaces any pending work; wakes the loop when none was pending.
    void schedule(std::function<void()> work);

private:
    void runPending();

    std::function<void()> m_pending;
    RunLoopObservers::Registration m_observer;
};

} // namespace quorell
