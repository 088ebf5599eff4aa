#pragma once

#include <QtCore/QRectF>
#include <QtCore/QtGlobal>

class QPainter;

namespace quorell {

// A soft black shadow under a rounded card, painted in the card's own
// paintEvent (a widget takes one graphics effect, and fades need that one).
struct CardShadow
{
    qreal cornerRadius = 0;
    int blurRadius = 0;
    int offsetY = 0;
    qreal opacity = 0;

    // Layers that grow outwards and add up to the full opacity under the
    // card, fading to nothing at the blur's reach.
    void paint(QPainter &painter, const QRectF &card) const;
};

} // namespace quorell
