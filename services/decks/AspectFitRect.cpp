/*
 * Scales a picture by the smaller of its two side ratios, so neither side passes the rectangle.
 */
#include "services/decks/AspectFitRect.h"

#include <algorithm>

namespace quorell {

QRectF aspectFitRect(int imageWidth, int imageHeight, const QRectF &rect)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return rect;
    // 400 by 200 in a 100 by 100 rect: min(0.5, 0.25) gives 100 by 50.
    const double scale = std::min(rect.height() / imageHeight, rect.width() / imageWidth);
    const double width = imageWidth * scale;
    const double height = imageHeight * scale;
    const QPointF centre = rect.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

} // namespace quorell
