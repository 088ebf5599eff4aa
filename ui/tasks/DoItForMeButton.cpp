#include "ui/tasks/DoItForMeButton.h"

namespace quorell {

DoItForMeButton::DoItForMeButton(TaskItem task, TaskLead lead, QWidget *parent)
    : QToolButton(parent), m_task(std::move(task)), m_lead(std::move(lead))
{
    setObjectName(QStringLiteral("task-do-it:") + m_task.id);
    setText(QStringLiteral("Do it for me…"));
}

void DoItForMeButton::setLead(TaskLead lead)
{
    m_lead = std::move(lead);
}

} // namespace quorell
