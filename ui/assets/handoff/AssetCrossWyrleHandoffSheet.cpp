#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetCrossWyrleHandoffSheet::AssetCrossWyrleHandoffSheet(AssetHandoffSheetRequest request, QWidget *sourceSummary,
    AssetCrossWyrleSheetModel::Services services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
    QWidget *parent)
    : QDialog(parent)
    , m_model(new AssetCrossWyrleSheetModel(std::move(request), std::move(services), std::move(onCompleted), this))
{
    setObjectName(QStringLiteral("AssetCrossWyrleHandoffSheet"));
    setWindowTitle(QStringLiteral("Send to Another Wyrle"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(440, 540);
    auto *layout = new QVBoxLayout(this);
    if (sourceSummary)
        layout->addWidget(sourceSummary);
    layout->addWidget(new QLabel(QStringLiteral("Send to Another Wyrle"), this));
}

AssetCrossWyrleHandoffSheet::~AssetCrossWyrleHandoffSheet() = default;

} // namespace quorell
