#include "ui/assets/AssetNoteSections.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

QString assetProposalNote(const AssetDetailInputs &inputs)
{
    Q_UNUSED(inputs);
    return {};
}

void addAssetNoteSections(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection()->hide();
}

} // namespace quorell
