/*
 * Turns a person's choices about tasks and mentions into queued work on the list and the mention
 * stores. An action such as markDone copies the task and the dependencies into a lambda for
 * m_work; a free coroutine then awaits the list and, when the change went through, announces it.
 * The coroutines hold the actions through a QPointer, so they can tell that the page has gone.
 * Menu commands and the callbacks built for a task's lead end in the same action methods. A talk
 * also keeps a request id in m_pendingTalk, which decides whether its thread may still open.
 */
#include "viewmodels/tasks/TasksPageActions.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/MentionAnswering.h"
#include "viewmodels/tasks/TaskAnnouncements.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <memory>
#include <utility>

// Each piece of work checks the actions after every await before it speaks.

namespace quorell {

namespace {

using TaskActionsRef = QPointer<TasksPageActions>;
using TaskActionDeps = TasksPageActions::Dependencies;

// The copied dependencies hold references, so the copy does not keep the announcer alive. Testing
// actions first is what guards its use.
void taskActionSpeak(const TaskActionsRef &actions, const TaskActionDeps &deps, const QString &text)
{
    if (actions)
        deps.announcer.announce(text);
}

// Asks the list as it stands now; the task passed in gives only its id.
bool taskActionIsSaving(const TaskActionDeps &deps, const TaskItem &task)
{
    return deps.list.savingTaskIds().contains(task.id);
}

// A request made while the list is still saving this task is dropped without a word.
QCoro::Task<void> taskActionMarkDone(TaskActionsRef actions, TaskActionDeps deps, TaskItem task,
    CancellationToken token)
{
    // The order matters: the saving check reads the list through a reference, so it may run only
    // after actions is known to be there.
    if (!actions || taskActionIsSaving(deps, task))
        co_return;
    const QString done = QStringLiteral("done");
    const bool changed = co_await guarded(actions, deps.list.setStatus(task, done, token));
    if (changed)
        taskActionSpeak(actions, deps, taskannouncement::markedDone(task));
}

// Has the same gate as marking done, so ticking and unticking quickly does not send a second
// change while the first is being saved.
QCoro::Task<void> taskActionReopen(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, CancellationToken token)
{
    if (!actions || taskActionIsSaving(deps, task))
        co_return;
    const bool changed = co_await guarded(actions, deps.list.reopen(task, token));
    if (changed)
        taskActionSpeak(actions, deps, taskannouncement::reopened(task));
}

// The request goes to the list without a saving check here, so the list's answer alone decides
// whether the closing is announced.
QCoro::Task<void> taskActionClose(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, CancellationToken token)
{
    if (!actions)
        co_return;
    const bool changed = co_await guarded(actions, deps.list.close(task, token));
    if (changed)
        taskActionSpeak(actions, deps, taskannouncement::closed(task));
}

// A move takes one of two routes: the done column is a change of status, and a column with a stage
// is a move to that stage.
QCoro::Task<void> taskActionMove(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, BoardColumn target,
    CancellationToken token)
{
    if (!actions)
        co_return;
    bool changed = false;
    if (!target.isDone()) {
        // Taken without a test, so it rests on the rule that a column which is not done has a
        // stage.
        const TaskStage stage = *target.taskStage();
        changed = co_await guarded(actions, deps.list.move(task, stage, token));
    } else if (!taskActionIsSaving(deps, task)) {
        // If the task is being saved, this branch is skipped, changed stays false and the move
        // ends in silence.
        const QString done = QStringLiteral("done");
        changed = co_await guarded(actions, deps.list.setStatus(task, done, token));
    }
    if (!changed)
        co_return;
    // Told only once the list shows the task where it was asked to go.
    const QList<TaskItem> &listed = deps.list.tasks();
    // Looked up again by id, because the task held here is the copy from before the move and would
    // still name its old column.
    const auto now =
        std::find_if(listed.begin(), listed.end(), [&task](const TaskItem &item) { return item.id == task.id; });
    // If a reload has meanwhile put the task in another column or taken it off the list, the
    // announcement would be untrue, so it is left out.
    if (now != listed.end() && BoardColumn(*now) == target)
        taskActionSpeak(actions, deps, taskannouncement::moved(task, target));
}

// The attempt is present for pins to today and empty for the week. Past the check of actions, a
// refused pin closes it here, and so does any answer from the list.
QCoro::Task<void> taskActionPin(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, TaskPinPeriod period,
    std::optional<FeatureAttempt> attempt, CancellationToken token)
{
    if (!actions)
        co_return;
    AnalyticsService &analytics = deps.analytics;
    // A pin refused because of a running save is reported as a failure that was not ready, which
    // keeps it apart from a pin the list turned down.
    if (taskActionIsSaving(deps, task)) {
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        co_return;
    }
    const bool pinned = co_await guarded(actions, deps.list.pin(task, period, token));
    // The outcome is reported for a failed pin as well, whereas the announcement below needs
    // success. A success carries no failure category.
    if (attempt)
        analytics.finishFeatureAttempt(attempt->id, attempt->action,
            pinned ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
            pinned ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    if (pinned)
        taskActionSpeak(actions, deps, taskannouncement::pinned(task, period));
}

QCoro::Task<void> taskActionUnpin(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, CancellationToken token)
{
    if (!actions)
        co_return;
    const bool changed = co_await guarded(actions, deps.list.unpin(task, token));
    if (changed)
        taskActionSpeak(actions, deps, taskannouncement::unpinned(task));
}

// Counts what to announce from the tasks asked about, not from the size of the answer.
QCoro::Task<void> taskActionReview(TaskActionsRef actions, TaskActionDeps deps, QList<TaskItem> waiting,
    TaskPinReviewAction action, CancellationToken token)
{
    if (!actions)
        co_return;
    // A set counts a task that appears twice once. If a and b were asked about and the list
    // answers b and c, the count is 1, because c was not part of the request.
    QSet<QString> asked;
    for (const TaskItem &task : waiting)
        asked.insert(task.id);
    const QSet<QString> reviewed = co_await guarded(actions, deps.list.reviewPinnedTasks(waiting, action, token));
    const qsizetype count =
        std::count_if(asked.begin(), asked.end(), [&reviewed](const QString &id) { return reviewed.contains(id); });
    if (count > 0)
        taskActionSpeak(actions, deps, taskannouncement::reviewed(action, count));
}

// One hand-off can end in two ways worth telling: the agent became the lead, or the agent started
// work. Each has its own words, and another outcome stays silent.
QCoro::Task<void> taskActionHandOff(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, Role agent,
    CancellationToken token)
{
    if (!actions)
        co_return;
    const TasksViewModel::DoItOutcome outcome = co_await guarded(actions, deps.list.doIt(task, agent, token));
    if (outcome == TasksViewModel::DoItOutcome::leadSet)
        taskActionSpeak(actions, deps, taskannouncement::leads(agent.name, task));
    else if (outcome == TasksViewModel::DoItOutcome::started)
        taskActionSpeak(actions, deps, taskannouncement::isOn(agent.name, task));
}

QCoro::Task<void> taskActionChangeLead(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, Role agent,
    CancellationToken token)
{
    if (!actions)
        co_return;
    const bool changed = co_await guarded(actions, deps.list.setLead(task, agent, token));
    if (changed)
        taskActionSpeak(actions, deps, taskannouncement::leads(agent.name, task));
}

// False leaves out the wyrles whose agents are already loaded, so a retry asks for the missing
// ones.
QCoro::Task<void> taskActionRetryLeads(TaskActionsRef actions, TaskActionDeps deps, CancellationToken token)
{
    if (actions)
        co_await guarded(actions, deps.list.loadLeadAgents(false, token));
}

QCoro::Task<void> taskActionTalk(TaskActionsRef actions, TaskActionDeps deps, TaskItem task, QUuid request,
    CancellationToken token)
{
    if (!actions)
        co_return;
    const std::optional<Thread> thread = co_await guarded(actions, deps.list.talkThrough(task, token));
    // Only the latest request opens its thread; a newer one, a new
    // selection or the page hiding took the token away.
    if (!thread || actions->pendingTalk() != request)
        co_return;
    // Cleared before the callback, so a new talk begun from inside onOpenThread keeps its own
    // request.
    actions->setPendingTalk(std::nullopt);
    if (deps.onOpenThread)
        deps.onOpenThread(*thread);
}

QCoro::Task<void> taskActionAnswerTaskMention(TaskActionsRef actions, TaskActionDeps deps, TaskMention mention,
    bool mine)
{
    if (actions)
        co_await guarded(actions,
            mentionanswering::answer(deps.taskMentions, deps.list, deps.bus, std::move(mention), mine));
}

QCoro::Task<void> taskActionAnswerSlackMention(TaskActionsRef actions, TaskActionDeps deps, SlackMention mention,
    bool mine)
{
    if (actions)
        co_await guarded(actions,
            mentionanswering::answer(deps.slackMentions, deps.list, deps.bus, std::move(mention), mine));
}

QCoro::Task<void> taskActionCheckSlack(TaskActionsRef actions, TaskActionDeps deps)
{
    if (actions)
        co_await guarded(actions, deps.slackMentions.refresh());
}

QCoro::Task<void> taskActionCheckApps(TaskActionsRef actions, TaskActionDeps deps)
{
    if (actions)
        co_await guarded(actions, deps.taskMentions.refresh());
}

} // namespace

TasksPageActions::TasksPageActions(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

TasksPageActions::~TasksPageActions() = default;

void TasksPageActions::tick(bool checked, const TaskItem &task)
{
    if (checked)
        markDone(task);
    else
        reopen(task);
}

void TasksPageActions::markDone(const TaskItem &task)
{
    // The task is copied because the caller's reference may point into the list, which can change
    // before the queued work runs. The other actions below capture theirs for the same reason.
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task](CancellationToken token) {
        return taskActionMarkDone(actions, deps, task, std::move(token));
    });
}

void TasksPageActions::reopen(const TaskItem &task)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task](CancellationToken token) {
        return taskActionReopen(actions, deps, task, std::move(token));
    });
}

void TasksPageActions::closeTask(const TaskItem &task)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task](CancellationToken token) {
        return taskActionClose(actions, deps, task, std::move(token));
    });
}

void TasksPageActions::move(const TaskItem &task, const BoardColumn &column)
{
    // Dropping a card on the column it came from sends nothing and announces nothing.
    if (BoardColumn(task) == column)
        return;
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task, column](CancellationToken token) {
        return taskActionMove(actions, deps, task, column, std::move(token));
    });
}

// Finds the task in the current list, since a drag carries just the id and the task may have left
// the list on the way.
bool TasksPageActions::dropTask(const QString &taskId, const BoardColumn &column)
{
    const QList<TaskItem> &listed = m_deps.list.tasks();
    const auto dropped =
        std::find_if(listed.begin(), listed.end(), [&taskId](const TaskItem &task) { return task.id == taskId; });
    // An empty id is refused before it could match anything.
    if (taskId.isEmpty() || dropped == listed.end())
        return false;
    move(*dropped, column);
    // True means the task was found, not that it moved: a drop on its own column also ends here,
    // although move did nothing.
    return true;
}

void TasksPageActions::pin(const TaskItem &task, TaskPinPeriod period, AnalyticsEntryPoint entryPoint)
{
    if (task.status == QStringLiteral("done") || task.status == QStringLiteral("closed"))
        return;
    // Today maps to today and the other period to week, so the wish can be compared with the
    // present pin.
    const TaskPinClassification already =
        period == TaskPinPeriod::today ? TaskPinClassification::today : TaskPinClassification::week;
    // Pinning to today a task already pinned to today stops here, while going from today to the
    // week passes.
    if (m_deps.list.pinClassification(task) == already)
        return;
    std::optional<FeatureAttempt> attempt;
    // Started after the early returns, so a pin they refuse leaves no attempt open. It also starts
    // before the work is queued, so the wait in the queue falls within the attempt.
    if (period == TaskPinPeriod::today)
        attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::tasksPinToday, entryPoint, std::nullopt);
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task, period, attempt](CancellationToken token) {
        return taskActionPin(actions, deps, task, period, attempt, std::move(token));
    });
}

void TasksPageActions::unpin(const TaskItem &task)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task](CancellationToken token) {
        return taskActionUnpin(actions, deps, task, std::move(token));
    });
}

void TasksPageActions::review(const QList<TaskItem> &tasks, TaskPinReviewAction action)
{
    // Only pins still up for review are sent: a "Clear" over a list that
    // also holds an active pin must leave that pin alone.
    QList<TaskItem> waiting;
    // Of one task pinned for today and two up for review, the two are sent. The list is asked for
    // each task's present standing, so a pin renewed since the button was drawn is left out.
    for (const TaskItem &task : tasks)
        if (m_deps.list.pinClassification(task) == TaskPinClassification::review)
            waiting.append(task);
    if (waiting.isEmpty())
        return;
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, waiting, action](CancellationToken token) {
        return taskActionReview(actions, deps, waiting, action, std::move(token));
    });
}

void TasksPageActions::handTaskToAgent(const TaskItem &task, const Role &agent)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task, agent](CancellationToken token) {
        return taskActionHandOff(actions, deps, task, agent, std::move(token));
    });
}

void TasksPageActions::changeTaskLead(const TaskItem &task, const Role &agent)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task, agent](CancellationToken token) {
        return taskActionChangeLead(actions, deps, task, agent, std::move(token));
    });
}

void TasksPageActions::retryLeadChoices()
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps](CancellationToken token) {
        return taskActionRetryLeads(actions, deps, std::move(token));
    });
}

// The token here is the id of a talk request, not a cancellation token. None means that no talk
// may open its thread.
void TasksPageActions::setPendingTalk(std::optional<QUuid> token)
{
    m_notifier.assign(m_pendingTalk, token, Field::pendingTalk);
}

// Each call makes a fresh id, which replaces the pending one without cancelling the earlier work.
// If A is pending and B is asked for, A finds B's id when it lands and opens nothing.
void TasksPageActions::talk(const TaskItem &task)
{
    const QUuid request = QUuid::createUuid();
    // Set before the work is queued, because the coroutine compares its own id with this value
    // when the thread arrives.
    setPendingTalk(request);
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, task, request](CancellationToken token) {
        return taskActionTalk(actions, deps, task, request, std::move(token));
    });
}

void TasksPageActions::answerMention(bool mine, const TaskMention &mention)
{
    // The group's token is not handed on, so a cancel does not reach the answering of the mention
    // through it. The mention checks below leave it out as well.
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, mention, mine](CancellationToken) {
        return taskActionAnswerTaskMention(actions, deps, mention, mine);
    });
}

void TasksPageActions::answerMention(bool mine, const SlackMention &mention)
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps, mention, mine](CancellationToken) {
        return taskActionAnswerSlackMention(actions, deps, mention, mine);
    });
}

void TasksPageActions::checkSlackMentions()
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps](CancellationToken) {
        return taskActionCheckSlack(actions, deps);
    });
}

void TasksPageActions::checkTaskMentions()
{
    m_work.startLater([actions = TaskActionsRef(this), deps = m_deps](CancellationToken) {
        return taskActionCheckApps(actions, deps);
    });
}

// Builds the menu from the present pin and dates. performTaskCommand uses the same result as its
// gate, so an action missing here cannot be run there.
QList<TaskCommandAction> TasksPageActions::availableTaskCommands(const TaskItem &task) const
{
    using A = TaskCommandAction;
    if (task.isDone())
        return {};
    QList<A> actions;
    // Each case offers the ways out of the present state and not the state itself: a task pinned
    // for today gets the week and unpin. A pin up for review gets keep or clear instead.
    switch (m_deps.list.pinClassification(task)) {
    case TaskPinClassification::today:
        actions = {A::pinWeek, A::unpin};
        break;
    case TaskPinClassification::week:
        actions = {A::pinToday, A::unpin};
        break;
    case TaskPinClassification::review:
        actions = {A::keepToday, A::notToday};
        break;
    case TaskPinClassification::none:
        actions = {A::pinToday, A::pinWeek};
        break;
    }
    // Follows the pin actions, because the order of this list is the order of the menu.
    actions += dueActions(task.payload.dueDate.has_value(), task.reminder.has_value(), false);
    return actions;
}

void TasksPageActions::performTaskCommand(const QString &taskId, TaskCommandAction action)
{
    // Copied out of the list, so the steps below do not hold on to an element that a change of the
    // list could remove.
    std::optional<TaskItem> task;
    for (const TaskItem &listed : m_deps.list.tasks()) {
        if (listed.id == taskId) {
            task = listed;
            break;
        }
    }
    // The offer is worked out afresh. If a menu still shows "pin to today" and the task has since
    // been pinned to today, the offer is now week and unpin, and the command is dropped.
    if (!task || !availableTaskCommands(*task).contains(action))
        return;
    using A = TaskCommandAction;
    switch (action) {
    case A::pinToday:
        pin(*task, TaskPinPeriod::today, AnalyticsEntryPoint::menuCommand);
        break;
    case A::pinWeek:
        pin(*task, TaskPinPeriod::week, AnalyticsEntryPoint::menuCommand);
        break;
    case A::unpin:
        unpin(*task);
        break;
    case A::keepToday:
        // The task passes the filter in review, as keep and clear are offered just for pins up for
        // review.
        review({*task}, TaskPinReviewAction::keep);
        break;
    case A::notToday:
        review({*task}, TaskPinReviewAction::clear);
        break;
    case A::setDueDate:
        m_deps.list.requestDueSheet(task->id);
        break;
    case A::remindAtDue:
    case A::removeReminder: {
        // Setting and removing share one call: a preset sets the reminder and none removes it. The
        // same value later picks the words to announce.
        const std::optional<TaskReminderPreset> preset =
            action == A::remindAtDue ? std::optional(TaskReminderPreset::atDue) : std::nullopt;
        m_work.startNow([this, task = *task, preset](CancellationToken token) -> QCoro::Task<void> {
            const QPointer<TasksPageActions> self(this);
            const bool changed = co_await guarded(self, m_deps.list.setReminder(task, preset, std::nullopt, token));
            if (changed)
                announceForAccessibility(m_deps.announcer,
                    preset ? QStringLiteral("Reminder set") : QStringLiteral("Reminder removed"));
        });
        break;
    }
    }
}

// Gathers what the page shows about a task's lead, together with callbacks that lead back to the
// actions here.
TaskLead TasksPageActions::lead(const TaskItem &task)
{
    TaskLead lead;
    // A lead does not count when the thread belongs to someone else. If that is not known, the
    // thread counts as one's own: a lead id without the flag gives true, and with the flag set
    // gives false.
    lead.hasLead = task.leadAgentId.has_value() && !task.threadIsAnothers.value_or(false);
    lead.choices = m_deps.list.leadChoices(task);
    // Tells a failed load from one that has not ended yet, since the choices can be none in both
    // cases.
    lead.failedToLoad = task.wyrleId && m_deps.list.agentLoadFailedWyrleIds().contains(*task.wyrleId);
    // The words are left empty once a hand-off state is known, for a finished task, and when the
    // lead has no name.
    if (!m_deps.list.handoff(task) && !task.isDone() && task.leadAgentName)
        lead.words = QStringLiteral("Led by ") + *task.leadAgentName;
    const QPointer<TasksPageActions> self(this);
    // The callbacks travel with the returned value and may be called after this object has gone,
    // so each tests the pointer first.
    lead.onRetry = [self] {
        if (self)
            self->retryLeadChoices();
    };
    // Both picks share one copy of the task: the page builds a lead for every task it shows.
    const auto shared = std::make_shared<const TaskItem>(task);
    // Hands over the task as it was when this lead was built, not as the list has it at the time
    // of the pick.
    lead.onDoIt = [self, shared](const Role &agent) {
        if (self)
            self->handTaskToAgent(*shared, agent);
    };
    lead.onChange = [self, shared](const Role &agent) {
        if (self)
            self->changeTaskLead(*shared, agent);
    };
    return lead;
}

} // namespace quorell
