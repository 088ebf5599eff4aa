#include "ui/assets/AssetBriefPage.h"

#include "ui/assets/AssetDetailContext.h"

namespace quorell {

AssetBriefPage::AssetBriefPage(const AssetDetailContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AssetBriefPage"));
    Q_UNUSED(context);
}

} // namespace quorell
