/*
 * Chooses what a thumbnail shows, how large its symbol is and under which key its image is loaded.
 * These are pure functions of their arguments.
 */
#include "viewmodels/assets/AssetThumbnailLook.h"

#include "models/assets/Asset.h"

#include <algorithm>

namespace quorell {

AssetThumbnailLook::Content AssetThumbnailLook::content(bool hasImageForKey, bool isLocked, std::optional<qreal> height)
{
    if (hasImageForKey && !isLocked)
        return Content::preview;
    // The lock wins over an image already loaded for the key.
    if (isLocked)
        return Content::lock;
    if (!height || *height >= 40)
        return Content::typeSymbol;
    return Content::typeLabel;
}

qreal AssetThumbnailLook::symbolSize(std::optional<qreal> width, std::optional<qreal> height)
{
    if (!width || !height)
        return 32;
    // A 100 by 50 thumbnail gets 0.42 * 50 = 21.
    return 0.42 * std::min(*width, *height);
}

QString AssetThumbnailLook::loadKey(const std::optional<Asset> &asset, bool isLocked)
{
    QString key;
    // An unknown file count reads as 0: "a1|0|false".
    if (asset)
        key = asset->id + QLatin1Char('|') + QString::number(asset->fileCount.value_or(0));
    return key + QLatin1Char('|') + (isLocked ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace quorell
