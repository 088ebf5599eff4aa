#pragma once

#include "ui/tasks/AppMentionsSection.h"
#include "ui/tasks/SlackMentionsSection.h"
#include "ui/tasks/TaskCard.h"
#include "ui/tasks/TaskDetailView.h"
#include "ui/tasks/TaskReviewPrompt.h"
#include "ui/tasks/TaskRow.h"

namespace quorell {

class TasksPageModel;

// What the tasks page hands each view of a task: the task as the page sees
// it now and callbacks that lead back to the page's actions. A pin from a
// row, card or detail counts as "inline"; a review from one task's view acts
// on that task alone. Each callback holds the task value of the publish
// that made it and does nothing once the page is gone.
namespace taskviews {

TaskRow::Fields rowFields(TasksPageModel &page, const TaskItem &task);
TaskCardFields cardFields(TasksPageModel &page, const TaskItem &task);
TaskDetailView::Fields detailFields(TasksPageModel &page, const QString &taskId, TaskDetailView::Host host);

// "Keep all" and "Clear", and a row's own answer through the prompt.
TaskReviewPrompt::OnReview reviewPromptAction(TasksPageModel &page);

SlackMentionsSection::Callbacks slackMentionCallbacks(TasksPageModel &page);
AppMentionsSection::Callbacks appMentionCallbacks(TasksPageModel &page);

} // namespace taskviews

} // namespace quorell
