/*
 * Measures and paints a single line of text. A change of text or font makes the layout ask for the
 * size again, while a change of colour only repaints.
 */
#include "ui/sidebar/OneLineText.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <cmath>

namespace quorell {

OneLineText::OneLineText(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OneLineText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void OneLineText::setColor(StoneColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize OneLineText::sizeHint() const
{
    // Rounded up: a width rounded down would cut the text it was measured for.
    const QFontMetricsF metrics(font());
    // A text measuring 40.2 wide asks for 41.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize OneLineText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the line as far as it must, while the height still holds a
    // full line.
    return {0, int(std::ceil(QFontMetricsF(font()).height()))};
}

void OneLineText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void OneLineText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(stoneColor(m_color, *this));
    const QFontMetrics metrics(font());
    // Shortened at paint time to the current width; m_text keeps the full text, so widening the
    // widget brings it back.
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace quorell
