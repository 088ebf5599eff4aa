#include "ui/markdown/MarkdownLines.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace quorell::markdownparse {

namespace {

QString markdownLinesWithLineFeeds(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    return normalized;
}

// Boundary flags of a line that holds units joining their neighbours.
std::vector<bool> markdownLinesBoundaries(QStringView line)
{
    std::vector<bool> boundaries(size_t(line.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        // Qt 6.4 may also report one between the halves of a surrogate pair.
        const bool splitsPair = at > 0 && at < line.size() && line[at - 1].isHighSurrogate()
            && line[at].isLowSurrogate();
        if (!splitsPair)
            boundaries[size_t(at)] = true;
    }
    boundaries.front() = true;
    boundaries.back() = true;
    return boundaries;
}

} // namespace

CharView::CharView(QStringView text, const std::vector<bool> *boundaries, qsizetype offset)
    : m_text(text), m_boundaries(boundaries), m_offset(offset)
{
}

bool CharView::isBoundary(qsizetype position) const
{
    if (position <= 0 || position >= m_text.size())
        return true;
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
    return position >= 0 && position < m_text.size() && m_text[position] == c && isBoundary(position)
        && isBoundary(position + 1);
}

qsizetype CharView::indexOf(QChar c, qsizetype from) const
{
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
    return CharView(m_text.sliced(position, length), m_boundaries, m_offset + position);
}

CharView CharView::trimmed() const
{
    qsizetype begin = 0;
    qsizetype end = m_text.size();
    while (begin < end && text::isSpaceOrTab(m_text[begin].unicode()))
        ++begin;
    while (end > begin && text::isSpaceOrTab(m_text[end - 1].unicode()))
        --end;
    return sliced(begin, end - begin);
}

MarkdownLines::MarkdownLines(const QString &text) : m_text(markdownLinesWithLineFeeds(text))
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_text.indexOf(u'\n', start);
        const qsizetype lineEnd = end == -1 ? m_text.size() : end;
        const QStringView line = QStringView(m_text).sliced(start, lineEnd - start);
        m_starts.push_back(start);
        m_ends.push_back(lineEnd);
        if (std::all_of(line.begin(), line.end(), text::standsAlone)) {
            m_boundaryIndex.push_back(-1);
        } else {
            m_boundaryIndex.push_back(qsizetype(m_boundaries.size()));
            m_boundaries.push_back(markdownLinesBoundaries(line));
        }
        if (end == -1)
            break;
        start = end + 1;
    }
}

CharView MarkdownLines::raw(qsizetype index) const
{
    const size_t at = size_t(index);
    const QStringView line = QStringView(m_text).sliced(m_starts[at], m_ends[at] - m_starts[at]);
    const qsizetype boundaryIndex = m_boundaryIndex[at];
    return CharView(line, boundaryIndex == -1 ? nullptr : &m_boundaries[size_t(boundaryIndex)]);
}

QString MarkdownLines::joined(qsizetype first, qsizetype last) const
{
    if (last < first)
        return QString();
    return m_text.sliced(m_starts[size_t(first)], m_ends[size_t(last)] - m_starts[size_t(first)]);
}

} // namespace quorell::markdownparse
