/*
 * Paints the two small marks of a status row, the symbol on its disc and the badge word in its
 * capsule. Both keep a colour role rather than a colour and resolve it at each paint, and their
 * setters ask for a repaint only when something changed.
 */
#include "ui/timeline/SystemStatusRowParts.h"

#include "ui/design/SymbolDisc.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int statusSymbolSide = 16;
constexpr qreal statusRingOpacity = 0.28;
constexpr qreal statusBadgeBorderOpacity = 0.24;
constexpr int statusBadgePaddingX = 8;
constexpr int statusBadgePaddingY = 2;

QColor statusFaded(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has: an opaque ink at 0.28 ends at 0.28, a half
    // transparent one at 0.14.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

SystemStatusIcon::SystemStatusIcon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SystemStatusIcon"));
    setFixedSize(side, side);
}

void SystemStatusIcon::setSymbol(const QString &symbol, StoneColor ink)
{
    if (symbol == m_symbol && ink == m_ink)
        return;
    m_symbol = symbol;
    m_ink = ink;
    update();
}

void SystemStatusIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = stoneColor(m_ink, *this);
    paintSymbolDisc(painter, QRectF(rect()), m_symbol,
        {.fill = stoneColor(StoneColor::surface, *this),
            .ink = ink,
            .symbolSide = statusSymbolSide,
            .outline = statusFaded(ink, statusRingOpacity)});
}

SystemStatusBadge::SystemStatusBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SystemStatusBadge"));
    setFont(appCaption(this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SystemStatusBadge::setWord(const QString &word, StoneColor ink)
{
    if (word == m_word && ink == m_ink)
        return;
    m_word = word;
    m_ink = ink;
    setAccessibleName(word);
    // The word's width feeds sizeHint(), so the layout must ask again or the new word keeps the
    // old word's room.
    updateGeometry();
    update();
}

QSize SystemStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A word 40 wide in a font 14 high gives 56 × 18.
    return {metrics.horizontalAdvance(m_word) + 2 * statusBadgePaddingX, metrics.height() + 2 * statusBadgePaddingY};
}

QSize SystemStatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void SystemStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = stoneColor(m_ink, *this);
    // A pen 1 wide straddles its path, so half a pixel of inset keeps the outline within the
    // widget: 56 × 18 becomes 55 × 17, with end radius 8.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    painter.setBrush(stoneColor(StoneColor::surface, *this));
    painter.setPen(QPen(statusFaded(ink, statusBadgeBorderOpacity), 1.0));
    painter.drawRoundedRect(capsule, radius, radius);
    // The outline's pen is faded; the word takes the full ink.
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, m_word);
}

} // namespace quorell
