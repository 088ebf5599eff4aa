/*
 * Builds rounded-rectangle paths and strokes borders along them.
 */
#include "ui/design/RoundedShapes.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

QPainterPath roundedShape(const QRectF &bounds, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    return shape;
}

void strokeInsideEdge(QPainter &painter, const QRectF &bounds, qreal radius, const QColor &color)
{
    // A pen straddles its path, so insetting by half a pixel keeps the whole line inside. The
    // radius shrinks equally, 8 to 7.5, and stops at 0.
    painter.strokePath(roundedShape(bounds.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5)),
        QPen(color, 1));
}

} // namespace quorell
