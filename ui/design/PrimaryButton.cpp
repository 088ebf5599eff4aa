#include "ui/design/PrimaryButton.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

constexpr int kPrimaryHorizontalPadding = 12;
constexpr int kPrimaryVerticalPadding = 5;

} // namespace

PrimaryButton::PrimaryButton(const QString &text, qreal cornerRadius, QWidget *parent)
    : QPushButton(text, parent)
    , m_cornerRadius(cornerRadius)
{
    setCursor(Qt::PointingHandCursor);
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * kPrimaryHorizontalPadding,
        metrics.height() + 2 * kPrimaryVerticalPadding};
}

QSize PrimaryButton::minimumSizeHint() const
{
    return sizeHint();
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    if (isDown())
        fill = fill.darker(115);
    if (!isEnabled())
        painter.setOpacity(0.45);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), m_cornerRadius - 2, m_cornerRadius - 2);
        painter.strokePath(ring, QPen(palette().color(QPalette::HighlightedText), 1.5));
    }
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorell
