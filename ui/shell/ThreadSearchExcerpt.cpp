/*
 * Lays out, measures and paints a search excerpt of at most two lines with bold matches. The work
 * centres on excerptLines(), which wraps the text, cuts the last line if more follows and returns
 * a ready layout for each line. Height, painting and shownLines() all go through it with the same
 * font and width, so they agree on the breaks. Nothing is cached: each call lays the text out
 * again.
 */
#include "ui/shell/ThreadSearchExcerpt.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextFormat>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace quorell {

namespace {

constexpr int excerptMaxLines = 2;

// Moves the ranges into a window of the text and clips them to it. With from 7 and length 10, a
// range at 5 of length 4 becomes start 0 and end 2, so two characters are bold. A range wholly
// outside the window clips to nothing and is dropped.
QList<QTextLayout::FormatRange> strongFormats(const QList<TextRange> &ranges, qsizetype from, qsizetype length)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QList<QTextLayout::FormatRange> formats;
    for (const TextRange &range : ranges) {
        const qsizetype start = std::clamp(range.start - from, qsizetype(0), length);
        const qsizetype end = std::clamp(range.start + range.length - from, qsizetype(0), length);
        if (end > start)
            formats.append({int(start), int(end - start), bold});
    }
    return formats;
}

// One shown line: its text, its bold ranges and the layout that draws it.
struct ExcerptLine
{
    // The owning pointer in this struct makes it move-only, which is why lines are kept in a
    // std::vector and not in a QList.
    HighlightedText shown;
    std::unique_ptr<QTextLayout> layout;
};

std::unique_ptr<QTextLayout> singleLineLayout(const HighlightedText &line, const QFont &font)
{
    auto layout = std::make_unique<QTextLayout>(line.text, font);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(strongFormats(line.strongRanges, 0, line.text.size()));
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

HighlightedText slice(const HighlightedText &text, qsizetype from, qsizetype length)
{
    // mid() may return less than asked for near the end of the text, so the ranges below are
    // clipped to the size of the part itself.
    HighlightedText part{.text = text.text.mid(from, length)};
    for (const QTextLayout::FormatRange &format : strongFormats(text.strongRanges, from, part.text.size()))
        part.strongRanges.append({format.start, format.length});
    return part;
}

// The excerpt broken into lines at a width. Line breaks in the text break
// lines; when more follows the last line it is cut to leave room for "…".
std::vector<ExcerptLine> excerptLines(const HighlightedText &source, const QFont &font, qreal width)
{
    HighlightedText text = source;
    text.text.replace(u'\n', QChar::LineSeparator); // one for one: ranges stay
    QTextLayout wrapped(text.text, font);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrapped.setTextOption(option);
    wrapped.setFormats(strongFormats(text.strongRanges, 0, text.text.size()));
    QList<std::pair<qsizetype, qsizetype>> spans;
    bool runsOn = false;
    wrapped.beginLayout();
    for (QTextLine line = wrapped.createLine(); line.isValid(); line = wrapped.createLine()) {
        // Two lines are stored already and the layout still offers a third, so text remains and
        // the second line must be cut.
        if (spans.size() == excerptMaxLines) {
            runsOn = true;
            break;
        }
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    wrapped.endLayout();

    std::vector<ExcerptLine> lines;
    for (qsizetype index = 0; index < spans.size(); ++index) {
        auto [start, length] = spans.at(index);
        const bool cut = runsOn && index == spans.size() - 1;
        // Taking all the remaining text lets the line fill up to the ellipsis instead of ending at
        // the word where wrapping stopped.
        if (cut)
            length = text.text.size() - start; // the rest, cut below
        HighlightedText shown = slice(text, start, length);
        // Stops the line at its own break, so a cut line does not pull in text from the next one.
        // For "a", "b" and "c" on separate lines, the second shows as "b…".
        const qsizetype lineEnd = shown.text.indexOf(QChar::LineSeparator);
        shown.text.truncate(lineEnd < 0 ? shown.text.size() : lineEnd);
        if (cut) {
            const QString ellipsis(QChar(0x2026));
            // At a width of 200 with an ellipsis 12 wide, 188 remains for text, and the end moves
            // back until its x is at most 188.
            const qreal room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
            const std::unique_ptr<QTextLayout> whole = singleLineLayout(shown, font);
            const QTextLine line = whole->lineAt(0);
            int end = shown.text.size();
            // Steps by cursor position, not by QChar, so a surrogate pair or a letter with
            // combining marks is not split.
            while (end > 0 && line.cursorToX(end) > room)
                end = whole->previousCursorPosition(end);
            // Drops spaces before the cut so the ellipsis sits against the last word.
            while (end > 0 && shown.text.at(end - 1).isSpace())
                --end;
            // Slicing also clips the bold ranges to the new end. The ellipsis is added afterwards
            // and so is not bold, matching the plain font it was measured in.
            shown = slice(shown, 0, end);
            shown.text += ellipsis;
        }
        lines.push_back({shown, singleLineLayout(shown, font)});
    }
    return lines;
}

} // namespace

int threadSearchExcerptHeight(const HighlightedText &text, const QFont &font, int width)
{
    // Reserves at least one line. Two lines at a spacing of 14.4 make 28.8, rounded up to 29 so
    // the last line is not clipped.
    const qsizetype lines = std::max<qsizetype>(1, excerptLines(text, font, width).size());
    return int(std::ceil(lines * QFontMetricsF(font).lineSpacing()));
}

void paintThreadSearchExcerpt(QPainter &painter, const HighlightedText &text, const QFont &font, const QRect &box,
    bool prominent, const QWidget &colours)
{
    painter.save();
    // Tertiary text is hardly legible on an accent fill: it takes the fill's ink there.
    painter.setPen(stoneColor(prominent ? StoneColor::buttonText : StoneColor::textTertiary, colours));
    const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
    qreal y = box.top();
    for (const ExcerptLine &line : excerptLines(text, font, box.width())) {
        const QTextLine drawn = line.layout->lineAt(0);
        const qreal x =
            colours.layoutDirection() == Qt::RightToLeft ? box.right() + 1 - drawn.naturalTextWidth() : box.left();
        drawn.draw(&painter, QPointF(x, y));
        y += lineSpacing;
    }
    painter.restore();
}

ThreadSearchExcerpt::ThreadSearchExcerpt(HighlightedText text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setFont(appCaption(this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_text.text);
}

void ThreadSearchExcerpt::setText(HighlightedText text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    setAccessibleName(m_text.text);
    // New text can need a different number of lines, so the layout has to ask for the size again;
    // setProminent() changes only the ink and just repaints.
    updateGeometry();
    update();
}

void ThreadSearchExcerpt::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

QList<HighlightedText> ThreadSearchExcerpt::shownLines() const
{
    QList<HighlightedText> shown;
    for (const ExcerptLine &line : excerptLines(m_text, font(), width()))
        shown.append(line.shown);
    return shown;
}

int ThreadSearchExcerpt::heightForWidth(int width) const
{
    return threadSearchExcerptHeight(m_text, font(), width);
}

QSize ThreadSearchExcerpt::sizeHint() const
{
    // As wide as the text on one line, up to a reading width.
    const QFontMetricsF metrics(font());
    const qreal natural = singleLineLayout(m_text, font())->lineAt(0).naturalTextWidth();
    // With an average character 7 wide the cap is 420: text 300 wide asks for 300, and text 900
    // wide asks for 420 and wraps. Rounding up keeps a fractional width from forcing a wrap.
    const int width = int(std::ceil(std::min(natural, 60 * metrics.averageCharWidth())));
    return QSize(width, heightForWidth(width));
}

QSize ThreadSearchExcerpt::minimumSizeHint() const
{
    // No minimum width, so a long excerpt does not hold a narrow column open.
    return QSize(0, int(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

void ThreadSearchExcerpt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintThreadSearchExcerpt(painter, m_text, font(), rect(), m_prominent, *this);
}

void ThreadSearchExcerpt::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The font decides both the line breaks and the height, so a change needs new geometry as well
    // as a repaint.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}

} // namespace quorell
