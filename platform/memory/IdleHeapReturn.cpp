#include "platform/memory/IdleHeapReturn.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QThread>

#include <ctime>
#include <utility>

// Included before the C library is asked for: only its headers define
// __GLIBC__.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quorell {

IdleHeapReturn::Heap IdleHeapReturn::systemHeap()
{
    return Heap{
        .cpuTimeSoFar =
            [] {
                timespec used{};
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
                return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
            },
        .returnFreed =
            [] {
#if defined(__GLIBC__)
                // The whole free pages of every arena, and the free top of
                // the main heap, which the allowance keeps for the next
                // rebuild while the app works.
                malloc_trim(0);
#endif
            },
    };
}

IdleHeapReturn::IdleHeapReturn(Heap heap, std::chrono::milliseconds idleTime, QObject *parent)
    : QObject(parent)
    , m_heap(std::move(heap))
    , m_cpuAtLastLook(m_heap.cpuTimeSoFar())
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::CoarseTimer);
    m_idle.setInterval(idleTime);
    connect(&m_idle, &QTimer::timeout, this, &IdleHeapReturn::idledAWhile);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHeapReturn::loopIdles);
}

bool IdleHeapReturn::workedSinceLastLook()
{
    const std::chrono::nanoseconds now = m_heap.cpuTimeSoFar();
    return now - std::exchange(m_cpuAtLastLook, now) >= realWork;
}

void IdleHeapReturn::loopIdles()
{
    if (!workedSinceLastLook())
        return;
    if (m_idle.isActive())
        m_workedWhileWaiting = true;
    else
        m_idle.start();
}

void IdleHeapReturn::idledAWhile()
{
    // Work done in this pass of the loop, before the wait's end came, counts
    // as work while waiting.
    const bool workedWhileWaiting = std::exchange(m_workedWhileWaiting, false);
    if (workedSinceLastLook() || workedWhileWaiting) {
        m_idle.start();
        return;
    }
    m_heap.returnFreed();
    // The return's own walk of the heap is no work that frees anything.
    m_cpuAtLastLook = m_heap.cpuTimeSoFar();
}

} // namespace quorell
