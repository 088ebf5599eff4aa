#include "ui/assets/AssetSharedOutsideSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetSharedOutsideSection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection(QStringLiteral("Shared Outside"));
}

QWidget *makeAssetSharedOutsideBlock(const AssetDetailContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    auto *block = new QWidget(parent);
    block->hide();
    return block;
}

} // namespace quorell
