#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtWidgets/QToolButton>

namespace quorell {

// The prominent "Do it for me…" button: a pull-down of the lead's agent
// choices that hands the task to the one picked. Object name
// "task-do-it:<task id>".
class DoItForMeButton final : public QToolButton
{
    Q_OBJECT

public:
    DoItForMeButton(TaskItem task, TaskLead lead, QWidget *parent = nullptr);

    // The choices shown the next time the menu opens.
    void setLead(TaskLead lead);

private:
    TaskItem m_task;
    TaskLead m_lead;
};

} // namespace quorell
