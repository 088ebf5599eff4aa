#include "viewmodels/tasks/TasksViewModel.h"

#include "base/notify/NotificationBus.h"

namespace quorell {

TasksViewModel::TasksViewModel(Scope scope, Dependencies dependencies, NotificationBus &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_scope(std::move(scope)), m_dependencies(std::move(dependencies))
{
}

TasksViewModel::~TasksViewModel() = default;

void TasksViewModel::setLabelFilter(const std::optional<QString> &label)
{
    m_notifier.assign(m_labelFilter, label, Field::labelFilter);
}

void TasksViewModel::reportError(QString message)
{
    ++m_errorCount;
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
}

bool TasksViewModel::isSignedInAs(const std::optional<QString> &account) const
{
    return m_dependencies.account() == account;
}

void TasksViewModel::postTasksDidChange()
{
    m_bus.post(TasksDidChange{.object = this});
}

} // namespace quorell
