#include "ui/agents/AgentFormView.h"

#include "ui/agents/AgentFormSections.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

AgentFormView::AgentFormView(AgentFormRequest request, const AgentFormServices &services, QWidget *parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_model(AgentFormModel::make(m_request.mode, services.makeChoices(), services.model))
{
    setObjectName(QStringLiteral("AgentFormView"));
    auto *column = new QVBoxLayout(this);
    addAgentFormSections(*m_model, *column);
}

AgentFormView::~AgentFormView() = default;

} // namespace quorell
