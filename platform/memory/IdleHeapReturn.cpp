#include "platform/memory/IdleHeapReturn.h"

#include "platform/memory/HeapReuse.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QThread>

#include <algorithm>
#include <utility>

// Included before the C library is asked for: only its headers define
// __GLIBC__.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quorell {

IdleHeapReturn::IdleHeapReturn(std::chrono::milliseconds idleTime, QObject *parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setTimerType(Qt::CoarseTimer);
    m_idle.setInterval(idleTime);
    connect(&m_idle, &QTimer::timeout, this, &IdleHeapReturn::returnFreedHeap);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHeapReturn::loopIdles);
}

void IdleHeapReturn::loopIdles()
{
    // Started at the first idle after work, not moved on by each: a busy
    // loop idles between most of its events.
    if (std::exchange(m_checkWoke, false) || m_idle.isActive())
        return;
    m_idle.start();
}

void IdleHeapReturn::returnFreedHeap()
{
    m_checkWoke = true;
#if defined(__GLIBC__)
    const std::size_t freeNow = mallinfo2().fordblks;
    m_freeAtReturn = std::min(m_freeAtReturn, freeNow);
    if (freeNow - m_freeAtReturn <= keptFreeHeapBytes)
        return;
    malloc_trim(keptFreeHeapBytes);
    m_freeAtReturn = mallinfo2().fordblks;
#endif
}

} // namespace quorell
