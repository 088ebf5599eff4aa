/*
 * Derives the field's clamped height and its need to scroll from plain measurements, without
 * touching a widget.
 */
#include "ui/composer/GrowingTextHeight.h"

#include <algorithm>
#include <cmath>

namespace quorell {

GrowingTextHeight growingTextHeight(qreal contentHeight, qreal lineHeight, qreal insetHeight, bool isEmpty)
{
    const qreal lines = isEmpty ? std::ceil(lineHeight) : std::ceil(std::max(contentHeight, lineHeight));
    qreal height = std::min(2 * insetHeight + lines, qreal(kGrowingTextMaxHeight));
    if (!(height >= kGrowingTextMinHeight)) // NaN too
        height = kGrowingTextMinHeight;
    // Measured without the cap: content of 200 with insets of 5 gives 210, so it scrolls at height
    // 140.
    const qreal fullHeight = 2 * insetHeight + std::ceil(contentHeight);
    return {.height = int(height), .showsScroller = fullHeight > kGrowingTextMaxHeight};
}

} // namespace quorell
