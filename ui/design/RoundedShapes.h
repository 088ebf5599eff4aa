#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

class QColor;
class QPainter;

namespace quorell {

// The rounded rectangle every component of the design system draws.
QPainterPath roundedShape(const QRectF &bounds, qreal radius);

// A one-pixel border wholly inside the shape's bounds, so it never changes
// the size of what it outlines.
void strokeInsideEdge(QPainter &painter, const QRectF &bounds, qreal radius, const QColor &color);

} // namespace quorell
