#include "ui/sidebar/WyrleIconPlaceholder.h"

#include "models/workspace/Wyrle.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace quorell {

QWidget *makeWyrleIcon(const std::optional<Wyrle> &wyrle, int side, QWidget *parent)
{
    auto *icon = new QWidget(parent);
    icon->setObjectName(QStringLiteral("WyrleIcon"));
    icon->setFixedSize(side, side);
    icon->setProperty("size", side);
    describeWyrleIcon(*icon, wyrle);
    return icon;
}

void describeWyrleIcon(QWidget &icon, const std::optional<Wyrle> &wyrle)
{
    icon.setProperty("wyrleId", wyrle ? wyrle->id : QString());
}

} // namespace quorell
