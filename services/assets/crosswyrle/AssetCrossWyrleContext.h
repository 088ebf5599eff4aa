#pragma once

#include <QtCore/QString>

namespace quorell {

// What a cross-wyrle copy sheet works on, and for which account: the
// identity-service user signed in when it opened, the wyrle that holds the
// asset, and the asset.
struct AssetCrossWyrleContext
{
    QString accountUserID{};
    QString sourceWyrleId{};
    QString sourceAssetId{};

    bool operator==(const AssetCrossWyrleContext &) const = default;
};

} // namespace quorell
