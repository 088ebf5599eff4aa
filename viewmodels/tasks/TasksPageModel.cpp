#include "viewmodels/tasks/TasksPageModel.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/shell/TaskCommandActions.h"
#include "viewmodels/tasks/TaskSortPreference.h"

#include <utility>

namespace quorell {

TasksPageModel::TasksPageModel(Inputs inputs, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(std::move(dependencies))
    , m_newTaskEntryPoint(AnalyticsEntryPoint::inlineContent)
{
    m_viewModel = std::make_unique<TasksViewModel>(
        m_inputs.wyrleId ? TasksViewModel::Scope::wyrle(*m_inputs.wyrleId) : TasksViewModel::Scope::onMe(),
        m_deps.tasks, m_deps.bus);
    m_slackMentions = std::make_unique<SlackMentionsStore>(m_deps.slackMentions(m_inputs.wyrleId));
    m_taskMentions = std::make_unique<TaskMentionsStore>(m_deps.taskMentions(m_inputs.wyrleId));
}

TasksPageModel::~TasksPageModel() = default;

std::optional<QString> TasksPageModel::selectedTaskId() const { return m_ownSelectedTaskId; }
void TasksPageModel::setSelectedTaskId(std::optional<QString>) {}
std::optional<TaskItem> TasksPageModel::selectedTask() const { return std::nullopt; }
QString TasksPageModel::wyrleName(const TaskItem &) const { return {}; }
std::optional<QString> TasksPageModel::detailWyrleName(const QString &) const { return std::nullopt; }
std::optional<QString> TasksPageModel::viewerId() const { return std::nullopt; }
bool TasksPageModel::showsDetailPane() const { return false; }
bool TasksPageModel::isCompact() const { return false; }
TasksViewLayout TasksPageModel::shownLayout() const { return TasksViewLayout::list; }
void TasksPageModel::setLayout(TasksViewLayout) {}
void TasksPageModel::setShowsDone(bool) {}
void TasksPageModel::setNewTaskTitle(const QString &) {}
void TasksPageModel::setNewTaskFocused(bool) {}
void TasksPageModel::setFocusesNewTaskWhenShown(bool) {}
void TasksPageModel::setNewTaskEntryPoint(AnalyticsEntryPoint) {}
void TasksPageModel::newTaskLineShown() {}
void TasksPageModel::newTaskLineHidden() {}
void TasksPageModel::setPendingTalk(std::optional<QUuid>) {}
void TasksPageModel::setViewWidth(int) {}
void TasksPageModel::setBoardWidth(int) {}
void TasksPageModel::setSizeClass(bool, std::optional<PlatformCapabilities::SizeClass>) {}
TaskSort TasksPageModel::sort() const { return TaskSort::dueDate; }
void TasksPageModel::setSort(TaskSort) {}
std::optional<QString> TasksPageModel::title() const { return std::nullopt; }
TasksPageModel::ErrorAction TasksPageModel::errorAction() const { return ErrorAction::none; }
std::optional<QString> TasksPageModel::labelFilterText() const { return std::nullopt; }
bool TasksPageModel::usesOptionsMenu() const { return false; }
QString TasksPageModel::optionsMenuTitle() const { return {}; }
void TasksPageModel::retryLoad() {}
void TasksPageModel::connectAnAI() {}
void TasksPageModel::refresh() {}
void TasksPageModel::shown() {}
void TasksPageModel::hidden() {}
TaskSortCommandActions TasksPageModel::sortCommands() { return {}; }
std::optional<TaskLayoutCommandActions> TasksPageModel::layoutCommands() { return std::nullopt; }
std::optional<TaskCommandActions> TasksPageModel::taskCommands() { return std::nullopt; }
QList<TaskCommandAction> TasksPageModel::availableTaskCommands(const TaskItem &) const { return {}; }
void TasksPageModel::performTaskCommand(const QString &, TaskCommandAction) {}
TaskLead TasksPageModel::lead(const TaskItem &) { return {}; }
void TasksPageModel::followOpenRequests() {}
void TasksPageModel::followNewTaskRequest() {}
void TasksPageModel::reloadAgentsOfOpenTasks() {}

} // namespace quorell
