/*
 * Lays out and draws a short text by hand. linesForWidth() is the one place where text is broken
 * into lines, and both the height and the painting use it, so the room asked for matches what is
 * drawn.
 */
#include "ui/message/LinkPreviewLineLabel.h"

#include "ui/text/ElidedLines.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace quorell {

// A maxLines below 1 is taken as 1.
LinkPreviewLineLabel::LinkPreviewLineLabel(const QString &text, const QFont &font, StoneColor color, int maxLines,
    QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_maxLines(std::max(1, maxLines))
{
    setFont(font);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LinkPreviewLineLabel::setText(const QString &text)
{
    QString flat = text;
    // Line breaks and tabs become spaces, so "A\nB" is laid out as "A B" and only the width breaks
    // lines. text() returns this flattened form.
    flat.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    if (flat == m_text)
        return;
    m_text = flat;
    updateGeometry();
    update();
}

void LinkPreviewLineLabel::setColor(StoneColor color)
{
    m_color = color;
    update();
}

QStringList LinkPreviewLineLabel::linesForWidth(int width) const
{
    return elidedLines(m_text, font(), width, m_maxLines);
}

int LinkPreviewLineLabel::heightForWidth(int width) const
{
    // An empty text still takes the height of one line.
    const int lines = std::max<qsizetype>(1, linesForWidth(width).size());
    return QFontMetrics(font()).lineSpacing() * lines;
}

QSize LinkPreviewLineLabel::sizeHint() const
{
    const int width = QFontMetrics(font()).horizontalAdvance(m_text) + 1;
    return {width, heightForWidth(width)};
}

QSize LinkPreviewLineLabel::minimumSizeHint() const
{
    // The label may be squeezed to no width at all, but not below one line in height.
    return {0, QFontMetrics(font()).lineSpacing()};
}

void LinkPreviewLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(stoneColor(m_color, *this));
    const QFontMetrics metrics(font());
    // drawText() at a point takes the baseline, so the first line starts one ascent down.
    int y = metrics.ascent();
    for (const QString &line : linesForWidth(width())) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace quorell
