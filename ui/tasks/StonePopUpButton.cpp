/*
 * Paints a tool button by hand as a bordered field with an optional symbol, one line of text and a
 * chevron, and reports the size that content needs. setLabel stores the two strings, then asks for
 * a new layout as well as a repaint, because sizeHint measures what paintEvent draws. Both work
 * from the same insets and spacing, so a change to the widths in one has to be matched in the
 * other.
 */
#include "ui/tasks/StonePopUpButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/MenuIndicator.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

namespace {

constexpr int popUpSideInset = 8;
constexpr int popUpVerticalInset = 4;
constexpr int popUpSpacing = 4;
constexpr int popUpChevronSide = 9;

} // namespace

StonePopUpButton::StonePopUpButton(QWidget *parent)
    : QToolButton(parent)
{
    setFont(appSubheadline(this));
    opensMenuOnPress(*this);
    hideMenuIndicator(*this);
    setCursor(Qt::PointingHandCursor);
}

void StonePopUpButton::setLabel(const QString &symbol, const QString &text)
{
    if (symbol == m_symbol && text == m_text)
        return;
    m_symbol = symbol;
    m_text = text;
    updateGeometry();
    update();
}

QSize StonePopUpButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const int symbol = m_symbol.isEmpty() ? 0 : fontMetrics().ascent() + popUpSpacing;
    // Rounded up, and a pixel to spare, so the text never meets its own cut.
    const int text = int(std::ceil(metrics.horizontalAdvance(m_text))) + 1;
    // With no symbol and a text 50.2 wide, text is 52 and the width is 16 + 0 + 52 + 4 + 9 = 81.
    // paintEvent then puts the chevron at 81 - 8 - 9 = 64 and has 64 - 4 - 8 = 52 left for the
    // text, so nothing is elided.
    return {popUpSideInset * 2 + symbol + text + popUpSpacing + popUpChevronSide,
        fontMetrics().height() + popUpVerticalInset * 2};
}

QSize StonePopUpButton::minimumSizeHint() const
{
    return sizeHint();
}

void StonePopUpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (isDown())
        painter.setOpacity(0.85);
    // Half a pixel in on each side, so the one-pixel border isn't cut off at the widget's edge.
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedShape(field, 7);
    painter.fillPath(shape, stoneColor(StoneColor::background, *this));
    painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
    painter.drawPath(shape);

    const QColor ink = stoneColor(StoneColor::text, *this);
    const QFontMetrics metrics = fontMetrics();
    qreal x = popUpSideInset;
    const qreal middle = height() / 2.0;
    if (!m_symbol.isEmpty()) {
        const int side = metrics.ascent();
        paintIconSharp(painter, QRectF(x, middle - side / 2.0, side, side), symbolIcon(m_symbol, ink));
        x += side + popUpSpacing;
    }
    const qreal chevronLeft = width() - popUpSideInset - popUpChevronSide;
    painter.setPen(ink);
    painter.setFont(font());
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, int(chevronLeft - popUpSpacing - x));
    painter.drawText(QRectF(x, 0, chevronLeft - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    paintIconSharp(painter, QRectF(chevronLeft, middle - popUpChevronSide / 2.0, popUpChevronSide, popUpChevronSide),
        symbolIcon(u"chevron.up.chevron.down", ink));
    // Back to full strength, so a pressed button's focus ring isn't dimmed with the rest.
    painter.setOpacity(1);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 7, *this);
}

} // namespace quorell
