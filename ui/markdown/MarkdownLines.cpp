/*
 * Splits a text into lines and lets markers be matched on whole characters instead of bare UTF-16
 * units. The constructor of MarkdownLines finds the breaks and works out boundary flags just for
 * lines where some unit may join its neighbour. raw then hands out a CharView that points at the
 * text and at those flags, and slicing or trimming makes smaller views of the same data. Nothing
 * is copied until a string is asked for, so a view must not outlive the text or the MarkdownLines
 * it came from.
 */
#include "ui/markdown/MarkdownLines.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace quorell::markdownparse {

namespace {

QString markdownLinesWithLineFeeds(QStringView text)
{
    if (!text.contains(u'\r'))
        return text.toString();
    QString normalized = text.toString();
    // CRLF goes first; replacing each CR first would turn one break into two line feeds.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    return normalized;
}

// Every unit a character of its own. ASCII, the bulk of most messages, is
// settled by one quick pass.
bool markdownLinesAreSimple(QStringView line)
{
    // The units are joined by OR, so the result stays below 0x80 exactly when every unit does. An
    // empty line leaves 0 and is simple.
    char16_t any = 0;
    for (const QChar unit : line)
        any |= unit.unicode();
    return any < 0x80 || std::all_of(line.begin(), line.end(), text::standsAlone);
}

bool markdownLinesIsBlank(QChar unit)
{
    return unit.unicode() < 0x80 ? unit == u' ' || unit == u'\t' : text::isSpaceOrTab(unit.unicode());
}

// Boundary flags of a line that holds units joining their neighbours.
std::vector<bool> markdownLinesBoundaries(QStringView line)
{
    // One flag for each position from 0 to the size, both included. For "e", a combining acute and
    // "x" the flags are true, false, true, true.
    std::vector<bool> boundaries(size_t(line.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        // Qt 6.4 may also report one between the halves of a surrogate pair.
        const bool splitsPair =
            at > 0 && at < line.size() && line[at - 1].isHighSurrogate() && line[at].isLowSurrogate();
        if (!splitsPair)
            boundaries[size_t(at)] = true;
    }
    // The finder starts at 0 and reports only positions after it, so the first flag is set by
    // hand.
    boundaries.front() = true;
    boundaries.back() = true;
    return boundaries;
}

} // namespace

CharView::CharView(QStringView text, const std::vector<bool> *boundaries, qsizetype offset)
    : m_text(text)
    , m_boundaries(boundaries)
    , m_offset(offset)
{
}

bool CharView::isBoundary(qsizetype position) const
{
    // Both ends of a piece count as boundaries, and so does a position outside it, so callers may
    // ask without a range check.
    if (position <= 0 || position >= m_text.size())
        return true;
    // Flags are numbered from the start of the line: position 2 of a piece that starts at 3 reads
    // flag 5.
    return !m_boundaries || (*m_boundaries)[size_t(m_offset + position)];
}

bool CharView::startsWith(QStringView prefix) const
{
    return m_text.startsWith(prefix) && isBoundary(prefix.size());
}

bool CharView::endsWith(QStringView suffix) const
{
    return m_text.endsWith(suffix) && isBoundary(m_text.size() - suffix.size());
}

bool CharView::hasCharAt(qsizetype position, QChar c) const
{
    // A boundary on both sides means that the unit is a whole character; "#" followed by a
    // combining mark is not "#".
    return position >= 0 && position < m_text.size() && m_text[position] == c && isBoundary(position)
        && isBoundary(position + 1);
}

qsizetype CharView::indexOf(QChar c, qsizetype from) const
{
    // A match inside a longer character is skipped and the search goes on after it.
    for (qsizetype at = m_text.indexOf(c, from); at != -1; at = m_text.indexOf(c, at + 1)) {
        if (isBoundary(at) && isBoundary(at + 1))
            return at;
    }
    return -1;
}

CharView CharView::sliced(qsizetype position) const
{
    return CharView(m_text.sliced(position), m_boundaries, m_offset + position);
}

CharView CharView::sliced(qsizetype position, qsizetype length) const
{
    // The offset grows with each slice, so a slice of a slice still finds its flags.
    return CharView(m_text.sliced(position, length), m_boundaries, m_offset + position);
}

CharView CharView::trimmed() const
{
    qsizetype begin = 0;
    qsizetype end = m_text.size();
    while (begin < end && markdownLinesIsBlank(m_text[begin]))
        ++begin;
    // Stops at begin, so a line of blanks gives an empty view.
    while (end > begin && markdownLinesIsBlank(m_text[end - 1]))
        --end;
    return sliced(begin, end - begin);
}

MarkdownLines::MarkdownLines(QStringView text)
    : m_text(text)
{
    // Most texts hold no CR: their breaks are found by the quick search.
    const bool hasCr = m_text.contains(u'\r');
    const auto breakFrom = [this, hasCr](qsizetype from) {
        if (!hasCr) {
            const qsizetype feed = m_text.indexOf(u'\n', from);
            return feed == -1 ? m_text.size() : feed;
        }
        while (from < m_text.size() && m_text[from] != u'\n' && m_text[from] != u'\r')
            ++from;
        return from;
    };
    qsizetype start = 0;
    for (;;) {
        // The end is the break's position or the size of the text. A text that ends in a break
        // gets one more pass, which adds its last, empty line; an empty text gives one line.
        const qsizetype end = breakFrom(start);
        const QStringView line = m_text.sliced(start, end - start);
        Line entry{.start = start, .end = end, .boundaryIndex = -1};
        if (!markdownLinesAreSimple(line)) {
            // The index is taken before the push, so it names the entry about to be added.
            entry.boundaryIndex = qsizetype(m_boundaries.size());
            m_boundaries.push_back(markdownLinesBoundaries(line));
        }
        m_lines.push_back(entry);
        if (end == m_text.size())
            break;
        // A CRLF is stepped over as one break: "a\r\nb" gives lines at 0 to 1 and 3 to 4.
        const bool isCrlf = m_text[end] == u'\r' && end + 1 < m_text.size() && m_text[end + 1] == u'\n';
        start = end + (isCrlf ? 2 : 1);
    }
}

CharView MarkdownLines::raw(qsizetype index) const
{
    const Line &line = m_lines[size_t(index)];
    const QStringView text = m_text.sliced(line.start, line.end - line.start);
    return CharView(text, line.boundaryIndex == -1 ? nullptr : &m_boundaries[size_t(line.boundaryIndex)]);
}

QString MarkdownLines::joined(qsizetype first, qsizetype last) const
{
    if (last < first)
        return QString();
    // Cuts one stretch of the text, so the breaks between the lines come along and the one after
    // the last line does not.
    const qsizetype start = m_lines[size_t(first)].start;
    return markdownLinesWithLineFeeds(m_text.sliced(start, m_lines[size_t(last)].end - start));
}

} // namespace quorell::markdownparse
