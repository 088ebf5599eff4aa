#include "ui/design/ScaledLength.h"

#include "ui/design/TypographyVariant.h"

namespace quorell {

qreal scaledLength(qreal base, TextStyle style)
{
    return base * appFont(style, FontWeight::regular).pointSizeF() / baseSize(style);
}

} // namespace quorell
