/*
 * Wraps a primary button whose menu offers the lead's agent choices, with onDoIt as the action
 * handed to them. setLead() swaps the lead and refills the menu, which is also refilled just
 * before it opens.
 */
#include "ui/tasks/DoItForMeButton.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/Typography.h"
#include "ui/tasks/LeadAgentChoices.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

DoItForMeButton::DoItForMeButton(const TaskItem &task, TaskLead lead, QWidget *parent)
    : QWidget(parent)
    , m_button(new PrimaryButton(QStringLiteral("Do it for me…"), 8, this))
    , m_menu(new QMenu(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setObjectName(QStringLiteral("task-do-it:") + task.id);
    m_button->setFont(appSubheadline(this));
    m_button->setMenu(m_menu);
    opensMenuOnPress(*m_button);
    // Captures this rather than the lead, so it works with whatever setLead() stored last.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillLeadAgentChoices(*m_menu, m_lead, m_lead.onDoIt); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLead(std::move(lead));
}

void DoItForMeButton::setLead(TaskLead lead)
{
    m_lead = std::move(lead);
    fillLeadAgentChoices(*m_menu, m_lead, m_lead.onDoIt);
}

} // namespace quorell
