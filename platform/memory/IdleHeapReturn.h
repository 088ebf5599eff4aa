#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>

namespace quorell {

// Gives the freed heap back to the kernel once the thread's event loop has
// idled a while after real work, the free top that keepFreedHeapForReuse
// keeps for the next rebuild included. The C library hands back only a top
// beyond that allowance by itself: what a closed thread or a large
// workspace's start freed in the middle of the heap, on a pool thread's own,
// or just under the allowance at the top, would otherwise stay resident for
// as long as the app runs. A return walks the whole heap, so only real work arms
// one: a wake counts as work once the process spent realWork of CPU time
// since the loop last blocked, which a timer's wake (a caret's blink, a
// clock's tick) never does. Work that comes while it waits makes it wait
// again, so a burst of work ends in one return. Lives on the thread whose
// loop it watches, the main thread in the app.
class IdleHeapReturn final : public QObject
{
public:
    // What it reads and does: the C library's in the app, a test's own in
    // the tests.
    struct Heap
    {
        // The CPU time the process used so far, all its threads together.
        std::function<std::chrono::nanoseconds()> cpuTimeSoFar;
        // Gives the free heap beyond the kept allowance back to the kernel.
        std::function<void()> returnFreed;
    };
    static Heap systemHeap();

    static constexpr std::chrono::milliseconds defaultIdleTime{1000};
    // Far above what a timer's wake costs, below what any change that frees
    // much does.
    static constexpr std::chrono::microseconds realWork{2000};

    explicit IdleHeapReturn(Heap heap, std::chrono::milliseconds idleTime = defaultIdleTime, QObject *parent = nullptr);

private:
    // Whether the process worked since the last look.
    bool workedSinceLastLook();
    void loopIdles();
    void idledAWhile();

    Heap m_heap;
    QTimer m_idle;
    std::chrono::nanoseconds m_cpuAtLastLook{};
    bool m_workedWhileWaiting = false;
};

} // namespace quorell
