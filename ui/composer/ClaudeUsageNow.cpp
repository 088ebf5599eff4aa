/*
 * Rebuilds a content widget from usage readings when they change, and again when a reset moment
 * arrives. setUsage(), showing the widget and the end of a wait all lead to refresh(), which picks
 * the present moment, replaces the content if needed and starts a wait for the next reset. One
 * wait is current at a time, and hiding the widget cancels it.
 */
#include "ui/composer/ClaudeUsageNow.h"

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <chrono>

namespace quorell {

ClaudeUsageNow::ClaudeUsageNow(Content content, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_clock(clock)
{
    setObjectName(QStringLiteral("ClaudeUsageNow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

ClaudeUsageNow::~ClaudeUsageNow() = default;

void ClaudeUsageNow::setUsage(const ClaudeUsage &usage)
{
    m_usage = usage;
    refresh();
}

void ClaudeUsageNow::refresh()
{
    // Takes the later of the two moments: with readings built for 11:58 and a reset passed at
    // 12:00, the present is 12:00, so a reading that has gone does not return with an older usage.
    const QDateTime present = m_resetPassed && *m_resetPassed > m_usage.now ? *m_resetPassed : m_usage.now;
    const ClaudeUsage shown = m_usage.atTime(present);
    // Every text of the readings depends on the moment only through its day,
    // so a usage rebuilt a moment later keeps the content (and an open popover).
    const bool sameContent = m_shownUsage && m_shownUsage->readings == shown.readings
        && m_shownUsage->now.toLocalTime().date() == shown.now.toLocalTime().date();
    m_shownUsage = shown;
    if (!sameContent) {
        delete m_shown;
        m_shown = m_content ? m_content(shown, this) : nullptr;
        if (m_shown)
            layout()->addWidget(m_shown);
    }

    const std::optional<QDateTime> next = isVisible() ? shown.nextReset() : std::nullopt;
    // The running wait already ends at this moment, or none is needed and none runs.
    if (next == m_waitingFor)
        return;
    stopWaiting();
    if (!next)
        return;
    m_waitingFor = next;
    const QPointer<ClaudeUsageNow> self(this);
    Clock *clock = &m_clock;
    const QDateTime reset = *next;
    // Later: a reset already passed must not refresh inside this refresh.
    m_wait = m_tasks.startLater(
        [self, clock, reset](CancellationToken token) { return waitForReset(self, clock, reset, std::move(token)); });
}

void ClaudeUsageNow::stopWaiting()
{
    m_wait.cancel();
    m_wait = TaskHandle();
    m_waitingFor.reset();
}

QCoro::Task<void> ClaudeUsageNow::waitForReset(QPointer<ClaudeUsageNow> self, Clock *clock, QDateTime reset,
    CancellationToken token)
{
    // A reset that is already past gives a wait of zero instead of a negative one.
    const qint64 wait = std::max<qint64>(0, clock->now().msecsTo(reset));
    try {
        co_await guarded(self, clock->sleep(std::chrono::milliseconds(wait), token));
    } catch (...) {
        // Cancelled: a newer wait or the view leaving took over.
        co_return;
    }
    if (token.isCancelled())
        co_return;
    const QDateTime current = clock->now();
    // Never earlier than the reset itself: if the clock reads 11:59:59.998 after a sleep until
    // 12:00, the present still becomes 12:00.
    self->m_resetPassed = reset > current ? reset : current;
    // Cleared first, so that refresh() does not take this finished wait for a running one.
    self->m_waitingFor.reset();
    self->refresh();
}

void ClaudeUsageNow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Also catches up after a time hidden: if the next reset has passed meanwhile, its wait has
    // zero length and a second refresh follows.
    refresh();
}

void ClaudeUsageNow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopWaiting();
}

} // namespace quorell
