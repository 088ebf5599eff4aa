/*
 * Fills the rounded card first and strokes its border on top, inside the same bounds, then
 * restores the painter so the caller's pen, brush and hints survive.
 */
#include "ui/signin/AuthCardSurface.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

void paintAuthCardSurface(QPainter &painter, const QRectF &bounds, const QWidget &widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(bounds, authCardCornerRadius), stoneColor(StoneColor::surface, widget));
    strokeInsideEdge(painter, bounds, authCardCornerRadius, stoneColor(StoneColor::border, widget));
    painter.restore();
}

} // namespace quorell
