#include "ui/design/SymbolDisc.h"

#include "ui/design/IconTintColors.h"
#include "ui/design/Symbols.h"

#include <QtGui/QPainter>

namespace quorell {

void paintSymbolDisc(QPainter &painter, const QRectF &square, const QString &symbol, IconTint tint,
    const QString &fallback, ColorScheme scheme)
{
    const IconTintColors &colors = iconTintColors(tint);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.fill.resolved(scheme));
    painter.drawEllipse(square);
    const QString shown = hasSymbol(symbol) ? symbol : fallback;
    const qreal side = square.width() * 0.58;
    const QRectF area(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    paintIconSharp(painter, area, symbolIcon(shown, colors.ink.resolved(scheme)));
    painter.restore();
}

SymbolDisc::SymbolDisc(const QString &symbol, IconTint tint, int size, const QString &fallback, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_fallback(fallback)
{
    setObjectName(QStringLiteral("SymbolDisc"));
    setFixedSize(size, size);
}

void SymbolDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSymbolDisc(painter, QRectF(rect()), m_symbol, m_tint, m_fallback, colorSchemeOf(palette()));
}

} // namespace quorell
