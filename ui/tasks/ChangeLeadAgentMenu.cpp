/*
 * Keeps a tool button's menu in step with the current lead: the choices are filled in when a lead
 * is set and again just before the menu opens, with onChange as the action handed to them.
 */
#include "ui/tasks/ChangeLeadAgentMenu.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/MenuIndicator.h"
#include "ui/tasks/LeadAgentChoices.h"

#include <QtWidgets/QMenu>

namespace quorell {

ChangeLeadAgentMenu::ChangeLeadAgentMenu(TaskLead lead, QWidget *parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("task-change-lead"));
    setText(QStringLiteral("Change Lead Agent…"));
    opensMenuOnPress(*this);
    setMenu(m_menu);
    hideMenuIndicator(*this);
    // Reads m_lead when the menu opens, so a lead set later is used.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillLeadAgentChoices(*m_menu, m_lead, m_lead.onChange); });
    setLead(std::move(lead));
}

void ChangeLeadAgentMenu::setLead(TaskLead lead)
{
    m_lead = std::move(lead);
    fillLeadAgentChoices(*m_menu, m_lead, m_lead.onChange);
}

} // namespace quorell
