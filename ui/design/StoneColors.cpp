/*
 * Looks up a stone colour by the palette's window colour, read afresh at each call, with nothing
 * kept between calls.
 */
#include "ui/design/StoneColors.h"

#include <QtGui/QPalette>

namespace quorell {

QColor stoneColor(StoneColor color, const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    switch (color) {
    case StoneColor::background:
        return QColor(dark ? 0x2B2824 : 0xE8E2D6);
    case StoneColor::surface:
        return QColor(dark ? 0x37332D : 0xF0EBE2);
    case StoneColor::border:
        return QColor(dark ? 0x4B453C : 0xC9BFAD);
    case StoneColor::text:
        return QColor(dark ? 0xEDE6D9 : 0x29251F);
    case StoneColor::textTertiary:
        return QColor(dark ? 0x5C544A : 0xB4AA9A);
    }
    return {};
}

} // namespace quorell
