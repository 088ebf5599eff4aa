#include "ui/agents/AgentFormFactory.h"

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

namespace quorell {

MakeAgentForm agentFormMaker(AgentFormServices services)
{
    return [services = std::move(services)](AgentFormRequest request, QWidget *parent) -> QDialog * {
        return new AgentFormView(std::move(request), services, parent);
    };
}

MakeAgentForm agentFormPlaceholder()
{
    return [](AgentFormRequest request, QWidget *parent) -> QDialog * {
        auto *form = new QDialog(parent);
        form->setObjectName(QStringLiteral("AgentFormView"));
        const bool adds = request.mode.isAdd();
        form->setProperty("mode", adds ? QStringLiteral("add") : QStringLiteral("edit"));
        form->setProperty(adds ? "wyrleId" : "roleId", request.mode.id);
        return form;
    };
}

} // namespace quorell
