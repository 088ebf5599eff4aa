/*
 * Measures and paints a short quoted text beside an arrow symbol. shownLines is the common source:
 * heightForWidth counts its lines and paintEvent draws them, so the measured height fits what is
 * drawn at the same width. Both rely on textWidth, which subtracts the padding, the symbol and the
 * gap. A new text has to arrive through setText, which asks for a new layout as well as a repaint.
 */
#include "ui/message/ReplyPreview.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/text/ElidedLines.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kReplyPreviewMaxWidth = 400;
constexpr int kReplyPreviewPaddingX = 10;
constexpr int kReplyPreviewPaddingY = 6;
constexpr int kReplyPreviewSpacing = 6;
constexpr int kReplyPreviewMaxLines = 2;
constexpr qreal kReplyPreviewRadius = 8;

int replyPreviewSymbolSide(const QWidget *context)
{
    // Measured from the caption font itself and not from the widget's font(), so it does not
    // depend on a setFont having run.
    return QFontMetrics(appCaption(context)).ascent();
}

} // namespace

ReplyPreview::ReplyPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReplyPreview"));
    setFont(appCaption(this));
    setMaximumWidth(kReplyPreviewMaxWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReplyPreview::setText(const QString &text)
{
    // The same text again costs neither a relayout nor a repaint, so callers may set it on each
    // refresh.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int ReplyPreview::textWidth(int width) const
{
    // With a symbol side of 10, a box 400 wide leaves 400 - 20 - 10 - 6 = 364 for text. A box too
    // narrow for its own chrome still yields 1, never zero or less.
    return std::max(1, width - 2 * kReplyPreviewPaddingX - replyPreviewSymbolSide(this) - kReplyPreviewSpacing);
}

QStringList ReplyPreview::shownLines(int width) const
{
    return elidedLines(m_text, font(), textWidth(width), kReplyPreviewMaxLines);
}

QSize ReplyPreview::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Line breaks and runs of spaces count as single spaces here, so the result is the width of
    // the text on one line. The extra pixel is slack against wrapping at exactly that width.
    const int natural = metrics.horizontalAdvance(m_text.simplified()) + 1;
    const int chrome = 2 * kReplyPreviewPaddingX + replyPreviewSymbolSide(this) + kReplyPreviewSpacing;
    const int width = std::min(kReplyPreviewMaxWidth, natural + chrome);
    return {width, heightForWidth(width)};
}

QSize ReplyPreview::minimumSizeHint() const
{
    // The width may shrink to nothing, and the height is the one needed at full width, not at the
    // narrow one.
    return {0, heightForWidth(kReplyPreviewMaxWidth)};
}

int ReplyPreview::heightForWidth(int width) const
{
    // An empty list of lines still reserves the height of one.
    const int lines = std::max<qsizetype>(1, shownLines(width).size());
    const int text = lines * QFontMetrics(font()).lineSpacing();
    // Two lines with a spacing of 16 give 32 + 12 = 44, unless the symbol is taller than the text.
    return std::max(text, replyPreviewSymbolSide(this)) + 2 * kReplyPreviewPaddingY;
}

void ReplyPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = stoneColor(StoneColor::textSecondary, *this);
    QColor fill = secondary;
    fill.setAlphaF(0.12);
    QColor stroke = secondary;
    stroke.setAlphaF(0.2);
    painter.fillPath(roundedShape(QRectF(rect()), kReplyPreviewRadius), fill);
    strokeInsideEdge(painter, QRectF(rect()), kReplyPreviewRadius, stroke);

    const QStringList lines = shownLines(width());
    const QFontMetrics metrics(font());
    const int side = replyPreviewSymbolSide(this);
    const int textHeight = int(lines.size()) * metrics.lineSpacing();
    const int centre = height() / 2;
    symbolIcon(u"arrowshape.turn.up.left.fill", secondary)
        .paint(&painter, QRect(kReplyPreviewPaddingX, centre - side / 2, side, side));
    painter.setPen(secondary);
    const int x = kReplyPreviewPaddingX + side + kReplyPreviewSpacing;
    // drawText takes a baseline, hence the ascent. In a box 44 high with two lines of 16, the
    // block starts at 22 - 16 = 6 and the first baseline lies one ascent below that.
    int y = centre - textHeight / 2 + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(x, y, line);
        y += metrics.lineSpacing();
    }
}

} // namespace quorell
