/*
 * Paints a circle across the whole widget; the label is fixed at construction, while the colour
 * may change later.
 */
#include "ui/design/StatusDot.h"

#include "ui/design/PlainToolTip.h"

#include <QtGui/QPainter>

namespace quorell {

StatusDot::StatusDot(const QColor &color, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_label(label)
{
    setObjectName(QStringLiteral("StatusDot"));
    setFixedSize(diameter, diameter);
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
}

void StatusDot::setColor(const QColor &color)
{
    // Setting the same colour again costs no repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter's default pen would otherwise outline the dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace quorell
