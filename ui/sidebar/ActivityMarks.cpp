#include "ui/sidebar/ActivityMarks.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/AccessibilityHidden.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

void fillMark(QWidget &mark, const QPainterPath &shape, StoneColor color)
{
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, stoneColor(color, mark));
}

} // namespace

ActivityDot::ActivityDot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActivityDot"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*this);
}

void ActivityDot::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void ActivityDot::paintEvent(QPaintEvent *)
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    fillMark(*this, circle, m_prominent ? StoneColor::text : StoneColor::accent);
}

WaitingMark::WaitingMark(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WaitingMark"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*this);
}

void WaitingMark::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void WaitingMark::paintEvent(QPaintEvent *)
{
    fillMark(*this, roundedShape(QRectF(rect()), 2), m_prominent ? StoneColor::textSecondary : StoneColor::textTertiary);
}

} // namespace quorell
