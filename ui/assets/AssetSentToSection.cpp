#include "ui/assets/AssetSentToSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetSentToSection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection(QStringLiteral("Sent To"));
}

QWidget *makeAssetSentToBlock(const AssetDetailContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    auto *block = new QWidget(parent);
    block->hide();
    return block;
}

} // namespace quorell
