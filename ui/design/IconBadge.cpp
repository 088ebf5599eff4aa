/*
 * Paints a symbol on a disc, both from one colour resolved against the palette's scheme at each
 * paint.
 */
#include "ui/design/IconBadge.h"

#include "ui/design/SymbolDisc.h"

#include <QtGui/QPainter>

namespace quorell {

IconBadge::IconBadge(const QString &icon, int size, const DynamicColor &color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(QStringLiteral("IconBadge"));
    setFixedSize(size, size);
}

void IconBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_color.resolved(colorSchemeOf(palette()));
    // A copy, so only the disc turns translucent; a 40-pixel badge gets an 18-pixel symbol.
    QColor disc = color;
    disc.setAlphaF(0.2f);
    paintSymbolDisc(painter, QRectF(rect()), m_icon, {.fill = disc, .ink = color, .symbolSide = width() * 0.45});
}

} // namespace quorell
