#include "ui/tasks/TaskPinActions.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

void addTaskPinActions(QMenu &, const TaskPinActions &) {}

TaskPinActionsView::TaskPinActionsView(TaskPinActions actions, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_actions(std::move(actions))
{
}

void TaskPinActionsView::setActions(TaskPinActions actions)
{
    m_actions = std::move(actions);
}

} // namespace quorell
