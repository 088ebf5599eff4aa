#include "viewmodels/tasks/LeadAgentChoices.h"

#include "viewmodels/tasks/TaskLead.h"

namespace quorell {

QList<LeadAgentChoiceItem> leadAgentChoiceItems(const TaskLead &)
{
    return {};
}

QString leadAgentConnectionLabel(const Role &)
{
    return {};
}

} // namespace quorell
