/*
 * Holds the key form and the created key in one stacked layout and swaps the first for the second
 * once. The form's onMinted callback leads to showCreated(), which makes the new page current
 * before it drops the form.
 */
#include "ui/mcp/CreateKeyFlow.h"

#include "ui/mcp/CreateKeyForm.h"
#include "ui/mcp/KeyCreatedForm.h"
#include "ui/shell/UncataloguedPushMarker.h"

#include <QtCore/QPointer>
#include <QtWidgets/QStackedLayout>

namespace quorell {

CreateKeyFlow::CreateKeyFlow(std::shared_ptr<WorkspaceMCPManagementViewModel> model, std::optional<QString> wyrleId,
    const WorkspaceMCPKeysServices &services, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_services(services)
    , m_stages(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("CreateKeyFlow"));
    marksUncataloguedPush(*this);
    m_form = new CreateKeyForm(
        {
            .model = m_model,
            .wyrleId = std::move(wyrleId),
            .onMinted =
                [self = QPointer(this)](const MintWorkspaceMCPTokenResponse &response) {
                    // A response may arrive after the flow is gone; the QPointer is then null and
                    // the response is dropped.
                    if (self)
                        self->showCreated(response);
                },
        },
        services.clock);
    m_stages->addWidget(m_form);
    setWindowTitle(m_form->windowTitle());
}

void CreateKeyFlow::showCreated(const MintWorkspaceMCPTokenResponse &response)
{
    if (m_created)
        return;
    // The callback holds its own share of the model, so it does not depend on the flow's member.
    m_created = new KeyCreatedForm(
        response, [model = m_model] { return model->reloadTokens(); },
        {.copier = m_services.copier, .clipboard = m_services.clipboard}, m_services.clock);
    m_stages->addWidget(m_created);
    m_stages->setCurrentWidget(m_created);
    setWindowTitle(m_created->windowTitle());
    // The form's choices go; its last steps run before it does.
    m_stages->removeWidget(m_form);
    // removeWidget() neither hides nor deletes the form, which stays a child until deleteLater()
    // takes effect.
    m_form->hide();
    m_form->deleteLater();
    m_form = nullptr;
}

} // namespace quorell
