/*
 * Sizes, paints and hit-tests the buttons of the send slot. Everything starts from labelSize():
 * the style expands it to the filled square, then to the click target, and sizeHint() rounds that
 * up for the layout. A face is either a symbol or a text; each setter clears the other kind, and
 * both measuring and painting choose by whether m_symbol is empty.
 */
#include "ui/composer/ComposerSlotStyle.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

QSizeF ComposerSlotStyle::squareSize(QSizeF label) const
{
    // Each axis grows on its own, so with the default side of 30 a 50×16 label gives 50×30, a wide
    // rectangle rather than a true square.
    return label.expandedTo(QSizeF(side, side));
}

QSizeF ComposerSlotStyle::targetSize(QSizeF label) const
{
    return squareSize(label).expandedTo(QSizeF(target, target));
}

qreal ComposerSlotStyle::opacity(bool pressed, bool enabled)
{
    // The two factors multiply: pressed and disabled together give 0.85 × 0.4 = 0.34.
    return (pressed ? 0.85 : 1.0) * (enabled ? 1.0 : 0.4);
}

ComposerSlotButton::ComposerSlotButton(ComposerSlotStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ComposerSlotButton::setSymbolFace(const QString &symbol, const QFont &font)
{
    if (symbol == m_symbol && m_label.isEmpty() && font == this->font())
        return;
    m_symbol = symbol;
    m_padding = 0;
    m_label.clear();
    setFont(font);
    // The size policy is fixed, so the button keeps its old size until the layout is told to ask
    // for the hint again.
    updateGeometry();
    update();
}

void ComposerSlotButton::setTextFace(const QString &text, const QFont &font, int horizontalPadding)
{
    if (m_symbol.isEmpty() && text == m_label && font == this->font() && horizontalPadding == m_padding)
        return;
    m_symbol.clear();
    m_padding = horizontalPadding;
    m_label = text;
    setFont(font);
    updateGeometry();
    update();
}

QSizeF ComposerSlotButton::labelSize() const
{
    const QFontMetrics metrics(font());
    if (!m_symbol.isEmpty())
        return QSizeF(metrics.ascent(), metrics.ascent());
    // Padding counts twice: a text 40 wide with padding 10 measures 60.
    return QSizeF(metrics.horizontalAdvance(m_label) + 2 * m_padding, metrics.height());
}

QSize ComposerSlotButton::sizeHint() const
{
    const QSizeF size = m_style.targetSize(labelSize());
    // Rounded up so that a fractional label still fits: 30.2 becomes 31.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize ComposerSlotButton::minimumSizeHint() const
{
    return sizeHint();
}

QRectF ComposerSlotButton::squareRect() const
{
    QRectF square(QPointF(), m_style.squareSize(labelSize()));
    square.moveCenter(QRectF(rect()).center());
    return square;
}

void ComposerSlotButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the fill, the focus ring and the label all fade together.
    painter.setOpacity(ComposerSlotStyle::opacity(isDown(), isEnabled()));
    const QRectF square = squareRect();
    painter.fillPath(roundedShape(square, m_style.radius), stoneColor(StoneColor::buttonFill, *this));
    const QColor ink = stoneColor(StoneColor::buttonText, *this);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, square, m_style.radius, *this, stoneColor(StoneColor::buttonFill, *this));
    if (!m_symbol.isEmpty()) {
        QRectF glyph(QPointF(), labelSize());
        glyph.moveCenter(square.center());
        symbolIcon(m_symbol, ink).paint(&painter, glyph.toAlignedRect());
        return;
    }
    painter.setPen(ink);
    painter.drawText(square, Qt::AlignCenter, m_label);
}

bool ComposerSlotButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace quorell
