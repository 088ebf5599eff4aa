/*
 * Stacks translucent black rounded rectangles, the largest first, so that their overlap darkens
 * towards the card.
 */
#include "ui/design/CardShadow.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

void CardShadow::paint(QPainter &painter, const QRectF &card) const
{
    if (blurRadius < 1)
        return;
    painter.setPen(Qt::NoPen);
    const QRectF cast = card.translated(0, offsetY);
    QColor layer(Qt::black);
    // Stacked layers multiply what they let through: radius 2 and opacity 0.19 give 0.1 a layer,
    // and 1 - 0.9 * 0.9 is 0.19 again.
    layer.setAlphaF(float(1.0 - std::pow(1.0 - opacity, 1.0 / blurRadius)));
    painter.setBrush(layer);
    for (int reach = blurRadius; reach >= 1; --reach) {
        const qreal grow = reach - blurRadius / 2.0;
        painter.drawRoundedRect(cast.adjusted(-grow, -grow, grow, grow), cornerRadius + grow, cornerRadius + grow);
    }
}

} // namespace quorell
