#pragma once

class QPainter;
class QRectF;
class QWidget;

namespace quorell {

// The card behind the sign-in forms' blocks and method buttons: a rounded
// rectangle in the surface colour with a one-pixel border inside its edge.
constexpr qreal authCardCornerRadius = 8;
void paintAuthCardSurface(QPainter &painter, const QRectF &bounds, const QWidget &widget);

} // namespace quorell
