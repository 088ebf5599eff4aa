#include "ui/tasks/LeadAgentChoices.h"

#include "viewmodels/tasks/TaskLead.h"

#include <QtWidgets/QMenu>

namespace quorell {

void fillLeadAgentChoices(QMenu &menu, const TaskLead &, const std::function<void(const Role &)> &)
{
    menu.clear();
}

QMenu *addDoItForMeMenu(QMenu &menu, const TaskLead &)
{
    return menu.addMenu(QStringLiteral("Do it for me…"));
}

QMenu *addChangeLeadAgentMenu(QMenu &menu, const TaskLead &)
{
    return menu.addMenu(QStringLiteral("Change Lead Agent…"));
}

} // namespace quorell
