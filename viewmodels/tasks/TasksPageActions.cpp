#include "viewmodels/tasks/TasksPageModel.h"

#include "viewmodels/tasks/BoardColumn.h"

namespace quorell {

void TasksPageModel::tick(bool, const TaskItem &) {}
void TasksPageModel::markDone(const TaskItem &) {}
void TasksPageModel::reopen(const TaskItem &) {}
void TasksPageModel::closeTask(const TaskItem &) {}
void TasksPageModel::move(const TaskItem &, const BoardColumn &) {}
void TasksPageModel::pin(const TaskItem &, TaskPinPeriod, AnalyticsEntryPoint) {}
void TasksPageModel::unpin(const TaskItem &) {}
void TasksPageModel::review(const QList<TaskItem> &, TaskPinReviewAction) {}
void TasksPageModel::handTaskToAgent(const TaskItem &, const Role &) {}
void TasksPageModel::changeTaskLead(const TaskItem &, const Role &) {}
void TasksPageModel::retryLeadChoices() {}
void TasksPageModel::talk(const TaskItem &) {}
void TasksPageModel::selectTask(const TaskItem &) {}
void TasksPageModel::closeDetail() {}
void TasksPageModel::toggleDone() {}
void TasksPageModel::filterByLabel(const std::optional<QString> &) {}
void TasksPageModel::submitNewTask() {}
void TasksPageModel::answerMention(bool, const TaskMention &) {}
void TasksPageModel::answerMention(bool, const SlackMention &) {}
void TasksPageModel::checkSlackMentions() {}
void TasksPageModel::checkTaskMentions() {}

} // namespace quorell
