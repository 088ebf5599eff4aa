/*
 * Draws a capsule around one status word and sizes itself to that word. setState stores the state
 * that the size hints, the tone colour and the painting read later, so one call has to prompt both
 * a new layout and a repaint. Measuring and painting take their font from the same helper, which
 * keeps the word within its padding.
 */
#include "ui/assets/AssetStatusBadge.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

constexpr int assetBadgeHorizontalPadding = 8;
constexpr int assetBadgeVerticalPadding = 2;
constexpr qreal assetBadgeBorderOpacity = 0.35;

QFont assetBadgeFont(const QWidget *context)
{
    return appFont(context, TextStyle::caption, FontWeight::medium);
}

} // namespace

AssetStatusBadge::AssetStatusBadge(const AssetDisplayState &state, bool, QWidget *parent)
    : QWidget(parent)
{
    // The compact form is drawn the same: it only says what the caller asked for.
    setObjectName(QStringLiteral("AssetStatusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setState(state);
}

void AssetStatusBadge::setState(const AssetDisplayState &state)
{
    m_state = state;
    setAccessibleName(QStringLiteral("Status: ") + state.label);
    updateGeometry();
    update();
}

QColor AssetStatusBadge::toneColor() const
{
    return stoneColor(m_state.tone == AssetBadgeTone::critical ? StoneColor::error : StoneColor::textTertiary, *this);
}

QSize AssetStatusBadge::sizeHint() const
{
    const QFontMetrics metrics(assetBadgeFont(this));
    // The padding counts once for each side: a label 40 wide in a font 14 high gives 56 × 18.
    return {metrics.horizontalAdvance(m_state.label) + 2 * assetBadgeHorizontalPadding,
        metrics.height() + 2 * assetBadgeVerticalPadding};
}

QSize AssetStatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void AssetStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1-wide border, centred on this outline, stays
    // inside the widget: 56 × 18 becomes 55 × 17, with a radius of 8.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(stoneColor(StoneColor::surface, *this));
    painter.drawRoundedRect(capsule, radius, radius);
    QColor border = toneColor();
    border.setAlphaF(assetBadgeBorderOpacity);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(assetBadgeFont(this));
    painter.setPen(toneColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_state.label);
}

} // namespace quorell
