// What a thumbnail draws for each size and state, its symbol's size, and the
// load key that decides when a preview is asked for again.

#include "models/assets/Asset.h"
#include "viewmodels/assets/AssetThumbnailLook.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(AssetThumbnailLook, ContentAndSymbolSizeBySizeAndState)
{
    using Content = AssetThumbnailLook::Content;
    struct LookCase
    {
        const char *name;
        std::optional<qreal> width;
        std::optional<qreal> height;
        bool hasImage;
        bool isLocked;
        Content content;
        qreal symbolSize;
    };
    // The symbol is 0.42 of the shorter side: 120 by 90 gives 0.42 * 90 = 37.8. If either side is
    // unknown it is 32. The choice of content looks at the height alone: 39.5 gets the label, 40
    // or no height the symbol. A lock wins over both a preview and the small size.
    const QList<LookCase> cases{
        {"120 by 90", 120.0, 90.0, false, false, Content::typeSymbol, 37.8},
        {"40 by 40", 40.0, 40.0, false, false, Content::typeSymbol, 16.8},
        {"28 by 28", 28.0, 28.0, false, false, Content::typeLabel, 0.42 * 28},
        {"height 39.5 alone", std::nullopt, 39.5, false, false, Content::typeLabel, 32},
        {"free", std::nullopt, std::nullopt, false, false, Content::typeSymbol, 32},
        {"width alone", 120.0, std::nullopt, false, false, Content::typeSymbol, 32},
        {"preview", 120.0, 90.0, true, false, Content::preview, 37.8},
        {"locked over a preview", 120.0, 90.0, true, true, Content::lock, 37.8},
        {"locked and small", 28.0, 28.0, false, true, Content::lock, 0.42 * 28},
    };
    for (const LookCase &each : cases) {
        EXPECT_EQ(AssetThumbnailLook::content(each.hasImage, each.isLocked, each.height), each.content) << each.name;
        // The sizes are products of floating-point numbers, so they are compared with a tolerance
        // of a few units in the last place.
        EXPECT_DOUBLE_EQ(AssetThumbnailLook::symbolSize(each.width, each.height), each.symbolSize) << each.name;
    }
}

TEST(AssetThumbnailLook, TheLoadKeyFollowsIdFileCountAndLock)
{
    Asset asset;
    asset.id = QStringLiteral("a1");
    asset.fileCount = 3;
    EXPECT_EQ(AssetThumbnailLook::loadKey(asset, false), QStringLiteral("a1|3|false"));
    EXPECT_EQ(AssetThumbnailLook::loadKey(asset, true), QStringLiteral("a1|3|true"));
    // An unknown file count is written as 0, so an asset going from unknown to zero files keeps
    // its key and causes no new load.
    asset.fileCount.reset();
    EXPECT_EQ(AssetThumbnailLook::loadKey(asset, false), QStringLiteral("a1|0|false"));
    // Without an asset both the id and the count are left out, leaving one bar, but the lock still
    // changes the key.
    EXPECT_EQ(AssetThumbnailLook::loadKey(std::nullopt, false), QStringLiteral("|false"));
    EXPECT_EQ(AssetThumbnailLook::loadKey(std::nullopt, true), QStringLiteral("|true"));
}
