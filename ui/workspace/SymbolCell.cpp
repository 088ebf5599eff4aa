/*
 * Draws one checkable square button for a symbol, taking its look from the checked and focus state
 * at the moment of painting. A click toggles just this cell and tells no neighbour, so the owner
 * of a group has to set the checked state of its cells after a click.
 */
#include "ui/workspace/SymbolCell.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace quorell {

namespace {

constexpr qreal kSymbolCellRadius = 8;

} // namespace

SymbolCell::SymbolCell(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setCheckable(true);
    setAutoExclusive(false);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    // replace() edits in place, so it works on a copy; "a.b" is heard as "a b".
    setAccessibleName(QString(symbol).replace(u'.', u' '));
    setToolTip(symbol);
}

QSize SymbolCell::sizeHint() const
{
    return {side, side};
}

void SymbolCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (isChecked()) {
        painter.fillPath(roundedShape(bounds, kSymbolCellRadius), stoneColor(StoneColor::hover, *this));
        // Two pixels wide, inside the edge.
        painter.setPen(QPen(stoneColor(StoneColor::text, *this), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to either side of its path, so an inset of 1 keeps the whole ring
        // inside the widget, and the radius drops from 8 to 7 to stay parallel to the edge.
        painter.drawPath(roundedShape(bounds.adjusted(1, 1, -1, -1), kSymbolCellRadius - 1));
    } else {
        strokeInsideEdge(painter, bounds, kSymbolCellRadius, stoneColor(StoneColor::hairline, *this));
    }
    // The title-3 text size, as the design draws symbols in cells.
    const qreal symbolSide = QFontMetricsF(appTitle3(this)).height();
    const QRectF area(bounds.center() - QPointF(symbolSide / 2, symbolSide / 2), QSizeF(symbolSide, symbolSide));
    paintIconSharp(painter, area, symbolIcon(m_symbol, stoneColor(StoneColor::text, *this)));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, bounds, kSymbolCellRadius, *this);
}

} // namespace quorell
