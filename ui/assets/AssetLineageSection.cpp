#include "ui/assets/AssetLineageSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetLineageSection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection(QStringLiteral("Lineage"))->hide();
}

} // namespace quorell
