#include "ui/design/IconBadge.h"

#include "ui/design/Symbols.h"

#include <QtGui/QPainter>

#include <cmath>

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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor color = m_color.resolved(colorSchemeOf(palette()));
    QColor disc = color;
    disc.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(rect()));
    const qreal symbolSide = width() * 0.45;
    const QRectF symbolArea(QPointF((width() - symbolSide) / 2, (height() - symbolSide) / 2),
        QSizeF(symbolSide, symbolSide));
    // Drawn from a pixmap a little larger, so a fractional side stays sharp.
    const int pixels = int(std::ceil(symbolSide * devicePixelRatioF()));
    const QPixmap symbol = symbolIcon(m_icon, color).pixmap(QSize(pixels, pixels));
    if (!symbol.isNull())
        painter.drawPixmap(symbolArea, symbol, QRectF(symbol.rect()));
}

} // namespace quorell
