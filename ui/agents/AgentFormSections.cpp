#include "ui/agents/AgentFormSections.h"

#include "viewmodels/agents/AgentFormModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

void addAgentFormSections(AgentFormModel &model, QVBoxLayout &column)
{
    Q_UNUSED(model);
    Q_UNUSED(column);
}

} // namespace quorell
