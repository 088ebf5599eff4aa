#include "ui/connections/WyrleAppDetailView.h"

#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleAppDetailView::WyrleAppDetailView(Wyrle wyrle, AppMetadata app, std::shared_ptr<WyrleConnectedAppsModel> model,
    WyrleAppSignInStarter startSignIn, WyrleAppDetailServices services, QWidget *parent)
    : QWidget(parent), m_wyrle(std::move(wyrle)), m_app(std::move(app)), m_model(std::move(model)),
      m_startSignIn(std::move(startSignIn)), m_services(std::move(services)), m_form(new SettingsForm(this))
{
    setObjectName(QStringLiteral("WyrleAppDetailView"));
    setWindowTitle(m_app.name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
}

WyrleAppDetailView::~WyrleAppDetailView() = default;

} // namespace quorell
