#include "ui/sidebar/ActivityMarks.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"

#include <QtGui/QPainter>

namespace quorell {

ActivityMark::ActivityMark(const QString &name, int side, StoneColor color, StoneColor prominentColor, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_prominentColor(prominentColor)
{
    setObjectName(name);
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*this);
}

void ActivityMark::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void ActivityMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(), stoneColor(m_prominent ? m_prominentColor : m_color, *this));
}

ActivityDot::ActivityDot(QWidget *parent)
    : ActivityMark(QStringLiteral("ActivityDot"), diameter, StoneColor::accent, StoneColor::text, parent)
{
}

QPainterPath ActivityDot::shape() const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle;
}

WaitingMark::WaitingMark(QWidget *parent)
    : ActivityMark(QStringLiteral("WaitingMark"), side, StoneColor::textTertiary, StoneColor::textSecondary, parent)
{
}

QPainterPath WaitingMark::shape() const
{
    return roundedShape(QRectF(rect()), 2);
}

} // namespace quorell
