#include "ui/assets/AssetFilesSection.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addAssetFilesSection(SettingsForm &form, const AssetDetailContext &context)
{
    Q_UNUSED(context);
    form.addSection(QStringLiteral("Files"));
}

QWidget *makeAssetFilesContent(const AssetDetailContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    return new QWidget(parent);
}

} // namespace quorell
