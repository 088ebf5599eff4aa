/*
 * Paints the dot and the rounded square through one free function that works on any painter, and
 * wraps it in small fixed-size widgets. The two concrete widgets only choose a shape and a side;
 * the base class holds the prominent state and does the painting.
 */
#include "ui/sidebar/ActivityMarks.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtGui/QPainter>

namespace quorell {

void paintActivityMark(QPainter &painter, ActivityMarkShape shape, const QRectF &box, bool prominent,
    const QWidget &colours)
{
    // The caller's painter gets its render hints back at the restore below.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // On the accent fill the text colours all but vanish: both marks take
    // the selection's own ink there.
    if (shape == ActivityMarkShape::dot) {
        QPainterPath circle;
        circle.addEllipse(box);
        painter.fillPath(circle, prominent ? keySelectionInk(colours) : stoneColor(StoneColor::accent, colours));
    } else {
        painter.fillPath(roundedShape(box, 2),
            prominent ? keySelectionInk(colours) : stoneColor(StoneColor::textTertiary, colours));
    }
    painter.restore();
}

ActivityMark::ActivityMark(const QString &name, ActivityMarkShape shape, int side, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    setObjectName(name);
    setFixedSize(side, side);
    // Clicks and hovering pass through to the widget underneath.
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
    // The shape fills the whole widget, so the side fixed in the constructor is also the size
    // drawn.
    paintActivityMark(painter, m_shape, QRectF(rect()), m_prominent, *this);
}

ActivityDot::ActivityDot(QWidget *parent)
    : ActivityMark(QStringLiteral("ActivityDot"), ActivityMarkShape::dot, diameter, parent)
{
}

WaitingMark::WaitingMark(QWidget *parent)
    : ActivityMark(QStringLiteral("WaitingMark"), ActivityMarkShape::waiting, side, parent)
{
}

} // namespace quorell
