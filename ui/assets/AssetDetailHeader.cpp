#include "ui/assets/AssetDetailHeader.h"

#include "ui/assets/AssetDetailContext.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetDetailHeader::AssetDetailHeader(const AssetDetailContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-detail-header"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(context.inputs().asset.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    layout->addWidget(title);
}

} // namespace quorell
