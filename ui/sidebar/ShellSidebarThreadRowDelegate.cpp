/*
 * Turns a row's values into a height, a set of part rectangles and painted pixels, without a
 * widget for each row. updateFonts() measures the fonts once; contentHeight(), geometry() and
 * paint() all work from those numbers, so a row is as tall as the parts laid out in it. paint()
 * takes the rectangles from geometry(), then draws the fill, the mark, the texts and the focus
 * ring in that order. Cut and shaped texts are kept in two caches that hold only for the current
 * fonts, which is why updateFonts() empties them. sizeHint() prefers the height already held by
 * the model.
 */
#include "ui/sidebar/ShellSidebarThreadRowDelegate.h"

#include "base/time/Clock.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/ThreadSearchExcerpt.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/ConversationActivityGlyph.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceList.h"
#include "ui/sidebar/StatusRing.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

// These insets and gaps go into both the height sum and the rectangles, so a new gap has to be
// added to contentHeight() and geometry() alike.
constexpr int threadRowSideInset = 10;
constexpr int threadRowVerticalInset = 5;
constexpr int threadRowGlyphSpacing = 8;
constexpr int threadRowTitleDateGap = 8;
constexpr int threadRowLineSpacing = 2;
// More title lines than a sidebar shows at once; past it the kept lines are
// forgotten rather than grow with every thread ever painted.
constexpr qsizetype keptTitleLines = 4096;

// The text column's width in a row of the width.
int threadRowTextWidth(int rowWidth)
{
    // A row 240 wide leaves 240 - 20 - 8 = 212, less the glyph's side. A row narrower than its
    // fixed parts gives 0, so no negative width reaches the eliding or the excerpt's layout.
    return std::max(0, rowWidth - 2 * threadRowSideInset - ConversationActivityGlyph::side - threadRowGlyphSpacing);
}

// The halves are whole pixels: a side of 9 in a frame 16 wide starts 3 in, leaving 3 on the left
// and 4 on the right. A side larger than the frame overhangs it instead of being shrunk.
QRect centredBox(const QRect &frame, int side)
{
    return {frame.left() + (frame.width() - side) / 2, frame.top() + (frame.height() - side) / 2, side, side};
}

} // namespace

ShellSidebarThreadRowDelegate::ShellSidebarThreadRowDelegate(const Clock &clock, QWidget &view)
    : QAbstractItemDelegate(&view)
    , m_clock(clock)
    , m_view(view)
{
    updateFonts();
}

// Everything measured here has to change together with the caches. Heights held by the model are
// not touched, so they stay as measured until the model measures its rows again.
void ShellSidebarThreadRowDelegate::updateFonts()
{
    m_titleFont = appSubheadlineMedium(&m_view);
    m_captionFont = appCaption(&m_view);
    const QFontMetrics title(m_titleFont);
    const QFontMetrics date(m_captionFont);
    // The largest ascent and the largest descent are taken separately, as they may come from
    // different fonts. With a title of 13 up and 4 down and a date of 10 up and 5 down, the
    // baseline is 13 and the line is 18 high.
    m_titleBaseline = std::max(title.ascent(), date.ascent());
    m_titleLineHeight = m_titleBaseline + std::max(title.descent(), date.descent());
    // Rounded up so that a fractional height keeps its last pixel: 14.2 becomes 15.
    m_captionHeight = int(std::ceil(QFontMetricsF(m_captionFont).height()));
    m_leastRowHeight = SidebarPlaceList::rowHeight(&m_view);
    // Kept unrounded beside the whole-pixel baseline, because paint() places static texts by their
    // top edge and gets there by subtracting the ascent from the baseline.
    m_titleAscent = QFontMetricsF(m_titleFont).ascent();
    m_captionAscent = QFontMetricsF(m_captionFont).ascent();
    // The kept texts were shaped and cut with the old fonts, and the look-ups compare texts,
    // widths and weight but not the whole font, so a stale entry would still match.
    m_titleLines.clear();
    m_captions.clear();
}

// Returns the kept line when title, date and width are all unchanged, and otherwise builds it anew
// under the same id. The reference points into the hash, so it holds only until the next call that
// inserts or clears; paint() uses it up within one row.
const ShellSidebarThreadRowDelegate::TitleLine &ShellSidebarThreadRowDelegate::titleLine(const QString &threadId,
    const QString &title, const QString &date, int width) const
{
    auto kept = m_titleLines.find(threadId);
    if (kept != m_titleLines.end() && kept->width == width && kept->title == title && kept->date == date)
        return *kept;
    // Only an id not yet kept can make the hash grow, so a known id whose texts changed replaces
    // its entry without emptying the rest. Clearing comes before the insertion, so the returned
    // line survives it.
    if (kept == m_titleLines.end() && m_titleLines.size() >= keptTitleLines)
        m_titleLines.clear();
    TitleLine line;
    line.title = title;
    line.date = date;
    line.width = width;
    line.dateWidth = date.isEmpty() ? 0 : QFontMetrics(m_captionFont).horizontalAdvance(date);
    // The date keeps its full width and the title gets what is left: 200 wide with a date of 40
    // leaves 200 - 48 = 152. Without a date there is no gap either, and the title has all 200.
    const int titleRoom = std::max(0, width - (date.isEmpty() ? 0 : line.dateWidth + threadRowTitleDateGap));
    const auto prepared = [](QStaticText &text, const QString &shown, const QFont &font) {
        // Without this the text's format would be detected, and a title that looks like markup
        // would be shown as rich text.
        text.setTextFormat(Qt::PlainText);
        text.setText(shown);
        // Does the layout now, for an untransformed painter and this font. paint() has to set the
        // same font before drawing, or the text is laid out again.
        text.prepare({}, font);
    };
    prepared(line.titleText, QFontMetrics(m_titleFont).elidedText(title, Qt::ElideRight, titleRoom), m_titleFont);
    prepared(line.dateText, date, m_captionFont);
    return *m_titleLines.insert(threadId, std::move(line));
}

// There is one entry for each label, and a call with another width or weight replaces it. Weight
// is the one font property compared, because paint() varies nothing else between captions. As with
// titleLine(), the reference holds until the next insertion or clearing.
const QString &ShellSidebarThreadRowDelegate::elidedCaption(const QString &label, const QFont &font, int width) const
{
    auto kept = m_captions.find(label);
    if (kept != m_captions.end() && kept->width == width && kept->weight == font.weight())
        return kept->text;
    if (kept == m_captions.end() && m_captions.size() >= keptTitleLines)
        m_captions.clear();
    return m_captions
        .insert(label, {width, font.weight(), QFontMetrics(font).elidedText(label, Qt::ElideRight, width)})
        ->text;
}

// Works in left-to-right coordinates from top to bottom and mirrors the finished parts at the end,
// so the sums need no case for right-to-left.
ShellSidebarThreadRowDelegate::Geometry ShellSidebarThreadRowDelegate::geometry(
    const ShellSidebarThreadRowValues &values, const QRect &row, Qt::LayoutDirection direction) const
{
    const int baseline = m_titleBaseline;
    // Texts shorter than the row's least height stand in its middle; the glyph stays at the top.
    const int textTop =
        row.top() + threadRowVerticalInset + std::max(0, m_leastRowHeight - contentHeight(values, row.width())) / 2;
    const int top = row.top() + threadRowVerticalInset;
    const int textLeft = row.left() + threadRowSideInset + ConversationActivityGlyph::side + threadRowGlyphSpacing;
    const int textWidth = threadRowTextWidth(row.width());
    // The glyph's foot stands on the title's baseline.
    const int glyphTop = top + std::max(0, baseline - ConversationActivityGlyph::side + 1);
    Geometry geometry{
        .glyph = {row.left() + threadRowSideInset, glyphTop, ConversationActivityGlyph::side,
            ConversationActivityGlyph::side},
        .titleLine = {textLeft, textTop, textWidth, m_titleLineHeight},
        .baseline = textTop + baseline,
    };
    // QRect's bottom() is the last row inside the rectangle, so one more is the first free one. A
    // line at 5 that is 17 high has its bottom at 21, below is 22 and the caption starts at 24.
    int below = geometry.titleLine.bottom() + 1;
    if (values.activity) {
        geometry.caption = {textLeft, below + threadRowLineSpacing, textWidth, m_captionHeight};
        below = geometry.caption.bottom() + 1;
    }
    if (values.excerpt) {
        geometry.excerpt = {textLeft, below + threadRowLineSpacing, textWidth,
            threadSearchExcerptHeight(*values.excerpt, m_captionFont, textWidth)};
    }
    // Parts that were not set are null and have nothing to mirror. In a row 200 wide starting at
    // 0, a part 16 wide at 10 moves to 174 in right-to-left, again 10 from its edge.
    for (QRect *part : {&geometry.glyph, &geometry.titleLine, &geometry.caption, &geometry.excerpt}) {
        if (!part->isNull())
            *part = QStyle::visualRect(direction, row, *part);
    }
    return geometry;
}

// Adds up the same insets, lines and gaps that geometry() stacks. A title line of 17 gives 10 + 17
// = 27, and a caption of 14 makes it 27 + 2 + 14 = 43. The width matters only to the excerpt,
// which wraps in the text column and not in the whole row.
int ShellSidebarThreadRowDelegate::contentHeight(const ShellSidebarThreadRowValues &values, int width) const
{
    int height = 2 * threadRowVerticalInset + m_titleLineHeight;
    if (values.activity)
        height += threadRowLineSpacing + m_captionHeight;
    if (values.excerpt)
        height +=
            threadRowLineSpacing + threadSearchExcerptHeight(*values.excerpt, m_captionFont, threadRowTextWidth(width));
    return height;
}

int ShellSidebarThreadRowDelegate::rowHeight(const ShellSidebarThreadRowValues &values, int width) const
{
    return std::max(contentHeight(values, width), m_leastRowHeight);
}

QSize ShellSidebarThreadRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked: the index has to come straight from a ShellSidebarThreadListModel,
    // not from a proxy in front of one.
    const auto &model = static_cast<const ShellSidebarThreadListModel &>(*index.model());
    const int width = option.rect.width();
    const int row = index.row();
    // The model's heights count for its measured width alone; at another width, such as before the
    // model has heard of a resize, the row is measured here.
    return {width, width == model.measuredWidth() ? model.rowHeight(row) : rowHeight(model.rowValues(row), width)};
}

void ShellSidebarThreadRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index) const
{
    const auto &model = static_cast<const ShellSidebarThreadListModel &>(*index.model());
    const ShellSidebarThreadRowValues &values = model.rowValues(index.row());
    const QWidget &colours = m_view;
    const QRect row = option.rect;
    const bool selected = model.isSelected(index.row());
    const bool active = m_view.isActiveWindow();
    // A selected row in an inactive window has the unemphasized fill, on which the ordinary text
    // colours are used; only the accent fill calls for its own ink.
    const bool prominent = selected && active;
    const Qt::LayoutDirection direction = option.direction;
    const bool rightToLeft = direction == Qt::RightToLeft;
    const Geometry parts = geometry(values, row, direction);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        const QColor fill = active ? stoneColor(StoneColor::accent, colours)
                                   : unemphasizedSelectionColor().resolved(colorSchemeOf(option.palette));
        painter->fillPath(roundedShape(QRectF(row), SidebarLabelRow::selectionRadius), fill);
    }

    switch (activityGlyphMark(values.activity)) {
    case ActivityGlyphMark::ring: {
        // Reads the activity without a check, so activityGlyphMark() may answer ring only when
        // there is one. The clock is read at each paint of a moving ring, while a ring that stands
        // still is drawn at angle 0.
        const bool turning = values.activity->kind == ConversationActivity::Kind::moving;
        StatusRing::paint(*painter, QRectF(centredBox(parts.glyph, StatusRing::side)), turning, prominent,
            turning ? StatusRing::arcAngleAt(m_clock.now()) : 0, colours);
        break;
    }
    case ActivityGlyphMark::waiting:
        paintActivityMark(*painter, ActivityMarkShape::waiting, QRectF(centredBox(parts.glyph, WaitingMark::side)),
            prominent, colours);
        break;
    case ActivityGlyphMark::dot:
        paintActivityMark(*painter, ActivityMarkShape::dot, QRectF(centredBox(parts.glyph, ActivityDot::diameter)),
            prominent, colours);
        break;
    case ActivityGlyphMark::none:
        break;
    }

    // On the accent fill both texts take the fill's ink; the date a little fainter.
    const QString date = m_paintZone ? model.dayLabel(index.row(), *m_paintZone) : model.dayLabel(index.row());
    const QColor titleInk = prominent ? keySelectionInk(colours) : stoneColor(StoneColor::text, colours);
    QColor dateInk = prominent ? keySelectionInk(colours) : stoneColor(StoneColor::textSecondary, colours);
    if (prominent)
        dateInk.setAlphaF(0.75f);
    const QRect line = parts.titleLine;
    const TitleLine &texts = titleLine(values.thread->id, values.title, date, line.width());
    // The width of the title as cut, which can be less than the room it had; right-to-left needs
    // it to set the title against the right edge.
    const qreal titleWidth = texts.titleText.size().width();
    painter->setFont(m_captionFont);
    painter->setPen(dateInk);
    // Static text is placed by its top left corner. With the baseline at 20 and ascents of 13 and
    // 10, the title starts at 7 and the date at 10, and both stand on 20.
    painter->drawStaticText(
        QPointF(rightToLeft ? line.left() : line.right() + 1 - texts.dateWidth, parts.baseline - m_captionAscent),
        texts.dateText);
    painter->setFont(m_titleFont);
    painter->setPen(titleInk);
    painter->drawStaticText(
        QPointF(rightToLeft ? line.right() + 1 - titleWidth : line.left(), parts.baseline - m_titleAscent),
        texts.titleText);

    if (values.activity) {
        // A copy, since the heavier weight is for this caption alone. The same font goes to
        // elidedCaption(), so the cut is measured in the weight that is drawn.
        QFont font = m_captionFont;
        if (values.activity->kind == ConversationActivity::Kind::waiting)
            font.setWeight(QFont::DemiBold);
        // On an emphasised (accent) fill the secondary text colour is hardly
        // legible: every case takes the fill's own ink there.
        painter->setFont(font);
        painter->setPen(stoneColor(prominent ? StoneColor::buttonText : captionColor(values.activity->kind), colours));
        painter->drawText(parts.caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            elidedCaption(values.activity->label(), font, parts.caption.width()));
    }
    if (values.excerpt)
        paintThreadSearchExcerpt(*painter, *values.excerpt, m_captionFont, parts.excerpt, prominent, colours);

    // Stroked last so that the ring lies over the selection's fill. The window carries this
    // attribute when the keyboard last moved the focus, so a click shows no ring.
    if (option.state.testFlag(QStyle::State_HasFocus) && m_view.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        strokeInsideEdge(*painter, QRectF(row), SidebarLabelRow::selectionRadius,
            stoneColor(StoneColor::accent, colours));
    // The view hands the same painter on to the next row, so the font, pen and render hint set
    // here must not leak into it.
    painter->restore();
}

} // namespace quorell
