#include "ui/aiconnections/AddProviderKeyStep2View.h"

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AddProviderKeyStep2View::AddProviderKeyStep2View(std::shared_ptr<ProviderKeyFormViewModel> viewModel,
    AddProviderKeyStep2Callbacks callbacks, const AddProviderKeyStep2Services &services, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_callbacks(std::move(callbacks))
    , m_services(services)
{
    setObjectName(QStringLiteral("AddProviderKeyStep2View"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(title(), this);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
}

AddProviderKeyStep2View::~AddProviderKeyStep2View() = default;

QString AddProviderKeyStep2View::title() const
{
    return m_viewModel->providerDisplayName();
}

bool AddProviderKeyStep2View::navigationLocked() const
{
    return false;
}

} // namespace quorell
