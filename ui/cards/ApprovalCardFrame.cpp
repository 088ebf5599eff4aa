/*
 * Paints the card's border and surface as two filled rounded shapes, one over the other, without a
 * stroke.
 */
#include "ui/cards/ApprovalCardFrame.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace quorell {

void paintApprovalCardFrame(QPainter &painter, const QWidget &card)
{
    constexpr qreal outerRadius = 11;
    constexpr qreal innerRadius = 10;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(card.rect());
    painter.fillPath(roundedShape(bounds, outerRadius), stoneColor(StoneColor::border, card));
    // The uncovered rim is the border: a 100 by 50 card gets a 98 by 47 surface at (1, 1).
    painter.fillPath(roundedShape(bounds.adjusted(1, 1, -1, -2), innerRadius), stoneColor(StoneColor::surface, card));
}

} // namespace quorell
