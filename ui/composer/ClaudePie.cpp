/*
 * Draws a ring with a filled wedge inside it for a fraction of a whole. The widget stores the
 * fraction and repaints; the drawing sits in static functions that take a rectangle, so the same
 * pie can be painted without a widget. paint centres a square in the rectangle, and slice builds
 * the wedge for it.
 */
#include "ui/composer/ClaudePie.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ScaledLength.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace quorell {

namespace {

constexpr qreal claudePieRingWidth = 1.4;
constexpr qreal claudePieOpacity = 0.85;

} // namespace

ClaudePie::ClaudePie(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ClaudePie"));
    const int length = qRound(side());
    setFixedSize(length, length);
    // Inside a button it would take the button's text role.
    setForegroundRole(QPalette::WindowText);
    hideFromAccessibility(*this);
}

void ClaudePie::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

qreal ClaudePie::side() const
{
    return scaledLength(this, 12, TextStyle::caption);
}

QPainterPath ClaudePie::slice(const QRectF &rect, double fraction)
{
    QPainterPath path;
    const double share = std::clamp(fraction, 0.0, 1.0);
    // Written as a negation so that NaN also takes this exit, along with zero and negative
    // fractions.
    if (!(share > 0))
        return path;
    const QPointF centre = rect.center();
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.moveTo(centre);
    // Qt counts angles anticlockwise from 3 o'clock: start at 12 o'clock
    // and sweep a negative span to go clockwise on screen.
    path.arcTo(disc, 90, -share * 360);
    // A fraction of 0.25 has swept -90 degrees, from 12 to 3 o'clock; this draws the straight edge
    // back to the centre.
    path.closeSubpath();
    return path;
}

void ClaudePie::paint(QPainter &painter, const QRectF &rect, double fraction, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, not set, so the caller's own opacity still counts: 0.5 becomes 0.425.
    painter.setOpacity(painter.opacity() * claudePieOpacity);
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // The pen straddles the outline, so moving it in by half its width, 0.7, keeps the ring inside
    // the square: at side 12 the ellipse is 10.6 wide and its outer edge 12.
    const qreal inset = claudePieRingWidth / 2;
    painter.setPen(QPen(color, claudePieRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(slice(square, fraction));
    painter.restore();
}

void ClaudePie::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_fraction, palette().color(foregroundRole()));
}

} // namespace quorell
