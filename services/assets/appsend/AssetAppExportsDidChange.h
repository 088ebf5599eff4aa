#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

namespace quorell {

// An app confirmed it made a copy of the asset; screens that list the
// asset's app exports load them again.
struct AssetAppExportsDidChange
{
    static constexpr QLatin1StringView name{"assetAppExportsDidChange"};
    QString assetId{};
};

} // namespace quorell
