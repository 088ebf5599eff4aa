/*
 * Turns the page's present state into the field structs that rows, cards, the detail and the
 * mention sections are built from. Values such as the hand-off or the saving flag are worked out
 * once, during the call, and stay as they are until fields are made again. The callbacks run later
 * and go through a QPointer to the page, which turns null when the page is destroyed, so each
 * tests it first. Rows and cards get their common part from taskViewCommon and add their own ways
 * to finish, reopen or move a task; the detail's callbacks get the task from the view instead.
 */
#include "ui/tasks/TaskViewCallbacks.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TaskHandoff.h"
#include "viewmodels/tasks/TasksPageActions.h"
#include "viewmodels/tasks/TasksPageModel.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtCore/QPointer>

#include <memory>

namespace quorell::taskviews {

namespace {

using TaskViewPageRef = QPointer<TasksPageModel>;
// A view's callbacks share one copy of its task: a publish makes a dozen
// callbacks for each task on the page.
using TaskViewSharedTask = std::shared_ptr<const TaskItem>;

// The part a row and a card share.
struct TaskViewCommon
{
    std::optional<TaskHandoff> handoff;
    // Set exactly when handoff is set.
    std::optional<QString> handoffWords;
    TaskPinClassification pinClassification;
    bool isSaving;
    bool isJustAdded;
    std::function<void(const QString &)> onLabel;
    std::function<void()> onClose;
    std::function<void()> onTalk;
    std::function<void(TaskPinPeriod)> onPin;
    std::function<void()> onUnpin;
    std::function<void(TaskPinReviewAction)> onReview;
    std::function<void()> onDetails;
};

// Works out what rows and cards have in common. Both callers make the shared copy first and pass
// it in, so that the callbacks added by them hold the same task as the ones made here.
TaskViewCommon taskViewCommon(TasksPageModel &page, const TaskViewSharedTask &shared)
{
    // These references serve only the values computed during this call. The lambdas capture ref
    // and shared by value, since a captured reference could outlive the page or the task.
    const TaskItem &task = *shared;
    const TasksViewModel &list = page.viewModel();
    const std::optional<TaskHandoff> handoff = list.handoff(task);
    const TaskViewPageRef ref(&page);
    // Saving and just-added are matched by task id, so they hold for any copy of the task, even
    // one whose other values have changed.
    return {
        .handoff = handoff,
        .handoffWords = handoff ? std::optional(taskHandoffWords(*handoff, task.handoffAgentName)) : std::nullopt,
        .pinClassification = list.pinClassification(task),
        .isSaving = list.savingTaskIds().contains(task.id),
        .isJustAdded = page.newTask().addedTaskId() == task.id,
        .onLabel =
            [ref](const QString &label) {
                // Filtering needs the label alone, so this callback does not keep the task alive.
                if (ref)
                    ref->filterByLabel(label);
            },
        .onClose =
            [ref, shared] {
                if (ref)
                    ref->actions().closeTask(*shared);
            },
        .onTalk =
            [ref, shared] {
                if (ref)
                    ref->actions().talk(*shared);
            },
        .onPin =
            [ref, shared](TaskPinPeriod period) {
                if (ref)
                    ref->actions().pin(*shared, period, AnalyticsEntryPoint::inlineContent);
            },
        .onUnpin =
            [ref, shared] {
                if (ref)
                    ref->actions().unpin(*shared);
            },
        .onReview =
            [ref, shared](TaskPinReviewAction action) {
                // The action takes a list, so the single task is wrapped in one.
                if (ref)
                    ref->actions().review({*shared}, action);
            },
        .onDetails =
            [ref, shared] {
                if (ref)
                    ref->selectTask(*shared);
            },
    };
}

} // namespace

TaskRow::Fields rowFields(TasksPageModel &page, const TaskItem &task)
{
    // Copied because the callbacks outlive this call, while the caller's reference may not.
    const auto shared = std::make_shared<const TaskItem>(task);
    TaskViewCommon common = taskViewCommon(page, shared);
    const TaskViewPageRef ref(&page);
    // The name is given only on the "On me" page. showsThread is false in one case alone, when the
    // page is both "On me" and compact: a wide "On me" page gives false || true, and any other
    // page is true from the first test. The members of common are moved out, so it must not be
    // read after this statement.
    return {
        .task = task,
        .wyrleName = page.isOnMe() ? std::optional(page.wyrleName(task)) : std::nullopt,
        .reference = task.mentionOriginText(),
        .showsThread = !page.isOnMe() || !page.isCompact(),
        .handoff = std::move(common.handoff),
        .handoffWords = std::move(common.handoffWords),
        .pinClassification = common.pinClassification,
        .isSaving = common.isSaving,
        .isJustAdded = common.isJustAdded,
        .onLabel = std::move(common.onLabel),
        .onTick =
            [ref, shared](bool done) {
                // Serves both directions: true finishes the task and false reopens it, through the
                // same action.
                if (ref)
                    ref->actions().tick(done, *shared);
            },
        .onClose = std::move(common.onClose),
        .onTalk = std::move(common.onTalk),
        .lead = page.actions().lead(task),
        .onPin = std::move(common.onPin),
        .onUnpin = std::move(common.onUnpin),
        .onReview = std::move(common.onReview),
        .onDetails = std::move(common.onDetails),
    };
}

// The card's counterpart of rowFields. It leaves out the name and the thread flag, and in place of
// one tick callback it has separate ones for moving, finishing and reopening.
TaskCardFields cardFields(TasksPageModel &page, const TaskItem &task)
{
    const auto shared = std::make_shared<const TaskItem>(task);
    TaskViewCommon common = taskViewCommon(page, shared);
    const TaskViewPageRef ref(&page);
    return {
        .task = task,
        .reference = task.mentionOriginText(),
        .handoff = std::move(common.handoff),
        .handoffWords = std::move(common.handoffWords),
        .pinClassification = common.pinClassification,
        .isSaving = common.isSaving,
        .isJustAdded = common.isJustAdded,
        .onLabel = std::move(common.onLabel),
        .onMove =
            [ref, shared](BoardColumn column) {
                if (ref)
                    ref->actions().move(*shared, column);
            },
        // The board's way to finish a task: a move to Done, nothing when it is there.
        .onMarkDone =
            [ref, shared] {
                if (ref)
                    ref->actions().move(*shared, BoardColumn::done());
            },
        .onReopen =
            [ref, shared] {
                // Unlike a row, which reopens through tick(false), a card calls the reopen action
                // directly.
                if (ref)
                    ref->actions().reopen(*shared);
            },
        .onClose = std::move(common.onClose),
        .onTalk = std::move(common.onTalk),
        .lead = page.actions().lead(task),
        .onPin = std::move(common.onPin),
        .onUnpin = std::move(common.onUnpin),
        .onReview = std::move(common.onReview),
        .onDetails = std::move(common.onDetails),
    };
}

// Captures no task, only the page: the detail is known by its id, and its callbacks receive the
// task from the view at the time of the action. So they act on the task the view passes, not on
// one fixed when the fields were made.
TaskDetailView::Fields detailFields(TasksPageModel &page, const QString &taskId, TaskDetailView::Host host)
{
    const TaskViewPageRef ref(&page);
    // Here lead is a function asked on demand, where rows and cards get a finished value; once the
    // page is gone it answers with a default TaskLead.
    return {
        .host = host,
        .taskId = taskId,
        .wyrleName = page.detailWyrleName(taskId),
        .lead = [ref](const TaskItem &task) { return ref ? ref->actions().lead(task) : TaskLead{}; },
        .onTalk =
            [ref](const TaskItem &task) {
                if (ref)
                    ref->actions().talk(task);
            },
        .onPin =
            [ref](const TaskItem &task, TaskPinPeriod period) {
                if (ref)
                    ref->actions().pin(task, period, AnalyticsEntryPoint::inlineContent);
            },
        .onUnpin =
            [ref](const TaskItem &task) {
                if (ref)
                    ref->actions().unpin(task);
            },
        .onReview =
            [ref](const QList<TaskItem> &tasks, TaskPinReviewAction action) {
                if (ref)
                    ref->actions().review(tasks, action);
            },
        // Closes the detail, not the task.
        .onClose =
            [ref] {
                if (ref)
                    ref->closeDetail();
            },
        .dismiss =
            [ref] {
                // Dismissing and closing lead to the same call, so the page has one way to end the
                // detail.
                if (ref)
                    ref->closeDetail();
            },
    };
}

// The prompt passes the list of tasks to act on, and it goes to the action whole, so one callback
// serves a single answer and an answer for several tasks.
TaskReviewPrompt::OnReview reviewPromptAction(TasksPageModel &page)
{
    return [ref = TaskViewPageRef(&page)](QList<TaskItem> tasks, TaskPinReviewAction action) {
        if (ref)
            ref->actions().review(tasks, action);
    };
}

SlackMentionsSection::Callbacks slackMentionCallbacks(TasksPageModel &page)
{
    const TaskViewPageRef ref(&page);
    return {
        .onAnswer =
            [ref](SlackMention mention, bool mine) {
                // The order turns round here: the view reports mention then answer, while the
                // action takes the answer first.
                if (ref)
                    ref->actions().answerMention(mine, mention);
            },
        .onCheckAgain =
            [ref] {
                if (ref)
                    ref->actions().checkSlackMentions();
            },
    };
}

// Same shape as the Slack callbacks, but the mention is a TaskMention and checking again asks for
// the task mentions.
AppMentionsSection::Callbacks appMentionCallbacks(TasksPageModel &page)
{
    const TaskViewPageRef ref(&page);
    return {
        .onAnswer =
            [ref](TaskMention mention, bool mine) {
                if (ref)
                    ref->actions().answerMention(mine, mention);
            },
        .onCheckAgain =
            [ref] {
                if (ref)
                    ref->actions().checkTaskMentions();
            },
    };
}

} // namespace quorell::taskviews
