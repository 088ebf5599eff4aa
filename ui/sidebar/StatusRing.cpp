/*
 * Draws a small status ring whose arc position is computed from the clock at each paint, not
 * counted up by the timer. The timer merely asks for repaints, so late or dropped frames do not
 * slow the turn. Setters that affect motion, and the show and hide events, all go through
 * updateAnimation, which alone starts and stops the timer.
 */
#include "ui/sidebar/StatusRing.h"

#include "base/time/Clock.h"
#include "ui/design/StonePalette.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

constexpr qreal lineWidth = 2;
// About 30 repaints a second; at 360 degrees a second the arc moves roughly 12 degrees per frame.
constexpr int frameMilliseconds = 33;

} // namespace

StatusRing::StatusRing(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_frames(new QTimer(this))
{
    setObjectName(QStringLiteral("StatusRing"));
    setFixedSize(side, side);
    // Clicks and hovering pass through to the widget beneath the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames->setInterval(frameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void StatusRing::setTurning(bool turning)
{
    if (turning == m_turning)
        return;
    m_turning = turning;
    updateAnimation();
    update();
}

void StatusRing::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

void StatusRing::setReducesMotion(bool reduces)
{
    if (reduces == m_reducesMotion)
        return;
    m_reducesMotion = reduces;
    updateAnimation();
    update();
}

qreal StatusRing::arcAngle() const
{
    return m_reducesMotion ? 0 : arcAngleAt(m_clock.now());
}

qreal StatusRing::arcAngleAt(const QDateTime &now)
{
    // The remainder is negative for times before the epoch, so a second is added: 250 ms gives 90
    // degrees, while -250 becomes 750 and gives 270.
    const qint64 milliseconds = now.toMSecsSinceEpoch() % 1000;
    return qreal(milliseconds < 0 ? milliseconds + 1000 : milliseconds) * 360 / 1000;
}

bool StatusRing::isAnimating() const
{
    return m_frames->isActive();
}

void StatusRing::updateAnimation()
{
    // Qt updates isVisible() before it sends the show and hide events, so both handlers can rely
    // on this test.
    if (m_turning && !m_reducesMotion && isVisible())
        m_frames->start();
    else
        m_frames->stop();
}

void StatusRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void StatusRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void StatusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_turning, m_prominent, m_turning ? arcAngle() : 0, *this);
}

void StatusRing::paint(QPainter &painter, const QRectF &box, bool turning, bool prominent, qreal angle,
    const QWidget &colours)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the circle is inset by half the line width: a 12 wide box
    // gives a circle 10 across, and the stroke ends exactly at the box's edge.
    const QRectF circle = box.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);

    QPen ring(stoneColor(StoneColor::border, colours), lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (turning) {
        // The trimmed circle starts where a circle path starts (3 o'clock) and
        // runs clockwise; the rotation turns it about the centre.
        QPen arc(prominent ? keySelectionInk(colours) : stoneColor(StoneColor::accent, colours), lineWidth,
            Qt::SolidLine, Qt::RoundCap);
        painter.setPen(arc);
        painter.translate(circle.center());
        painter.rotate(angle);
        painter.translate(-circle.center());
        // Qt counts arc angles in sixteenths of a degree with positive values anticlockwise, so
        // -1440 is a clockwise quarter turn.
        painter.drawArc(circle, 0, -90 * 16);
    }
    painter.restore();
}

} // namespace quorell
