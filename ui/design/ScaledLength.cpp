#include "ui/design/ScaledLength.h"

namespace quorell {

namespace {

// Each text style's size at the default text size, in TextStyle's order.
constexpr qreal kDefaultPointSizes[] = {26, 22, 17, 15, 13, 11, 13, 12, 10, 10, 10};

} // namespace

qreal scaledLength(qreal base, TextStyle style)
{
    return base * appFont(style, FontWeight::regular).pointSizeF() / kDefaultPointSizes[int(style)];
}

} // namespace quorell
