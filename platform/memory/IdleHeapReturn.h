#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <cstddef>

namespace quorell {

// Gives the heap freed beyond what keepFreedHeapForReuse keeps back to the
// kernel once the thread's event loop has idled a while after some work. The
// C library hands back only the top of its main heap by itself: the buffers
// of a large workspace's start, freed in the middle of the heap or on a pool
// thread's own, would otherwise stay resident for as long as the app runs.
// Lives on the thread whose loop it watches, the main thread in the app.
class IdleHeapReturn final : public QObject
{
public:
    static constexpr std::chrono::milliseconds defaultIdleTime{1000};

    explicit IdleHeapReturn(std::chrono::milliseconds idleTime = defaultIdleTime, QObject *parent = nullptr);

private:
    void loopIdles();
    void returnFreedHeap();

    QTimer m_idle;
    // The loop idles again after the check's own wake-up, which is no work.
    bool m_checkWoke = false;
    // The library still counts what it gave back as free: the free heap
    // then, or the least since, so that only what is freed later (beyond the
    // kept allowance) brings another return.
    std::size_t m_freeAtReturn = 0;
};

} // namespace quorell
