// The overview's "While you were away": its entries, what their rows do and
// the renewal of an automation from its row.
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/scheduledtasks/AutomationChanges.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

QList<ActivityAgentReply> WyrleOverviewModel::awayReplies() const
{
    return awayRepliesSince(unreadRepliesHere(), m_inputs.lastVisit, visibleThreads());
}

QList<WyrleOverviewAwayEntry> WyrleOverviewModel::awayEntries() const
{
    return quorell::awayEntries(awayReplies(), m_automationRuns);
}

WyrleOverviewAwayRow WyrleOverviewModel::awayRow(const WyrleOverviewAwayEntry &entry, const QLocale &locale,
    const QTimeZone &zone) const
{
    const QList<Thread> listed = visibleThreads();
    return quorell::awayRow(entry,
        {.now = m_now,
            .locale = locale,
            .zone = zone,
            .listedThreads = listed,
            .renewingTaskIds = m_renewingTaskIds,
            .renewFailedTaskIds = m_renewFailedTaskIds,
            .automationChangesRunning = m_deps.automationChanges.running()});
}

void WyrleOverviewModel::activateAwayEntry(const WyrleOverviewAwayEntry &entry)
{
    using Kind = WyrleOverviewAwayEntry::RunKind;
    if (const ActivityAgentReply *reply = entry.reply()) {
        for (const Thread &thread : visibleThreads()) {
            if (thread.id == reply->threadId)
                return Q_EMIT openThreadRequested(thread);
        }
        return;
    }
    const WyrleOverviewAwayEntry::Run &run = *entry.run();
    switch (run.kind) {
    case Kind::renew:
        return renew(run.run);
    case Kind::skipped:
        m_notifier.assign(m_detailTaskId, std::optional(run.run.taskId), Field::detailTaskId);
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::automationDetail, AnalyticsEntryPoint::overviewCard);
        return;
    case Kind::ran:
    case Kind::running:
    case Kind::failed:
        return openRunThread(run.run.threadId);
    }
}

void WyrleOverviewModel::closeAutomationDetail(AnalyticsEntryPoint entryPoint)
{
    if (!m_detailTaskId)
        return;
    m_notifier.assign(m_detailTaskId, std::nullopt, Field::detailTaskId);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::overview, entryPoint);
}

void WyrleOverviewModel::openRunThread(const std::optional<QString> &threadId)
{
    if (!threadId)
        return Q_EMIT openAutomationsRequested();
    for (const Thread &thread : visibleThreads()) {
        if (thread.id == *threadId)
            return Q_EMIT openThreadRequested(thread);
    }
    // Started at once, so that the navigation it begins outdates those before
    // it; leaving the page does not stop it.
    startTaskNow([this, id = *threadId](CancellationToken) { return loadRunThread(id); });
}

QCoro::Task<void> WyrleOverviewModel::loadRunThread(QString threadId)
{
    const QPointer<WyrleOverviewModel> self(this);
    QCoro::Task<bool> opening = m_deps.openUnlistedThread(std::move(threadId), m_inputs.wyrle.id);
    const bool fallBack = co_await std::move(opening);
    if (fallBack && self)
        Q_EMIT self->openAutomationsRequested();
}

void WyrleOverviewModel::renew(const AutomationRun &run)
{
    startTaskLater([self = QPointer<WyrleOverviewModel>(this), run](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->performRenewal(run);
    });
}

QCoro::Task<void> WyrleOverviewModel::performRenewal(AutomationRun run)
{
    const QString taskId = run.taskId;
    if (m_renewingTaskIds.contains(taskId))
        co_return;
    m_renewFailedTaskIds.remove(taskId);
    m_renewingTaskIds.insert(taskId);
    m_notifier.notify(Field::renewals);
    // Another screen is changing this automation: nothing to report.
    const QPointer<AutomationChanges> changes(&m_deps.automationChanges);
    if (!changes->begin(taskId)) {
        m_renewingTaskIds.remove(taskId);
        m_notifier.notify(Field::renewals);
        co_return;
    }

    // The request and the account's mark outlive the page; the mark ends
    // unless the register went first, with the account's session.
    const QPointer<WyrleOverviewModel> self(this);
    AccessibilityAnnouncer &announcer = m_deps.announcer;
    // A request that cannot even start is a failure like any other: the mark must go.
    QCoro::Task<Settled<void>> request = settled([&] { return m_deps.renewAutomation(taskId, m_deps.userId); });
    const Settled<void> outcome = co_await std::move(request);
    if (changes)
        changes->end(taskId);
    const bool renewed = !outcome.failure;
    announcer.announce(renewed ? QStringLiteral("Renewed ") + run.taskTitle
                               : QStringLiteral("Couldn't renew ") + run.taskTitle + QStringLiteral(". Try again."));
    if (!self)
        co_return;
    if (renewed) {
        // A runs load in flight would bring the row back.
        ++m_automationRunsLoads;
        QList<AutomationRun> kept = m_automationRuns;
        kept.removeIf([&](const AutomationRun &listed) { return listed.taskId == taskId; });
        m_notifier.assign(m_automationRuns, std::move(kept), Field::automationRuns);
    } else {
        m_renewFailedTaskIds.insert(taskId);
    }
    m_renewingTaskIds.remove(taskId);
    m_notifier.notify(Field::renewals);
}

} // namespace quorell
