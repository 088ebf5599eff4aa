// Device kinds on the wire, and which windows get the wide layout.

#include "models/workspace/DevicePlatform.h"
#include "models/workspace/PlatformCapabilities.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(DevicePlatform, ReadsAndWritesExactlyItsThreeRawStrings)
{
    const std::pair<DevicePlatform, const char *> cases[] = {{DevicePlatform::iphone, "iphone"},
        {DevicePlatform::ipad, "ipad"}, {DevicePlatform::mac, "mac"}};
    for (const auto &[platform, raw] : cases) {
        // The added quotes turn the bare word into a JSON string document, so mac is decoded from
        // "mac" with its quotes.
        EXPECT_EQ(json::decode<DevicePlatform>(QByteArray("\"") + raw + "\""), platform) << raw;
        EXPECT_EQ(json::write(platform), QJsonValue(QLatin1String(raw)));
    }
    // Matching is case-sensitive, and an unknown word, an empty string, a number or null throws
    // instead of falling back to a default kind.
    for (const char *bad : {"\"Mac\"", "\"android\"", "\"\"", "3", "null"})
        EXPECT_THROW(json::decode<DevicePlatform>(bad), json::JSONError) << bad;
}

TEST(PlatformCapabilities, WideLayoutByPadFlagAndSizeClasses)
{
    using S = PlatformCapabilities::SizeClass;
    struct Case
    {
        bool pad;
        std::optional<S> horizontal;
        std::optional<S> vertical;
        bool wide;
    };
    // Without the pad flag a window is wide unless its horizontal class is compact, so a missing
    // class still gives wide. With the flag both classes must be regular, so a missing one gives
    // narrow. The pair regular and compact therefore gives true without the flag and false with
    // it.
    const Case cases[] = {
        {false, S::compact, S::regular, false},
        {false, S::compact, std::nullopt, false},
        {false, S::regular, S::compact, true},
        {false, std::nullopt, S::compact, true},
        {false, std::nullopt, std::nullopt, true},
        {true, S::regular, S::regular, true},
        {true, S::regular, S::compact, false},
        {true, S::compact, S::regular, false},
        {true, std::nullopt, S::regular, false},
        {true, S::regular, std::nullopt, false},
    };
    for (const auto &c : cases) {
        // The message shows whether each class was set, not which class it was.
        EXPECT_EQ(PlatformCapabilities::usesWideLayout(c.pad, c.horizontal, c.vertical), c.wide)
            << c.pad << ' ' << c.horizontal.has_value() << ' ' << c.vertical.has_value();
    }
    EXPECT_EQ(PlatformCapabilities().platform, PlatformCapabilities::Platform::macOS);
}
