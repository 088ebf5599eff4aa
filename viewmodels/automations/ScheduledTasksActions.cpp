/*
 * Runs the row actions: the switch, re-authorize and delete. A public method looks the automation
 * up and starts a static coroutine with a copy of the task and a QPointer to the page. The
 * coroutine clears the last action error, sends the request, finishes the analytics attempt and
 * only then checks whether the page is still there to take the result. Re-authorize and delete
 * also mark the id in the shared AutomationChanges while their request runs. A successful switch
 * or re-authorize reloads the list, while a delete takes the row out locally.
 */
#include "viewmodels/automations/ScheduledTasksModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "services/analytics/AnalyticsService.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "viewmodels/automations/AutomationListRows.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

void refuseAutomationAttempt(AnalyticsService &analytics, const FeatureAttempt &attempt)
{
    analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::notReady);
}

} // namespace

// --- The switch -----------------------------------------------------------------------------

void ScheduledTasksModel::setActive(const QString &taskId, bool isOn)
{
    const std::optional<ScheduledTask> task = listed(taskId);
    if (!task)
        return;
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::automationsToggleActive,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    // The copied task keeps its id and title usable even if a reload drops it from the list before
    // the coroutine runs.
    startTaskLater([self = QPointer(this), task = *task, isOn, attempt](CancellationToken) {
        return performSetActive(self, task, isOn, attempt);
    });
}

QCoro::Task<void> ScheduledTasksModel::performSetActive(QPointer<ScheduledTasksModel> self, ScheduledTask task,
    bool isOn, FeatureAttempt attempt)
{
    if (!self)
        co_return;
    // No optimistic change: the switch shows the stored value until the reload.
    self->m_notifier.assign(self->m_actionError, std::nullopt, Field::actionError);
    // Taken out of the page now, because after the wait the page may be gone and the attempt still
    // has to be finished.
    AnalyticsService &analytics = self->m_deps.analytics;
    const QString userId = self->m_deps.userId;
    QCoro::Task<Settled<void>> request = settled([&] { return self->m_deps.setActive(task.id, isOn, userId); });
    const Settled<void> outcome = co_await std::move(request);
    analytics.finishFeatureAttempt(attempt, outcome.failure);
    if (!self)
        co_return;
    if (outcome.failure) {
        self->m_notifier.assign(self->m_actionError, automationlist::switchFailureText(task.title, isOn),
            Field::actionError);
        co_return;
    }
    // Must come before the reload, since load() asks for inactive automations when this set is not
    // empty. With Show Inactive off and this id just added, the load still fetches the automation
    // and rows() can keep it in view.
    if (!isOn)
        self->m_switchedOffIds.insert(task.id);
    self->reload();
}

// --- Re-authorize -----------------------------------------------------------------------------

void ScheduledTasksModel::reauthorize(const QString &taskId)
{
    const std::optional<ScheduledTask> task = listed(taskId);
    if (!task)
        return;
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::automationsReauthorize,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    startTaskLater([self = QPointer(this), task = *task, attempt](CancellationToken) {
        return performReauthorize(self, task, attempt);
    });
}

QCoro::Task<void> ScheduledTasksModel::performReauthorize(QPointer<ScheduledTasksModel> self, ScheduledTask task,
    FeatureAttempt attempt)
{
    if (!self)
        co_return;
    self->m_notifier.assign(self->m_actionError, std::nullopt, Field::actionError);
    AnalyticsService &analytics = self->m_deps.analytics;
    // The account's register: it goes with the session, which may end first.
    const QPointer<AutomationChanges> changes(&self->m_deps.changes);
    // On false this call did not take the mark, so it leaves without end(), which belongs to the
    // change that did.
    if (!changes->begin(task.id)) {
        refuseAutomationAttempt(analytics, attempt);
        co_return;
    }
    const QString userId = self->m_deps.userId;
    // The mark must go whatever happens to the page meanwhile.
    QCoro::Task<Settled<void>> request = settled([&] { return self->m_deps.reauthorize(task.id, userId); });
    const Settled<void> outcome = co_await std::move(request);
    // Done before the check of the page, since a mark left behind would keep the automation
    // counted as changing.
    if (changes)
        changes->end(task.id);
    analytics.finishFeatureAttempt(attempt, outcome.failure);
    if (!self)
        co_return;
    if (outcome.failure)
        self->m_notifier.assign(self->m_actionError, automationlist::reauthorizeFailureText(task.title),
            Field::actionError);
    else
        self->reload();
}

// --- Delete -----------------------------------------------------------------------------------

void ScheduledTasksModel::beginDelete(const QString &taskId, AnalyticsEntryPoint entryPoint)
{
    const std::optional<ScheduledTask> task = listed(taskId);
    if (!task)
        return;
    setDeleting(task, m_deps.analytics.startFeatureAttempt(FeatureAction::automationsDelete, entryPoint, std::nullopt));
}

void ScheduledTasksModel::deleteSelection()
{
    // A load that drops the selected automation does not clear the selection, so the id is checked
    // against the list.
    if (m_selection && listed(*m_selection))
        beginDelete(*m_selection, AnalyticsEntryPoint::menuCommand);
}

void ScheduledTasksModel::confirmDelete()
{
    if (!m_deleting)
        return;
    // Both values are copied for the coroutine, because closing the question empties the members.
    // Confirming has to come before the close: after deleteQuestionClosed() m_deleting is empty
    // and this method returns at once.
    const std::optional<FeatureAttempt> attempt = m_deleteAttempt;
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    startTaskLater([self = QPointer(this), task = *m_deleting, attempt](CancellationToken) {
        return performDelete(self, task, attempt);
    });
}

void ScheduledTasksModel::deleteQuestionClosed()
{
    setDeleting(std::nullopt, std::nullopt);
}

void ScheduledTasksModel::setDeleting(std::optional<ScheduledTask> task, std::optional<FeatureAttempt> attempt)
{
    // The attempt is in place before the deleting field is announced, so a listener that reads
    // both sees a matching pair.
    m_deleteAttempt = std::move(attempt);
    m_deleteCanceller.watch(m_deleteAttempt);
    m_notifier.assign(m_deleting, std::move(task), Field::deleting);
}

QCoro::Task<void> ScheduledTasksModel::performDelete(QPointer<ScheduledTasksModel> self, ScheduledTask task,
    std::optional<FeatureAttempt> attempt)
{
    if (!self)
        co_return;
    self->m_notifier.assign(self->m_actionError, std::nullopt, Field::actionError);
    AnalyticsService &analytics = self->m_deps.analytics;
    // The account's register: it goes with the session, which may end first.
    const QPointer<AutomationChanges> changes(&self->m_deps.changes);
    if (!changes->begin(task.id)) {
        if (attempt)
            refuseAutomationAttempt(analytics, *attempt);
        co_return;
    }
    const QString userId = self->m_deps.userId;
    QCoro::Task<Settled<void>> request = settled([&] { return self->m_deps.deleteTask(task.id, userId); });
    const Settled<void> outcome = co_await std::move(request);
    if (changes)
        changes->end(task.id);
    if (attempt)
        analytics.finishFeatureAttempt(*attempt, outcome.failure);
    if (!self)
        co_return;
    if (outcome.failure) {
        self->m_notifier.assign(self->m_actionError, automationlist::deleteFailureText(task.title), Field::actionError);
        co_return;
    }
    // load() skips the ids in this set. If a load was sent while a, b and c existed and its reply
    // comes after b was deleted here, b is filtered out and does not reappear.
    self->m_deletedIds.insert(task.id);
    QList<ScheduledTask> kept = self->m_tasks;
    kept.removeIf([&](const ScheduledTask &listed) { return listed.id == task.id; });
    self->setTasks(std::move(kept));
}

} // namespace quorell
