#pragma once

#include <QtCore/QString>

#include <vector>

// The block parser's view of a message: its lines, and positions checked
// against character (grapheme cluster) boundaries, so that a marker joined
// with a combining mark is not that marker. Private to the parser.
namespace quorell::markdownparse {

// A piece of one line. Positions are UTF-16 units of the piece; a boundary
// is a position between two characters (both ends always are).
class CharView
{
public:
    // boundaries: one flag per unit of the whole line, null when every unit
    // is a character of its own; offset: where the piece starts in the line.
    explicit CharView(QStringView text = {}, const std::vector<bool> *boundaries = nullptr, qsizetype offset = 0);

    QStringView text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    QChar at(qsizetype position) const { return m_text[position]; }
    QString toString() const { return m_text.toString(); }

    bool isBoundary(qsizetype position) const;
    // The characters at the start / end are exactly those of the text.
    bool startsWith(QStringView prefix) const;
    bool endsWith(QStringView suffix) const;
    bool startsWith(QChar c) const { return hasCharAt(0, c); }
    // The character at position is exactly c.
    bool hasCharAt(qsizetype position, QChar c) const;
    // The first character c at or after from; -1 when there is none.
    qsizetype indexOf(QChar c, qsizetype from = 0) const;
    bool contains(QChar c) const { return indexOf(c) != -1; }

    CharView sliced(qsizetype position) const;
    CharView sliced(qsizetype position, qsizetype length) const;
    // Without tabs and space separators at either end.
    CharView trimmed() const;

private:
    QStringView m_text;
    const std::vector<bool> *m_boundaries = nullptr;
    qsizetype m_offset = 0;
};

// A text split at every line break: a CRLF, a lone CR or a line feed (so
// texts from other systems keep their lines). n breaks give n + 1 lines;
// empty lines count. The text must outlive the lines.
class MarkdownLines
{
public:
    explicit MarkdownLines(QStringView text);

    qsizetype count() const { return qsizetype(m_lines.size()); }
    CharView raw(qsizetype index) const;
    CharView trimmed(qsizetype index) const { return raw(index).trimmed(); }
    // Where the line starts in the text.
    qsizetype start(qsizetype index) const { return m_lines[size_t(index)].start; }
    // The raw lines first to last (inclusive) joined with line feeds, as
    // they stand in the text.
    QString joined(qsizetype first, qsizetype last) const;

private:
    struct Line
    {
        qsizetype start = 0;
        qsizetype end = 0;
        // Into m_boundaries; -1 for a line whose units are characters each.
        qsizetype boundaryIndex = -1;
    };

    QStringView m_text;
    std::vector<Line> m_lines;
    std::vector<std::vector<bool>> m_boundaries;
};

} // namespace quorell::markdownparse
