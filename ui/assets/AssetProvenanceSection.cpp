#include "ui/assets/AssetProvenanceSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetProvenanceSection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection()->hide();
}

} // namespace quorell
