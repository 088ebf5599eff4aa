#include "ui/assets/handoff/AssetFanoutStatusSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetFanoutStatusSheet::AssetFanoutStatusSheet(AssetFanoutStatusRequest request, QList<Role> roles,
    Services services, QWidget *parent)
    : QDialog(parent)
{
    Q_UNUSED(request);
    Q_UNUSED(roles);
    Q_UNUSED(services);
    setObjectName(QStringLiteral("AssetFanoutStatusSheet"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Agents' Status"), this));
}

AssetFanoutStatusSheet::~AssetFanoutStatusSheet() = default;

} // namespace quorell
