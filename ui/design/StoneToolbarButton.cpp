/*
 * Paints a toolbar button entirely by hand, in place of the style's own drawing. Entering and
 * leaving keep a hover flag and ask for a repaint; painting then picks the ground from that flag
 * and the pressed state, and lays the symbol and the focus ring over it. The same rounded shape
 * serves as the painted ground and as the area that takes clicks.
 */
#include "ui/design/StoneToolbarButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int kToolbarSymbolSize = 18;

QPainterPath toolbarButtonShape()
{
    const int side = StoneToolbarButton::side;
    return roundedShape(QRectF(0, 0, side, side), StoneToolbarButton::radius);
}

} // namespace

StoneToolbarButton::StoneToolbarButton(const QString &symbol, const QString &label, const DynamicColor &ink,
    QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_ink(ink)
{
    setAccessibleName(label);
    setText(label);
    setFixedSize(side, side);
    setAutoRaise(true);
}

QSize StoneToolbarButton::sizeHint() const
{
    return {side, side};
}

QSize StoneToolbarButton::minimumSizeHint() const
{
    return sizeHint();
}

void StoneToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    // Pressed wins over hovered: a click always happens under the pointer.
    if (isDown())
        painter.fillPath(toolbarButtonShape(), stoneColor(StoneColor::hairline, *this));
    else if (m_isHovering)
        painter.fillPath(toolbarButtonShape(), stoneColor(StoneColor::background, *this));
    const QColor ink = m_ink.resolved(colorSchemeOf(palette()));
    // Centres the symbol: (30 - 18) / 2 leaves 6 pixels free on each side.
    const QRect iconArea((side - kToolbarSymbolSize) / 2, (side - kToolbarSymbolSize) / 2, kToolbarSymbolSize,
        kToolbarSymbolSize);
    symbolIcon(m_symbol, ink).paint(&painter, iconArea);
    // The fade of a disabled button ends here, so it never reaches the ring.
    painter.setOpacity(1);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
}

void StoneToolbarButton::enterEvent(QEnterEvent *event)
{
    m_isHovering = true;
    update();
    QToolButton::enterEvent(event);
}

void StoneToolbarButton::leaveEvent(QEvent *event)
{
    m_isHovering = false;
    update();
    QToolButton::leaveEvent(event);
}

// A press in the cut-off corners, such as at (0, 0), misses the button although it falls inside
// the widget's square.
bool StoneToolbarButton::hitButton(const QPoint &pos) const
{
    return toolbarButtonShape().contains(QPointF(pos));
}

} // namespace quorell
