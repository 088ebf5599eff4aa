/*
 * Draws a filled circle and centres a one-ink symbol on it. The tinted overload and the widget
 * both end in the first function, which takes a ready look; the tinted one builds that look from
 * the tint and the scheme. The widget keeps only names and the tint, and reads the scheme at each
 * paint.
 */
#include "ui/design/SymbolDisc.h"

#include "ui/design/IconTintColors.h"
#include "ui/design/Symbols.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace quorell {

void paintSymbolDisc(QPainter &painter, const QRectF &square, const QString &symbol, const SymbolDiscLook &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setBrush(look.fill);
    if (look.outline) {
        painter.setPen(QPen(*look.outline, 1.0));
        // A pen is centred on its path, so half a pixel falls outside it. The inset keeps the
        // whole outline within the square.
        painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(square);
    }
    const qreal side = look.symbolSide;
    // With a side of 18 on a 32 square, the symbol starts 7 in from each edge.
    const QRectF area(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    paintIconSharp(painter, area, symbolIcon(symbol, look.ink));
    painter.restore();
}

SymbolDiscLook surfaceSymbolDiscLook(const QWidget &widget, qreal symbolSide)
{
    return {.fill = stoneColor(StoneColor::surface, widget),
        .ink = stoneColor(StoneColor::textTertiary, widget),
        .symbolSide = symbolSide};
}

void paintSymbolDisc(QPainter &painter, const QRectF &square, const QString &symbol, IconTint tint,
    const QString &fallback, ColorScheme scheme)
{
    // The fallback is not looked up first: if it is unknown too, the disc stays bare.
    const IconTintColors &colors = iconTintColors(tint);
    paintSymbolDisc(painter, square, hasSymbol(symbol) ? symbol : fallback,
        {.fill = colors.fill.resolved(scheme),
            .ink = colors.ink.resolved(scheme),
            .symbolSide = square.width() * 0.58});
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
