#include "ui/assets/AssetCustodySection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetCustodySection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection();
}

} // namespace quorell
