/*
 * Draws a rule whose height is fixed while its width stretches, looking its colour up at each
 * paint.
 */
#include "ui/design/GradientDivider.h"

#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

GradientDivider::GradientDivider(int inset, QWidget *parent)
    : QWidget(parent)
    , m_inset(inset)
{
    setObjectName(QStringLiteral("GradientDivider"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GradientDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the sides move in: 300 wide with an inset of 16 paints 268 pixels.
    painter.fillRect(rect().adjusted(m_inset, 0, -m_inset, 0), stoneColor(StoneColor::border, *this));
}

} // namespace quorell
