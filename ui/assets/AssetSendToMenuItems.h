#pragma once

#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>

#include <functional>

class QMenu;

namespace quorell {

// Adds the items of a "Send To" menu: one per destination, in order, calling
// `onSelect` with it; then one disabled item per unavailable app with its name
// and reason.
void addAssetSendToMenuItems(QMenu &menu,
                             const QList<AssetSendDestination> &destinations,
                             const QList<AssetUnavailableApp> &unavailable,
                             const std::function<void(AssetSendDestination)> &onSelect);

} // namespace quorell
