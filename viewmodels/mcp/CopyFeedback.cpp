/*
 * Runs the copy callback, turns the copied look on and starts one timer task per copy, which turns
 * the look off unless a newer copy has come.
 */
#include "viewmodels/mcp/CopyFeedback.h"

#include "base/async/Cancelled.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"

#include <QtCore/QPointer>

#include <chrono>

namespace quorell {

CopyFeedback::CopyFeedback(std::function<void()> copy, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_copy(std::move(copy))
    , m_clock(clock)
{
}

void CopyFeedback::performCopy()
{
    if (m_copy)
        m_copy();
    m_copied = true;
    // The timer keeps its own copy's number: after two quick copies the first wakes with 1, finds
    // 2 and leaves the look on.
    const int noted = ++m_copyCount;
    Q_EMIT changed();
    startTaskNow([self = QPointer(this), &clock = m_clock, noted](CancellationToken) -> QCoro::Task<void> {
        try {
            co_await clock.sleep(std::chrono::seconds(shownSeconds));
        } catch (const Cancelled &) {
        }
        // A later copy keeps the look for its own two seconds.
        if (self && self->m_copyCount == noted) {
            self->m_copied = false;
            Q_EMIT self->changed();
        }
    });
}

} // namespace quorell
