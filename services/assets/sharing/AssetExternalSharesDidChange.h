#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

namespace quorell {

// Posted on the bus once a share link of an asset was made; screens that list
// the asset's links load them again.
struct AssetExternalSharesDidChange
{
    static constexpr QLatin1StringView name{"assetExternalSharesDidChange"};
    QString assetId{};
};

} // namespace quorell
