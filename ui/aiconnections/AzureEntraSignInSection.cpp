#include "ui/aiconnections/AzureEntraSignInSection.h"

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AzureEntraSignInSection::AzureEntraSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(form);
    Q_UNUSED(services);
    setObjectName(QStringLiteral("AzureEntraSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Microsoft sign-in"), this));
}

AzureEntraSignInSection::~AzureEntraSignInSection() = default;

void AzureEntraSignInSection::leaveForm() {}

} // namespace quorell
