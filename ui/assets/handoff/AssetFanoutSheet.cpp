#include "ui/assets/handoff/AssetFanoutSheet.h"

#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetFanoutSheet::AssetFanoutSheet(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request,
    Services services, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(coordinator);
    Q_UNUSED(request);
    Q_UNUSED(services);
    setObjectName(QStringLiteral("AssetFanoutSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Send to Multiple Agents"), this));
}

AssetFanoutSheet::~AssetFanoutSheet() = default;

void AssetFanoutSheet::setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary)
{
    auto *box = static_cast<QVBoxLayout *>(layout());
    if (sourceSummary)
        box->insertWidget(0, sourceSummary);
    if (choicePicker)
        box->insertWidget(0, choicePicker);
}

bool AssetFanoutSheet::isSubmitting() const
{
    return false;
}

void AssetFanoutSheet::cancelSend() {}

} // namespace quorell
