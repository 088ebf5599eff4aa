/*
 * Paints the symbol itself instead of letting the style draw a tool button. The side fixed at
 * construction sets the size hints and the painted area, while symbol colour and opacity are
 * worked out at each paint.
 */
#include "ui/design/PlainSymbolButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/Symbols.h"

#include <QtGui/QPainter>

namespace quorell {

PlainSymbolButton::PlainSymbolButton(const QString &symbol, int side, StoneColor ink, const QString &label,
    QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_side(side)
    , m_ink(ink)
{
    setAccessibleName(label);
    setToolTip(plainToolTip(label));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(side, side));
}

QSize PlainSymbolButton::sizeHint() const
{
    return {m_side, m_side};
}

QSize PlainSymbolButton::minimumSizeHint() const
{
    return sizeHint();
}

void PlainSymbolButton::setSymbol(const QString &symbol)
{
    // An unchanged symbol costs no repaint; the size never depends on the symbol, so update() is
    // enough without a new layout.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void PlainSymbolButton::paintEvent(QPaintEvent *)
{
    // Painted here rather than styled: a style sheet's transparent
    // background would make the palette read as dark.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed. The opacity stays set for the focus ring below too.
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0);
    // Centres the symbol when the layout gives more room: 30 pixels wide with a side of 16 leaves
    // 7 on the left.
    const QRect iconArea((width() - m_side) / 2, (height() - m_side) / 2, m_side, m_side);
    symbolIcon(m_symbol, stoneColor(m_ink, *this)).paint(&painter, iconArea);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 4, *this);
}

} // namespace quorell
