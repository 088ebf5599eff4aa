#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;

// What an asset thumbnail draws over its placeholder, and at what size.
struct AssetThumbnailLook
{
    enum class Content { preview, lock, typeSymbol, typeLabel };

    // The preview only while its image belongs to the current key and the
    // asset is readable; the type label for a fixed height under 40.
    static Content content(bool hasImageForKey, bool isLocked, std::optional<qreal> height);
    // The lock's and the type symbol's size: 32 unless both sides are fixed,
    // then 0.42 of the shorter.
    static qreal symbolSize(std::optional<qreal> width, std::optional<qreal> height);
    // "<id>|<file count>|<locked>", or "|<locked>" without an asset.
    static QString loadKey(const std::optional<Asset> &asset, bool isLocked);
};

} // namespace quorell
