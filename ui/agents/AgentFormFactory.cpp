/*
 * Packs the services into a callable that makes a new form per call, keeping them for later calls.
 */
#include "ui/agents/AgentFormFactory.h"

#include <QtWidgets/QDialog>

namespace quorell {

MakeAgentForm agentFormMaker(AgentFormServices services)
{
    return [services = std::move(services)](AgentFormRequest request, QWidget *parent) -> QDialog * {
        return new AgentFormView(std::move(request), services, parent);
    };
}

} // namespace quorell
