#pragma once

#include "viewmodels/tasks/TaskMenuItems.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QMenu;

namespace quorell {

// Adds the pin choices that fit the task to a menu; a finished task gets none.
void addTaskPinActions(QMenu &menu, const TaskPinActions &actions);

// The same choices as a row of plain buttons, for the task's detail.
class TaskPinActionsView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskPinActionsView(TaskPinActions actions, QWidget *parent = nullptr);

    void setActions(TaskPinActions actions);

private:
    QHBoxLayout *m_row;
    TaskPinActions m_actions;
};

} // namespace quorell
