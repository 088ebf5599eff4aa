/*
 * Paints one symbol scaled to a fixed square, looking its colour up at every paint so that a
 * palette change needs no stored state to be refreshed.
 */
#include "ui/sidebar/SymbolMark.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Symbols.h"

#include <QtGui/QPainter>

namespace quorell {

SymbolMark::SymbolMark(const QString &symbol, StoneColor ink, int side, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_ink(ink)
{
    setObjectName(symbol);
    setFixedSize(side, side);
    hideFromAccessibility(*this);
}

void SymbolMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    symbolIcon(m_symbol, stoneColor(m_ink, *this)).paint(&painter, rect());
}

} // namespace quorell
