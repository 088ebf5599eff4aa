#include "ui/tasks/ChangeLeadAgentMenu.h"

namespace quorell {

ChangeLeadAgentMenu::ChangeLeadAgentMenu(TaskLead lead, QWidget *parent) : QToolButton(parent), m_lead(std::move(lead))
{
    setObjectName(QStringLiteral("task-change-lead"));
    setText(QStringLiteral("Change Lead Agent…"));
}

void ChangeLeadAgentMenu::setLead(TaskLead lead)
{
    m_lead = std::move(lead);
}

} // namespace quorell
