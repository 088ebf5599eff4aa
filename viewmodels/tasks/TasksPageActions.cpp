#include "viewmodels/tasks/TasksPageModel.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/MentionAnswering.h"
#include "viewmodels/tasks/NewTaskTitle.h"
#include "viewmodels/tasks/TaskAnnouncements.h"

#include <algorithm>

// Each action starts its work on the next turn of the event loop and returns
// at once; the work holds the task as it was when the user acted, checks the
// page after every await and speaks one confirmation when the list reports
// the change. A failed or refused change says nothing: the list's error
// message tells it.

namespace quorell {

namespace {

using TaskActionPage = QPointer<TasksPageModel>;

void taskActionSpeak(const TaskActionPage &page, const QString &text)
{
    if (page)
        page->announcer().announce(text);
}

bool taskActionIsSaving(const TasksPageModel &page, const TaskItem &task)
{
    return page.viewModel().savingTaskIds().contains(task.id);
}

QCoro::Task<void> taskActionMarkDone(TaskActionPage page, TaskItem task, CancellationToken token)
{
    if (!page || taskActionIsSaving(*page, task))
        co_return;
    const QString done = QStringLiteral("done");
    const bool changed = co_await guarded(page, page->viewModel().setStatus(task, done, token));
    if (changed)
        taskActionSpeak(page, taskannouncement::markedDone(task));
}

QCoro::Task<void> taskActionReopen(TaskActionPage page, TaskItem task, CancellationToken token)
{
    if (!page || taskActionIsSaving(*page, task))
        co_return;
    const bool changed = co_await guarded(page, page->viewModel().reopen(task, token));
    if (changed)
        taskActionSpeak(page, taskannouncement::reopened(task));
}

QCoro::Task<void> taskActionClose(TaskActionPage page, TaskItem task, CancellationToken token)
{
    if (!page)
        co_return;
    const bool changed = co_await guarded(page, page->viewModel().close(task, token));
    if (changed)
        taskActionSpeak(page, taskannouncement::closed(task));
}

QCoro::Task<void> taskActionMove(TaskActionPage page, TaskItem task, BoardColumn target, CancellationToken token)
{
    if (!page)
        co_return;
    bool changed = false;
    if (!target.isDone()) {
        const TaskStage stage = *target.taskStage();
        changed = co_await guarded(page, page->viewModel().move(task, stage, token));
    } else if (!taskActionIsSaving(*page, task)) {
        const QString done = QStringLiteral("done");
        changed = co_await guarded(page, page->viewModel().setStatus(task, done, token));
    }
    if (!changed)
        co_return;
    // Told only once the list shows the task where it was asked to go.
    const QList<TaskItem> &listed = page->viewModel().tasks();
    const auto now = std::find_if(
        listed.begin(), listed.end(), [&task](const TaskItem &item) { return item.id == task.id; });
    if (now != listed.end() && BoardColumn(*now) == target)
        taskActionSpeak(page, taskannouncement::moved(task, target));
}

QCoro::Task<void> taskActionPin(TaskActionPage page, TaskItem task, TaskPinPeriod period, std::optional<FeatureAttempt> attempt,
    CancellationToken token)
{
    if (!page)
        co_return;
    AnalyticsService &analytics = page->analytics();
    if (taskActionIsSaving(*page, task)) {
        if (attempt)
            analytics.finishFeatureAttempt(
                attempt->id, attempt->action, FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        co_return;
    }
    const bool pinned = co_await guarded(page, page->viewModel().pin(task, period, token));
    if (attempt)
        analytics.finishFeatureAttempt(attempt->id, attempt->action,
            pinned ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
            pinned ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    if (pinned)
        taskActionSpeak(page, taskannouncement::pinned(task, period));
}

QCoro::Task<void> taskActionUnpin(TaskActionPage page, TaskItem task, CancellationToken token)
{
    if (!page)
        co_return;
    const bool changed = co_await guarded(page, page->viewModel().unpin(task, token));
    if (changed)
        taskActionSpeak(page, taskannouncement::unpinned(task));
}

QCoro::Task<void> taskActionReview(TaskActionPage page, QList<TaskItem> waiting, TaskPinReviewAction action,
    CancellationToken token)
{
    if (!page)
        co_return;
    QSet<QString> asked;
    for (const TaskItem &task : waiting)
        asked.insert(task.id);
    const QSet<QString> reviewed = co_await guarded(page, page->viewModel().reviewPinnedTasks(waiting, action, token));
    const qsizetype count = std::count_if(
        asked.begin(), asked.end(), [&reviewed](const QString &id) { return reviewed.contains(id); });
    if (count > 0)
        taskActionSpeak(page, taskannouncement::reviewed(action, count));
}

QCoro::Task<void> taskActionHandOff(TaskActionPage page, TaskItem task, Role agent, CancellationToken token)
{
    if (!page)
        co_return;
    const TasksViewModel::DoItOutcome outcome = co_await guarded(page, page->viewModel().doIt(task, agent, token));
    if (outcome == TasksViewModel::DoItOutcome::leadSet)
        taskActionSpeak(page, taskannouncement::leads(agent.name, task));
    else if (outcome == TasksViewModel::DoItOutcome::started)
        taskActionSpeak(page, taskannouncement::isOn(agent.name, task));
}

QCoro::Task<void> taskActionChangeLead(TaskActionPage page, TaskItem task, Role agent, CancellationToken token)
{
    if (!page)
        co_return;
    const bool changed = co_await guarded(page, page->viewModel().setLead(task, agent, token));
    if (changed)
        taskActionSpeak(page, taskannouncement::leads(agent.name, task));
}

QCoro::Task<void> taskActionRetryLeads(TaskActionPage page, CancellationToken token)
{
    if (page)
        co_await guarded(page, page->viewModel().loadLeadAgents(false, token));
}

QCoro::Task<void> taskActionTalk(TaskActionPage page, TaskItem task, QUuid request, CancellationToken token)
{
    if (!page)
        co_return;
    const std::optional<Thread> thread = co_await guarded(page, page->viewModel().talkThrough(task, token));
    // Only the latest request opens its thread; a newer one, a new
    // selection or the page hiding took the token away.
    if (!thread || page->pendingTalk() != request)
        co_return;
    page->setPendingTalk(std::nullopt);
    if (page->inputs().onOpenThread)
        page->inputs().onOpenThread(*thread);
}

QCoro::Task<void> taskActionAdd(TaskActionPage page, QString typed, std::optional<FeatureAttempt> attempt,
    CancellationToken token)
{
    if (!page)
        co_return;
    AnalyticsService &analytics = page->analytics();
    if (page->viewModel().isAdding()) {
        if (attempt)
            analytics.finishFeatureAttempt(
                attempt->id, attempt->action, FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
        co_return;
    }
    const std::optional<QString> added = co_await guarded(page, page->viewModel().addTask(typed, token));
    if (attempt)
        analytics.finishFeatureAttempt(attempt->id, attempt->action,
            added ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
            added ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    if (!added)
        co_return;
    page->markAdded(*added);
    taskActionSpeak(page, taskannouncement::added(typed));
    // What the user typed since stays in the field.
    if (page->newTaskTitle() == typed)
        page->setNewTaskTitle(QString());
}

QCoro::Task<void> taskActionAnswerTaskMention(TaskActionPage page, TaskMention mention, bool mine)
{
    if (page)
        co_await guarded(page,
            mentionanswering::answer(page->taskMentions(), page->viewModel(), page->bus(), std::move(mention), mine));
}

QCoro::Task<void> taskActionAnswerSlackMention(TaskActionPage page, SlackMention mention, bool mine)
{
    if (page)
        co_await guarded(page,
            mentionanswering::answer(page->slackMentions(), page->viewModel(), page->bus(), std::move(mention), mine));
}

QCoro::Task<void> taskActionCheckSlack(TaskActionPage page)
{
    if (page)
        co_await guarded(page, page->slackMentions().refresh());
}

QCoro::Task<void> taskActionCheckApps(TaskActionPage page)
{
    if (page)
        co_await guarded(page, page->taskMentions().refresh());
}

} // namespace

void TasksPageModel::tick(bool checked, const TaskItem &task)
{
    if (checked)
        markDone(task);
    else
        reopen(task);
}

void TasksPageModel::markDone(const TaskItem &task)
{
    m_work.startLater([page = TaskActionPage(this), task](CancellationToken token) {
        return taskActionMarkDone(page, task, std::move(token));
    });
}

void TasksPageModel::reopen(const TaskItem &task)
{
    m_work.startLater([page = TaskActionPage(this), task](CancellationToken token) {
        return taskActionReopen(page, task, std::move(token));
    });
}

void TasksPageModel::closeTask(const TaskItem &task)
{
    m_work.startLater([page = TaskActionPage(this), task](CancellationToken token) {
        return taskActionClose(page, task, std::move(token));
    });
}

void TasksPageModel::move(const TaskItem &task, const BoardColumn &column)
{
    if (BoardColumn(task) == column)
        return;
    m_work.startLater([page = TaskActionPage(this), task, column](CancellationToken token) {
        return taskActionMove(page, task, column, std::move(token));
    });
}

bool TasksPageModel::dropTask(const QString &taskId, const BoardColumn &column)
{
    const QList<TaskItem> &listed = m_viewModel->tasks();
    const auto dropped = std::find_if(
        listed.begin(), listed.end(), [&taskId](const TaskItem &task) { return task.id == taskId; });
    if (taskId.isEmpty() || dropped == listed.end())
        return false;
    move(*dropped, column);
    return true;
}

void TasksPageModel::pin(const TaskItem &task, TaskPinPeriod period, AnalyticsEntryPoint entryPoint)
{
    if (task.status == QStringLiteral("done") || task.status == QStringLiteral("closed"))
        return;
    const TaskPinClassification already
        = period == TaskPinPeriod::today ? TaskPinClassification::today : TaskPinClassification::week;
    if (m_viewModel->pinClassification(task) == already)
        return;
    std::optional<FeatureAttempt> attempt;
    if (period == TaskPinPeriod::today)
        attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::tasksPinToday, entryPoint, std::nullopt);
    m_work.startLater([page = TaskActionPage(this), task, period, attempt](CancellationToken token) {
        return taskActionPin(page, task, period, attempt, std::move(token));
    });
}

void TasksPageModel::unpin(const TaskItem &task)
{
    m_work.startLater([page = TaskActionPage(this), task](CancellationToken token) {
        return taskActionUnpin(page, task, std::move(token));
    });
}

void TasksPageModel::review(const QList<TaskItem> &tasks, TaskPinReviewAction action)
{
    // Only pins still up for review are sent: a "Clear" over a list that
    // also holds an active pin must leave that pin alone.
    QList<TaskItem> waiting;
    for (const TaskItem &task : tasks)
        if (m_viewModel->pinClassification(task) == TaskPinClassification::review)
            waiting.append(task);
    if (waiting.isEmpty())
        return;
    m_work.startLater([page = TaskActionPage(this), waiting, action](CancellationToken token) {
        return taskActionReview(page, waiting, action, std::move(token));
    });
}

void TasksPageModel::handTaskToAgent(const TaskItem &task, const Role &agent)
{
    m_work.startLater([page = TaskActionPage(this), task, agent](CancellationToken token) {
        return taskActionHandOff(page, task, agent, std::move(token));
    });
}

void TasksPageModel::changeTaskLead(const TaskItem &task, const Role &agent)
{
    m_work.startLater([page = TaskActionPage(this), task, agent](CancellationToken token) {
        return taskActionChangeLead(page, task, agent, std::move(token));
    });
}

void TasksPageModel::retryLeadChoices()
{
    m_work.startLater([page = TaskActionPage(this)](CancellationToken token) { return taskActionRetryLeads(page, std::move(token)); });
}

void TasksPageModel::talk(const TaskItem &task)
{
    const QUuid request = QUuid::createUuid();
    setPendingTalk(request);
    m_work.startLater([page = TaskActionPage(this), task, request](CancellationToken token) {
        return taskActionTalk(page, task, request, std::move(token));
    });
}

void TasksPageModel::selectTask(const TaskItem &task)
{
    setSelectedTaskId(task.id);
}

void TasksPageModel::closeDetail()
{
    setSelectedTaskId(std::nullopt);
}

void TasksPageModel::toggleDone()
{
    setShowsDone(!m_showsDone);
}

void TasksPageModel::filterByLabel(const std::optional<QString> &label)
{
    if (m_viewModel->labelFilter() == label)
        return;
    m_viewModel->setLabelFilter(label);
    m_deps.announcer.announce(taskannouncement::labelFilter(label));
}

void TasksPageModel::submitNewTask()
{
    const QString typed = m_newTaskTitle;
    std::optional<FeatureAttempt> attempt;
    if (!normalizedTaskTitle(typed).isEmpty())
        attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::tasksCreate, m_newTaskEntryPoint, std::nullopt);
    setNewTaskEntryPoint(AnalyticsEntryPoint::inlineContent);
    m_work.startLater([page = TaskActionPage(this), typed, attempt](CancellationToken token) {
        return taskActionAdd(page, typed, attempt, std::move(token));
    });
}

void TasksPageModel::answerMention(bool mine, const TaskMention &mention)
{
    m_work.startLater([page = TaskActionPage(this), mention, mine](CancellationToken) {
        return taskActionAnswerTaskMention(page, mention, mine);
    });
}

void TasksPageModel::answerMention(bool mine, const SlackMention &mention)
{
    m_work.startLater([page = TaskActionPage(this), mention, mine](CancellationToken) {
        return taskActionAnswerSlackMention(page, mention, mine);
    });
}

void TasksPageModel::checkSlackMentions()
{
    m_work.startLater([page = TaskActionPage(this)](CancellationToken) { return taskActionCheckSlack(page); });
}

void TasksPageModel::checkTaskMentions()
{
    m_work.startLater([page = TaskActionPage(this)](CancellationToken) { return taskActionCheckApps(page); });
}

} // namespace quorell
