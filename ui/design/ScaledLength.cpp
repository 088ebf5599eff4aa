/*
 * Multiplies a length by the style's current pixel size over its base size: 680 with text at 18
 * against 15 gives 816.
 */
#include "ui/design/ScaledLength.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/TypographyVariant.h"

namespace quorell {

qreal scaledLength(const QWidget *context, qreal base, TextStyle style)
{
    return base * fontPixelSize(appFont(context, style, FontWeight::regular)) / baseSize(style);
}

} // namespace quorell
