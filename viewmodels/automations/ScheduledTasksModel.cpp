/*
 * Holds the state of the automations page and fills it from loads that may overlap. shown(),
 * reload() and toggleShowInactive() all lead to load(), which fetches, filters the reply to this
 * page's wyrle and writes the list and flags through the notifier. The rows, the content kind and
 * the footer are worked out from those members on each call. The sets of deleted and switched-off
 * ids, filled by the row actions, shape what a load fetches and keeps. The open detail's id lives
 * in the host's binding when one was given, else here.
 */
#include "viewmodels/automations/ScheduledTasksModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "viewmodels/automations/AutomationListRows.h"

#include <algorithm>
#include <utility>

namespace quorell {

ScheduledTasksModel::ScheduledTasksModel(Dependencies dependencies, QString wyrleId,
    std::optional<Binding<std::optional<QString>>> heldDetailTaskId, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_wyrleId(std::move(wyrleId))
    , m_heldDetailTaskId(std::move(heldDetailTaskId))
    , m_deleteCanceller(m_deps.analytics)
{
    // The register is shared, so a change begun outside this page also refreshes its running
    // state.
    connect(&m_deps.changes, &AutomationChanges::changed, this, [this] { m_notifier.notify(Field::running); });
}

ScheduledTasksModel::~ScheduledTasksModel()
{
    m_deleteCanceller.disappear();
}

QList<ScheduledTask> ScheduledTasksModel::rows() const
{
    return automationlist::visibleRows(m_tasks, m_showInactive, m_switchedOffIds);
}

ScheduledTasksModel::Content ScheduledTasksModel::content() const
{
    // Both early cases need an empty list: with three rows held, a reload or a failed refresh
    // keeps the table up, and the footer tells the failure.
    if (m_loading && m_tasks.isEmpty())
        return Content::progress;
    if (m_loadFailed && m_tasks.isEmpty())
        return Content::unavailable;
    return Content::table;
}

QString ScheduledTasksModel::showInactiveTitle() const
{
    return m_showInactive ? QStringLiteral("Hide Inactive") : QStringLiteral("Show Inactive");
}

QString ScheduledTasksModel::footerText() const
{
    // A failed load hides an action's error, which shows again only once m_loadFailed is false.
    if (m_loadFailed)
        return QStringLiteral("Couldn't refresh automations. Open this page again to retry.");
    if (m_actionError)
        return *m_actionError;
    return QStringLiteral("Ask an agent to \"send me a summary every Monday\" to add one.");
}

bool ScheduledTasksModel::footerIsFailure() const
{
    return m_loadFailed || m_actionError;
}

bool ScheduledTasksModel::isChanging(const QString &taskId) const
{
    return m_deps.changes.isRunning(taskId);
}

bool ScheduledTasksModel::isActive(const QString &taskId, bool rowValue) const
{
    const std::optional<ScheduledTask> task = listed(taskId);
    return task ? task->isActive : rowValue;
}

std::optional<ScheduledTask> ScheduledTasksModel::task(const QStringList &ids) const
{
    return ids.isEmpty() ? std::nullopt : listed(ids.first());
}

std::optional<ScheduledTask> ScheduledTasksModel::listed(const QString &taskId) const
{
    const auto found =
        std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const ScheduledTask &task) { return task.id == taskId; });
    return found == m_tasks.cend() ? std::nullopt : std::optional(*found);
}

QString ScheduledTasksModel::deleteMessage() const
{
    return QStringLiteral("Delete \"") + (m_deleting ? m_deleting->title : QString())
        + QStringLiteral("\"? This cannot be undone.");
}

void ScheduledTasksModel::setTasks(QList<ScheduledTask> tasks)
{
    m_notifier.assign(m_tasks, std::move(tasks), Field::tasks);
}

// --- Loading ------------------------------------------------------------------------------

void ScheduledTasksModel::shown()
{
    m_appearance.cancelAll();
    m_appearance.startLater([this](CancellationToken token) { return load(std::move(token)); });
}

void ScheduledTasksModel::hidden()
{
    m_appearance.cancelAll();
    if (!m_switchedOffIds.isEmpty()) {
        // rows() reads this set, so the visible rows can change though m_tasks does not; hence the
        // notification by hand.
        m_switchedOffIds.clear();
        m_notifier.notify(Field::tasks);
    }
    // The question goes with the page: its attempt ends as cancelled.
    m_deleteCanceller.disappear();
}

void ScheduledTasksModel::reload()
{
    // Runs in a group that hidden() does not cancel, so a reload after a change goes on off
    // screen.
    m_work.startLater([this](CancellationToken token) { return load(std::move(token)); });
}

void ScheduledTasksModel::toggleShowInactive()
{
    m_notifier.assign(m_showInactive, !m_showInactive, Field::showInactive);
    reload();
}

QCoro::Task<void> ScheduledTasksModel::load(CancellationToken token)
{
    // Each load takes the next number. If load 1 waits while load 2 starts, the counter is 2 when
    // load 1's reply arrives, so load 1 returns without touching the list or the loading flag.
    const quint64 generation = ++m_loadGeneration;
    m_notifier.assign(m_loading, true, Field::loading);
    // Without a user id no request is sent and the load ends as failed with an empty list, which
    // content() turns into unavailable.
    if (m_deps.userId.isEmpty()) {
        setTasks({});
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
    } else {
        const QPointer<ScheduledTasksModel> self(this);
        QCoro::Task<QList<ScheduledTask>> request =
            m_deps.loadScheduledTasks(m_showInactive || !m_switchedOffIds.isEmpty(), m_deps.userId, token);
        const Settled<QList<ScheduledTask>> reply = co_await guarded(self, settled(std::move(request)));
        if (generation != m_loadGeneration)
            co_return;
        if (!reply.failure) {
            QList<ScheduledTask> mine;
            if (!token.isCancelled()) {
                for (const ScheduledTask &task : *reply.value) {
                    if (task.wyrleId == m_wyrleId && !m_deletedIds.contains(task.id))
                        mine.append(task);
                }
            }
            // One switched on again, or gone, is kept in view no longer.
            m_switchedOffIds.removeIf([&mine](const QString &id) {
                // With a and b in the set and a reply where a is active and b is not, a is dropped
                // and b stays. This runs before setTasks(), because mine is moved away there and
                // rows() combines the set with the new list.
                return std::none_of(mine.cbegin(), mine.cend(),
                    [&id](const ScheduledTask &task) { return task.id == id && !task.isActive; });
            });
            setTasks(std::move(mine));
            m_notifier.assign(m_loadFailed, false, Field::loadFailed);
        } else {
            // A cancelled load is no failure: the flag goes to false and the list stays as it was.
            m_notifier.assign(m_loadFailed, !isCancellationError(reply.failure), Field::loadFailed);
        }
    }
    if (generation == m_loadGeneration)
        m_notifier.assign(m_loading, false, Field::loading);
}

// --- Selection and detail -----------------------------------------------------------------

void ScheduledTasksModel::select(std::optional<QString> taskId)
{
    m_selection = std::move(taskId);
}

std::optional<QString> ScheduledTasksModel::detailTaskId() const
{
    return m_heldDetailTaskId ? m_heldDetailTaskId->get() : m_ownDetailTaskId;
}

void ScheduledTasksModel::setDetailTaskId(std::optional<QString> taskId)
{
    if (detailTaskId() == taskId)
        return;
    if (m_heldDetailTaskId)
        m_heldDetailTaskId->set(taskId);
    else
        m_ownDetailTaskId = std::move(taskId);
    m_notifier.notify(Field::detailTaskId);
}

void ScheduledTasksModel::openDetail(const QString &taskId)
{
    setDetailTaskId(taskId);
}

void ScheduledTasksModel::closeDetail(AnalyticsEntryPoint entryPoint)
{
    setDetailTaskId(std::nullopt);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::automations, entryPoint);
}

void ScheduledTasksModel::detailDismissed()
{
    // closeDetail() clears the id, so a window dismissal that follows "Done" finds none and the
    // surface view is reported once.
    if (detailTaskId())
        closeDetail(AnalyticsEntryPoint::unknown);
}

void ScheduledTasksModel::detailShown()
{
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::automationDetail, AnalyticsEntryPoint::inlineContent);
}

void ScheduledTasksModel::detailDeleted()
{
    // With the id cleared here, a dismissal that follows finds nothing to close and reports no
    // surface view either.
    setDetailTaskId(std::nullopt);
}

} // namespace quorell
