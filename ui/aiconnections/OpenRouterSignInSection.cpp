#include "ui/aiconnections/OpenRouterSignInSection.h"

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

OpenRouterSignInSection::OpenRouterSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    std::function<void()> onSignedIn, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(form);
    Q_UNUSED(services);
    Q_UNUSED(onSignedIn);
    setObjectName(QStringLiteral("OpenRouterSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("OpenRouter sign-in"), this));
}

OpenRouterSignInSection::~OpenRouterSignInSection() = default;

} // namespace quorell
