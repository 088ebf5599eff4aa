/*
 * Paints a rounded card with the object name as a caption and the summary below it. Its height
 * follows from the two fonts and the padding, not from the text, so a new summary needs a repaint
 * but no new layout. sizeHint and paintEvent share the fonts and padding and must change together.
 */
#include "ui/thread/TimelinePlaceholder.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

constexpr int placeholderPadding = 10;
constexpr int placeholderRadius = 10;
constexpr int placeholderPreferredWidth = 320;

} // namespace

TimelinePlaceholder::TimelinePlaceholder(const QString &viewName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(viewName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TimelinePlaceholder::setSummary(const QString &text)
{
    if (m_summary == text)
        return;
    m_summary = text;
    update();
}

QSize TimelinePlaceholder::sizeHint() const
{
    const int lines = QFontMetrics(appCaption(this)).height() + QFontMetrics(appBody(this)).height();
    // With a caption line of 14 and a body line of 18 the height is 14 + 18 + 20 + 2 = 54.
    return {placeholderPreferredWidth, lines + 2 * placeholderPadding + 2};
}

QSize TimelinePlaceholder::minimumSizeHint() const
{
    // The width may shrink to nothing, as the summary is elided; the height may not.
    return {0, sizeHint().height()};
}

void TimelinePlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, the one-pixel border lies on whole pixels and is not cut off
    // at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, placeholderRadius, placeholderRadius);
    painter.fillPath(path, stoneColor(StoneColor::surface, *this));
    painter.setPen(stoneColor(StoneColor::border, *this));
    painter.drawPath(path);

    const QRect inner = rect().adjusted(placeholderPadding, placeholderPadding, -placeholderPadding, -placeholderPadding);
    const QFont caption = appCaption(this);
    const QFontMetrics captionMetrics(caption);
    painter.setFont(caption);
    painter.setPen(stoneColor(StoneColor::textTertiary, *this));
    // drawText takes the baseline, so the ascent is added to the line's top.
    painter.drawText(inner.left(), inner.top() + captionMetrics.ascent(), objectName());

    const QFont body = appBody(this);
    const QFontMetrics bodyMetrics(body);
    painter.setFont(body);
    painter.setPen(stoneColor(StoneColor::text, *this));
    const QString line = bodyMetrics.elidedText(QString(m_summary).replace(QLatin1Char('\n'), QLatin1Char(' ')),
        Qt::ElideRight, inner.width());
    painter.drawText(inner.left(), inner.top() + captionMetrics.height() + bodyMetrics.ascent(), line);
}

} // namespace quorell
