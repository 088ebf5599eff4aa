/*
 * Paints a rounded outline from two flags, selected and focused, over an otherwise unpainted
 * widget. The setters request a repaint only when a flag really changes, and selection takes
 * precedence over focus when both are set.
 */
#include "ui/assets/AssetGridCardRing.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal assetGridRingRadius = 4;

} // namespace

AssetGridCardRing::AssetGridCardRing(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AssetGridCardRing"));
    // The ring covers the thumbnail, so without this it would take the clicks meant for the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void AssetGridCardRing::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    update();
}

void AssetGridCardRing::setFocusShown(bool isShown)
{
    if (isShown == m_isFocusShown)
        return;
    m_isFocusShown = isShown;
    update();
}

void AssetGridCardRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_isSelected) {
        if (m_isFocusShown)
            strokeInsideEdge(painter, rect(), assetGridRingRadius, stoneColor(StoneColor::textSecondary, *this));
        return;
    }
    // Stroked inside the bounds, so a selected card keeps its size.
    const qreal inset = selectedWidth / 2;
    painter.setPen(QPen(stoneColor(StoneColor::accent, *this), selectedWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedShape(QRectF(rect()).adjusted(inset, inset, -inset, -inset), assetGridRingRadius - inset));
}

} // namespace quorell
