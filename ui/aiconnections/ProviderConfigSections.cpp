#include "ui/aiconnections/ProviderConfigSections.h"

#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

ProviderConfigSections *ProviderConfigSections::addTo(SettingsForm &form, ProviderKeyFormViewModel &viewModel)
{
    auto *sections = new ProviderConfigSections(viewModel);
    form.addPart(sections);
    return sections;
}

ProviderConfigSections::ProviderConfigSections(ProviderKeyFormViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("ProviderConfigSections"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Provider settings"), this));
}

ProviderConfigSections::~ProviderConfigSections() = default;

} // namespace quorell
