/*
 * Turns fractional pixel lengths into the whole sizes Qt fonts and text formats store, and reads a
 * font's size back in pixels.
 */
#include "ui/design/FontPixelSize.h"

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace quorell {

int wholeFontPixelSize(qreal size)
{
    // Adding 0.5 before flooring gives 0 for 0.3, which the maximum lifts to 1.
    return std::max(1, int(std::floor(size + 0.5)));
}

void setFontPixelSize(QFont &font, qreal size)
{
    font.setPixelSize(wholeFontPixelSize(size));
}

void setFontPixelSize(QTextCharFormat &format, qreal size)
{
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, wholeFontPixelSize(size));
}

int fontPixelSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace quorell
