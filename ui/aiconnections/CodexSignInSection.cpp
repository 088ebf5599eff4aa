#include "ui/aiconnections/CodexSignInSection.h"

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

CodexSignInSection::CodexSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(form);
    Q_UNUSED(services);
    setObjectName(QStringLiteral("CodexSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ChatGPT sign-in"), this));
}

CodexSignInSection::~CodexSignInSection() = default;

void CodexSignInSection::leaveForm() {}

} // namespace quorell
