/*
 * Recognises what a single line of markdown is by its markers, and takes it apart into the values
 * the block needs. A test that does not match answers with no value or false. None of them keeps
 * state, so they may be called in any order. CharView's checks reject a marker that is joined with
 * a combining mark. Both table tests split cells with one helper, and listKind and listItem use
 * the same marker tests, so they agree on what a list line is.
 */
#include "ui/markdown/MarkdownLineRecognisers.h"

#include "base/text/Whitespace.h"

#include <algorithm>

namespace quorell::markdownparse {

namespace {

const QStringView kFence = u"```";

// Calls visit with each piece of the line between its "|" characters, after
// one leading and one trailing "|" were dropped; visit returns false to stop.
template <typename Visit>
void forEachTableCell(const CharView &line, Visit visit)
{
    CharView rest = line.trimmed();
    if (rest.startsWith(u'|'))
        rest = rest.sliced(1);
    // Looks at what the first drop left, so a lone "|" is dropped once and still gives one empty
    // cell.
    if (!rest.isEmpty() && rest.hasCharAt(rest.size() - 1, u'|'))
        rest = rest.sliced(0, rest.size() - 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype bar = rest.indexOf(u'|', start);
        const qsizetype end = bar == -1 ? rest.size() : bar;
        // The piece after the last bar is visited too, and empty pieces count: "| a || b |" gives
        // "a", an empty cell and "b".
        if (!visit(rest.sliced(start, end - start).trimmed()) || bar == -1)
            return;
        start = bar + 1;
    }
}

// The source and title inside an image's parentheses.
MarkdownImage markdownImageDestination(const CharView &inside)
{
    // The whole inside is the source until a closed title is found, so the early returns below
    // keep a stray quote as part of it.
    MarkdownImage image{.source = inside.toString()};
    const qsizetype doubleQuote = inside.indexOf(u'"');
    const qsizetype apostrophe = inside.indexOf(u'\'');
    // Whichever quote character comes first opens the title, and only the same one closes it: in
    // b.png "it's" the apostrophe belongs to the title.
    qsizetype open = doubleQuote;
    if (open == -1 || (apostrophe != -1 && apostrophe < open))
        open = apostrophe;
    if (open == -1)
        return image;
    const qsizetype close = inside.indexOf(inside.at(open), open + 1);
    if (close == -1)
        return image;
    const CharView before = inside.sliced(0, open).trimmed();
    // With nothing before the quote there is no source to cut out, and the whole inside stays the
    // source.
    if (!before.isEmpty())
        image.source = before.toString();
    if (close > open + 1)
        image.title = inside.sliced(open + 1, close - open - 1).toString();
    return image;
}

} // namespace

std::optional<QString> oneLineFenceCode(const CharView &line)
{
    // The size test keeps the two fences from overlapping: "````" both starts and ends with a
    // fence, but would leave a negative length for the slice below.
    if (line.size() < 2 * kFence.size() || !line.startsWith(kFence) || !line.endsWith(kFence))
        return std::nullopt;
    const CharView code = line.sliced(kFence.size(), line.size() - 2 * kFence.size());
    if (code.isEmpty())
        return std::nullopt;
    return code.toString();
}

std::optional<FootnoteLine> footnoteLine(const CharView &line)
{
    if (!line.startsWith(u"[^"))
        return std::nullopt;
    const qsizetype close = line.indexOf(u']');
    if (close == -1 || !line.hasCharAt(close + 1, u':'))
        return std::nullopt;
    // The line starts with "[^", so close is at least 2 and the id's length never negative. For
    // "[^1]: note" close is 3, the id is "1" and the text "note".
    return FootnoteLine{.id = line.sliced(2, close - 2).toString(),
        .text = line.sliced(close + 2).trimmed().toString()};
}

std::optional<markdownblock::Heading> headingLine(const CharView &line)
{
    qsizetype level = 0;
    while (level < line.size() && line.at(level) == u'#')
        ++level;
    // One to six marks followed by a space: "## Title" has level 2 and its text starts at 3.
    // "#Title" and a run of seven marks are no headings.
    if (level < 1 || level > 6 || !line.hasCharAt(level, u' '))
        return std::nullopt;
    return markdownblock::Heading{.level = int(level), .text = line.sliced(level + 1).toString()};
}

bool isHorizontalRule(const CharView &line)
{
    QChar mark;
    qsizetype count = 0;
    qsizetype at = 0;
    while (at < line.size()) {
        // Steps by whole characters, so that a mark joined with a combining mark is seen as longer
        // than one unit and rejected. The end of the line is a boundary, which stops the inner
        // loop.
        qsizetype next = at + 1;
        while (!line.isBoundary(next))
            ++next;
        // A character is white space by its first unit; none of the marks
        // joins anything.
        if (!text::isWhitespaceOrNewline(line.at(at).unicode())) {
            const QChar c = line.at(at);
            // All marks must be the same one, with white space allowed between them: "- - -"
            // counts 3, while "-*-" fails at its second mark.
            if (next != at + 1 || (c != u'-' && c != u'*' && c != u'_') || (count > 0 && c != mark))
                return false;
            mark = c;
            ++count;
        }
        at = next;
    }
    return count >= 3;
}

QList<QString> tableCells(const CharView &line)
{
    QList<QString> cells;
    forEachTableCell(line, [&cells](const CharView &cell) {
        cells.append(cell.toString());
        return true;
    });
    return cells;
}

bool isTableSeparator(const CharView &line)
{
    qsizetype count = 0;
    bool valid = true;
    // Plain units are enough here, since a combining mark is itself neither "-" nor ":".
    // "|---|:-:|" passes with two cells; "|---|" fails on the count. The first bad cell ends the
    // walk.
    forEachTableCell(line, [&](const CharView &cell) {
        const QStringView text = cell.text();
        valid =
            text.size() >= 3 && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'-' || c == u':'; });
        ++count;
        return valid;
    });
    return valid && count >= 2;
}

std::optional<MarkdownImage> imageLine(const CharView &line)
{
    if (!line.startsWith(u"![") || !line.endsWith(u")"))
        return std::nullopt;
    // The first "]" must be the one before "(", so an alternative text holding a "]" of its own
    // does not match.
    const qsizetype close = line.indexOf(u']');
    if (close == -1 || !line.hasCharAt(close + 1, u'('))
        return std::nullopt;
    // The line ends with ")", so that "(" is not its last character.
    const qsizetype open = close + 1;
    const qsizetype last = line.size() - 1;
    // In ![a](b.png "T") open is 4 and last is 14, so the nine units between them are the inside:
    // source "b.png", title "T".
    const CharView inside = line.sliced(open + 1, last - open - 1).trimmed();
    if (inside.isEmpty())
        return std::nullopt;
    MarkdownImage image = markdownImageDestination(inside);
    image.altText = line.sliced(2, close - 2).toString();
    return image;
}

std::optional<OrderedMarker> orderedMarker(const CharView &line)
{
    // Any other numeric character in the run ends it on something that is
    // not ".", so only ASCII digits need reading.
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits) >= u'0' && line.at(digits) <= u'9')
        ++digits;
    if (digits == 0 || !line.hasCharAt(digits, u'.') || !line.hasCharAt(digits + 1, u' '))
        return std::nullopt;
    bool fits = false;
    // A run of digits too large for 64 bits does not fit, and the line is then no list item.
    const qint64 number = line.text().first(digits).toLongLong(&fits, 10);
    if (!fits)
        return std::nullopt;
    // The length covers the digits, the "." and the space: 4 for "12. x", so slicing it off leaves
    // "x".
    return OrderedMarker{.number = number, .length = digits + 2};
}

bool startsWithBullet(const CharView &line)
{
    // Each prefix is two units long; listItem relies on this when it cuts the bullet off.
    return line.startsWith(u"- ") || line.startsWith(u"* ") || line.startsWith(u"\u2022 ");
}

std::optional<ListKind> listKind(const CharView &line)
{
    if (startsWithBullet(line))
        return ListKind::unordered;
    if (orderedMarker(line))
        return ListKind::ordered;
    return std::nullopt;
}

std::optional<ListLine> listItem(const CharView &rawLine)
{
    qsizetype spaces = 0;
    while (spaces < rawLine.size() && rawLine.at(spaces) == u' ')
        ++spaces;
    // A last space joined with a mark is not a space.
    if (!rawLine.isBoundary(spaces))
        --spaces;
    // Two leading spaces make one level and an odd one is dropped: 3 spaces give 1, 4 give 2. A
    // tab ends the count.
    const int indent = int(spaces / 2);

    const CharView line = rawLine.trimmed();
    if (startsWithBullet(line)) {
        CharView body = line.sliced(2);
        std::optional<bool> isChecked;
        // The box needs a space after it: "[x] done" is checked, "[ ] done" is not, and both leave
        // "done". With any other character inside, isChecked stays without a value and the
        // brackets remain in the text.
        if (body.hasCharAt(0, u'[') && body.hasCharAt(2, u']') && body.hasCharAt(3, u' ')) {
            if (body.hasCharAt(1, u'x') || body.hasCharAt(1, u'X'))
                isChecked = true;
            else if (body.hasCharAt(1, u' '))
                isChecked = false;
        }
        if (isChecked)
            body = body.sliced(4);
        return ListLine{.kind = ListKind::unordered,
            .item = {.indent = indent, .text = body.toString(), .isChecked = isChecked}};
    }
    if (const std::optional<OrderedMarker> marker = orderedMarker(line)) {
        return ListLine{.kind = ListKind::ordered,
            .item = {.indent = indent, .text = line.sliced(marker->length).toString(), .ordinal = marker->number}};
    }
    return std::nullopt;
}

} // namespace quorell::markdownparse
