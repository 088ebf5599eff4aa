#include "ui/signin/AppIconMark.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>

namespace quorell {

namespace {

// The shadow: black at 22 %, blurred 7 pixels, 5 pixels down.
constexpr int appIconShadowBlur = 7;
constexpr int appIconShadowOffset = 5;

} // namespace

AppIconMark::AppIconMark(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setObjectName(QStringLiteral("appIcon"));
    setFixedSize(side, side);
    hideFromAccessibility(*this);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 56));
    // Qt's blur radius spans the whole falloff, twice the shadow's radius.
    shadow->setBlurRadius(2 * appIconShadowBlur);
    shadow->setOffset(0, appIconShadowOffset);
    setGraphicsEffect(shadow);
}

// The artwork: a ring with a tail, the product's initial, in warm white on
// a deep green tile; the same in light and dark appearance, as an icon is.
void AppIconMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, m_side, m_side);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(0x4A, 0x80, 0x7B));
    fill.setColorAt(1, QColor(0x2A, 0x4D, 0x4A));
    painter.fillPath(roundedShape(tile, m_side * 0.225), fill);

    const qreal stroke = m_side * 0.09;
    painter.setPen(QPen(QColor(0xF3, 0xEE, 0xE6), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const qreal ring = m_side * 0.44;
    const QRectF ringBox(tile.center().x() - ring / 2, tile.center().y() - ring / 2 - m_side * 0.02, ring, ring);
    painter.drawEllipse(ringBox);
    const QPointF tailStart = ringBox.center() + QPointF(ring * 0.18, ring * 0.18);
    painter.drawLine(tailStart, tailStart + QPointF(ring * 0.34, ring * 0.34));
}

} // namespace quorell
