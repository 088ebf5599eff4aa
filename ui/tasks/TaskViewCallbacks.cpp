#include "ui/tasks/TaskViewCallbacks.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/BoardColumn.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QPointer>

namespace quorell::taskviews {

namespace {

using TaskViewPageRef = QPointer<TasksPageModel>;

// The part a row and a card share.
struct TaskViewCommon
{
    std::optional<TaskHandoff> handoff;
    std::optional<QString> handoffWords;
    TaskPinClassification pinClassification;
    bool isSaving;
    std::function<void(const QString &)> onLabel;
    std::function<void()> onClose;
    std::function<void()> onTalk;
    std::function<void(TaskPinPeriod)> onPin;
    std::function<void()> onUnpin;
    std::function<void(TaskPinReviewAction)> onReview;
    std::function<void()> onDetails;
};

TaskViewCommon taskViewCommon(TasksPageModel &page, const TaskItem &task)
{
    const TasksViewModel &list = page.viewModel();
    const std::optional<TaskHandoff> handoff = list.handoff(task);
    const TaskViewPageRef ref(&page);
    return {
        .handoff = handoff,
        .handoffWords = handoff ? std::optional(TasksViewModel::handoffWords(*handoff, task.handoffAgentName))
                                : std::nullopt,
        .pinClassification = list.pinClassification(task),
        .isSaving = list.savingTaskIds().contains(task.id),
        .onLabel =
            [ref](const QString &label) {
                if (ref)
                    ref->filterByLabel(label);
            },
        .onClose =
            [ref, task] {
                if (ref)
                    ref->closeTask(task);
            },
        .onTalk =
            [ref, task] {
                if (ref)
                    ref->talk(task);
            },
        .onPin =
            [ref, task](TaskPinPeriod period) {
                if (ref)
                    ref->pin(task, period, AnalyticsEntryPoint::inlineContent);
            },
        .onUnpin =
            [ref, task] {
                if (ref)
                    ref->unpin(task);
            },
        .onReview =
            [ref, task](TaskPinReviewAction action) {
                if (ref)
                    ref->review({task}, action);
            },
        .onDetails =
            [ref, task] {
                if (ref)
                    ref->selectTask(task);
            },
    };
}

} // namespace

TaskRow::Fields rowFields(TasksPageModel &page, const TaskItem &task)
{
    TaskViewCommon common = taskViewCommon(page, task);
    const TaskViewPageRef ref(&page);
    return {
        .task = task,
        .wyrleName = page.isOnMe() ? std::optional(page.wyrleName(task)) : std::nullopt,
        .reference = task.mentionOriginText(),
        .showsThread = !page.isOnMe() || !page.isCompact(),
        .handoff = std::move(common.handoff),
        .handoffWords = std::move(common.handoffWords),
        .pinClassification = common.pinClassification,
        .isSaving = common.isSaving,
        .onLabel = std::move(common.onLabel),
        .onTick =
            [ref, task](bool done) {
                if (ref)
                    ref->tick(done, task);
            },
        .onClose = std::move(common.onClose),
        .onTalk = std::move(common.onTalk),
        .lead = page.lead(task),
        .onPin = std::move(common.onPin),
        .onUnpin = std::move(common.onUnpin),
        .onReview = std::move(common.onReview),
        .onDetails = std::move(common.onDetails),
    };
}

TaskCardFields cardFields(TasksPageModel &page, const TaskItem &task)
{
    TaskViewCommon common = taskViewCommon(page, task);
    const TaskViewPageRef ref(&page);
    return {
        .task = task,
        .reference = task.mentionOriginText(),
        .handoff = std::move(common.handoff),
        .handoffWords = std::move(common.handoffWords),
        .pinClassification = common.pinClassification,
        .isSaving = common.isSaving,
        .onLabel = std::move(common.onLabel),
        .onMove =
            [ref, task](BoardColumn column) {
                if (ref)
                    ref->move(task, column);
            },
        // The board's way to finish a task: a move to Done, nothing when it is there.
        .onMarkDone =
            [ref, task] {
                if (ref)
                    ref->move(task, BoardColumn::done());
            },
        .onReopen =
            [ref, task] {
                if (ref)
                    ref->reopen(task);
            },
        .onClose = std::move(common.onClose),
        .onTalk = std::move(common.onTalk),
        .lead = page.lead(task),
        .onPin = std::move(common.onPin),
        .onUnpin = std::move(common.onUnpin),
        .onReview = std::move(common.onReview),
        .onDetails = std::move(common.onDetails),
    };
}

TaskDetailView::Fields detailFields(TasksPageModel &page, const QString &taskId, TaskDetailView::Host host)
{
    const TaskViewPageRef ref(&page);
    return {
        .host = host,
        .taskId = taskId,
        .wyrleName = page.detailWyrleName(taskId),
        .lead = [ref](const TaskItem &task) { return ref ? ref->lead(task) : TaskLead{}; },
        .onTalk =
            [ref](const TaskItem &task) {
                if (ref)
                    ref->talk(task);
            },
        .onPin =
            [ref](const TaskItem &task, TaskPinPeriod period) {
                if (ref)
                    ref->pin(task, period, AnalyticsEntryPoint::inlineContent);
            },
        .onUnpin =
            [ref](const TaskItem &task) {
                if (ref)
                    ref->unpin(task);
            },
        .onReview =
            [ref](const QList<TaskItem> &tasks, TaskPinReviewAction action) {
                if (ref)
                    ref->review(tasks, action);
            },
        // Closes the detail, not the task.
        .onClose =
            [ref] {
                if (ref)
                    ref->closeDetail();
            },
        .dismiss =
            [ref] {
                if (ref)
                    ref->closeDetail();
            },
    };
}

TaskReviewPrompt::OnReview reviewPromptAction(TasksPageModel &page)
{
    return [ref = TaskViewPageRef(&page)](QList<TaskItem> tasks, TaskPinReviewAction action) {
        if (ref)
            ref->review(tasks, action);
    };
}

SlackMentionsSection::Callbacks slackMentionCallbacks(TasksPageModel &page)
{
    const TaskViewPageRef ref(&page);
    return {
        .onAnswer =
            [ref](SlackMention mention, bool mine) {
                if (ref)
                    ref->answerMention(mine, mention);
            },
        .onCheckAgain =
            [ref] {
                if (ref)
                    ref->checkSlackMentions();
            },
    };
}

AppMentionsSection::Callbacks appMentionCallbacks(TasksPageModel &page)
{
    const TaskViewPageRef ref(&page);
    return {
        .onAnswer =
            [ref](TaskMention mention, bool mine) {
                if (ref)
                    ref->answerMention(mine, mention);
            },
        .onCheckAgain =
            [ref] {
                if (ref)
                    ref->checkTaskMentions();
            },
    };
}

} // namespace quorell::taskviews
