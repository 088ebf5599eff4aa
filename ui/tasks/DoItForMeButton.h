#pragma once

#include "models/tasks/TaskItem.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtWidgets/QWidget>

class QMenu;
class QPushButton;

namespace quorell {

// The prominent "Do it for me…": a filled button whose menu lists the lead's
// agent choices and hands the task to the one picked. The button is named
// "task-do-it:<task id>".
class DoItForMeButton final : public QWidget
{
    Q_OBJECT

public:
    DoItForMeButton(const TaskItem &task, TaskLead lead, QWidget *parent = nullptr);

    QPushButton &button() const { return *m_button; }
    QMenu &menu() const { return *m_menu; }
    // The choices shown from now on, also in a menu that is open.
    void setLead(TaskLead lead);

private:
    QPushButton *m_button;
    QMenu *m_menu;
    TaskLead m_lead;
};

} // namespace quorell
