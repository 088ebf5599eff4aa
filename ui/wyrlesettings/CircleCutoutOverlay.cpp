/*
 * Paints a translucent black sheet with a round hole at its centre, taking the centre from the
 * current size at each paint and the width from the stored diameter.
 */
#include "ui/wyrlesettings/CircleCutoutOverlay.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

CircleCutoutOverlay::CircleCutoutOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CircleCutoutOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircleCutoutOverlay::setDiameter(double diameter)
{
    if (m_diameter == diameter)
        return;
    m_diameter = diameter;
    update();
}

void CircleCutoutOverlay::paintEvent(QPaintEvent *)
{
    const QRectF frame = rect();
    // In a 300 by 200 frame a diameter of 160 puts the circle's corner at (70, 20).
    const QRectF circle((frame.width() - m_diameter) / 2, (frame.height() - m_diameter) / 2, m_diameter, m_diameter);
    QPainterPath dimmed;
    // Odd-even filling leaves out what both shapes cover, which makes the hole.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(frame);
    dimmed.addEllipse(circle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dimmed, QColor(0, 0, 0, 153));
    // The rim lies inside the circle's edge.
    painter.setPen(QPen(QColor(255, 255, 255, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace quorell
