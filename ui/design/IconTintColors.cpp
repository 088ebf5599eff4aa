/*
 * Converts each tint's hex values to colours on first use and hands out references that stay valid
 * until the process ends.
 */
#include "ui/design/IconTintColors.h"

#include <array>

namespace quorell {

const IconTintColors &iconTintColors(IconTint tint)
{
    static const std::array<IconTintColors, 12> colors = [] {
        std::array<IconTintColors, 12> all{};
        for (const IconTint each : iconTint::allCases()) {
            const IconTintHexes hex = iconTint::hexes(each);
            // The enum value is the index, so it must stay below 12.
            all[std::size_t(each)] = IconTintColors{.fill = DynamicColor::fromHex(hex.fillLight, hex.fillDark),
                .ink = DynamicColor::fromHex(hex.inkLight, hex.inkDark)};
        }
        return all;
    }();
    return colors[std::size_t(tint)];
}

} // namespace quorell
