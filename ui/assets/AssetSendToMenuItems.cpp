#include "ui/assets/AssetSendToMenuItems.h"

#include "models/assets/AssetAction.h"
#include "ui/text/PlainMenuText.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace quorell {

void addAssetSendToMenuItems(QMenu &menu,
                             const QList<AssetSendDestination> &destinations,
                             const QList<AssetUnavailableApp> &unavailable,
                             const std::function<void(AssetSendDestination)> &onSelect)
{
    for (const AssetSendDestination destination : destinations) {
        QAction *item = menu.addAction(AssetAction::sendTo(destination).title());
        QObject::connect(item, &QAction::triggered, &menu, [onSelect, destination] {
            if (onSelect)
                onSelect(destination);
        });
    }
    for (const AssetUnavailableApp &app : unavailable) {
        QAction *item = menu.addAction(plainMenuText(assetSendDestinationName(app.destination) + QStringLiteral(" \u2014 ") + app.reason));
        item->setEnabled(false);
    }
}

} // namespace quorell
