/*
 * Draws a push button without the style: fill, border, focus ring, then label. The label's colour
 * is also written to the palette for widgets laid out inside, and renewed when the palette
 * changes. The shape that is filled also decides which clicks count.
 */
#include "ui/design/StoneButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QLayout>

#include <algorithm>

namespace quorell {

StoneButton::StoneButton(const QString &text, qreal cornerRadius, StoneButtonLook look, QWidget *parent)
    : QPushButton(text, parent)
    , m_cornerRadius(cornerRadius)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    applyTextColor();
}

// Follows the appearance: the scheme comes from the window colour, which
// this never changes, so one pass settles it.
void StoneButton::applyTextColor()
{
    const QColor ink = stoneColor(m_look.text, *this);
    // setPalette() sends another PaletteChange, which comes back here through changeEvent(); this
    // test ends that loop.
    if (palette().color(QPalette::WindowText) == ink && palette().color(QPalette::ButtonText) == ink)
        return;
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, ink);
    inked.setColor(QPalette::ButtonText, ink);
    setPalette(inked);
}

void StoneButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextColor();
}

QSize StoneButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A label 50 wide and 15 high gives 82 by 28.
    const QSize own(metrics.horizontalAdvance(text()) + 2 * sidePadding, std::max(minimumHeight, metrics.height()));
    // Content laid out inside can enlarge the button but not shrink it below its own label's size.
    return layout() ? own.expandedTo(layout()->sizeHint()) : own;
}

QSize StoneButton::minimumSizeHint() const
{
    // Keeps layouts from squeezing the button until its label is cut.
    return sizeHint();
}

void StoneButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity((isDown() ? 0.85 : 1.0) * (isEnabled() ? 1.0 : 0.5));
    const QRectF bounds(rect());
    if (m_look.fill)
        painter.fillPath(roundedShape(bounds, m_cornerRadius), stoneColor(*m_look.fill, *this));
    if (m_look.border) {
        // Inside the edge: the border never grows the button.
        strokeInsideEdge(painter, bounds, m_cornerRadius, stoneColor(*m_look.border, *this));
    }
    const QColor ink = stoneColor(m_look.text, *this);
    if (showsKeyboardFocus(*this)) {
        // The ring is given the colour it lies on; a button with no fill is taken to sit on the
        // page background.
        const QColor under = m_look.fill ? stoneColor(*m_look.fill, *this) : stoneColor(StoneColor::background, *this);
        paintFocusRing(painter, bounds, m_cornerRadius, *this, under);
    }
    painter.setPen(ink);
    painter.drawText(rect().adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignCenter, text());
}

bool StoneButton::hitButton(const QPoint &pos) const
{
    // Half a pixel moves the test from the pixel's corner to its centre: a click at (0, 0) is
    // tested at (0.5, 0.5).
    return roundedShape(QRectF(rect()), m_cornerRadius).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

} // namespace quorell
