#pragma once

#include "models/assets/AssetSendDestination.h"

#include <QtCore/QList>

#include <functional>

namespace quorell {

// Where the asset library can send its selected asset, for File > Send To.
struct AssetSendCommandActions
{
    QList<AssetSendDestination> destinations{};
    QList<AssetUnavailableApp> unavailable{};
    std::function<void(AssetSendDestination)> send{};
};

} // namespace quorell
