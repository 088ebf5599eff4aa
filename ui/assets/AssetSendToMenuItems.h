#pragma once

#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>

#include <functional>

class QMenu;

namespace quorell {

// Adds the items of a "Send To" menu: one per destination, in the caller's
// order, with its symbol, calling `onSelect` with it; then one disabled
// two-line row per unavailable app with its title and reason. Items are
// named "asset-send-to-<destination>", rows "...-unavailable".
void addAssetSendToMenuItems(QMenu &menu, const QList<AssetSendDestination> &destinations,
    const QList<AssetUnavailableApp> &unavailable, const std::function<void(AssetSendDestination)> &onSelect);

// What assistive technology reads for an unavailable row: "Slack,
// unavailable. <reason>".
QString assetUnavailableSendToLabel(const AssetUnavailableApp &app);

} // namespace quorell
