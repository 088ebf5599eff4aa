#include "ui/assets/AssetDetailsSections.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetDetailsSections(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection();
    form.addSection(QStringLiteral("Content"))->hide();
}

} // namespace quorell
