#pragma once

#include <QtCore/QtGlobal>

class QFont;
class QTextCharFormat;

namespace quorell {

// Text is sized in logical pixels like every other length (the design's
// points are logical pixels), never in Qt's points, which grow with the
// screen's dots per inch. Qt takes whole pixel sizes: a fractional size
// rounds to the nearest pixel, a half upwards (10.5 gives 11), and never
// below one pixel.
int wholeFontPixelSize(qreal size);

void setFontPixelSize(QFont &font, qreal size);
// Clears a point size the format had, which would otherwise compete with it.
void setFontPixelSize(QTextCharFormat &format, qreal size);

// The font's size in logical pixels: the pixel size it was given, or for a
// font given in points (the platform's), the pixels it is drawn at.
int fontPixelSize(const QFont &font);

} // namespace quorell
