/*
 * Works out a table's columns from its raw cells, without any widget. make finds the column count,
 * pads each row to it and puts break marks into long words, then measures each column over the
 * header and rows together. Widths are estimated from character counts, not from fonts, so the
 * same cells give the same layout everywhere.
 */
#include "ui/markdown/MarkdownTableLayout.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"

#include <QtCore/QStringView>

#include <algorithm>

namespace quorell {

namespace {

constexpr QChar tableLayoutZeroWidthSpace(0x200B);
constexpr qsizetype tableLayoutLongWord = 28;
constexpr qreal tableLayoutMinimumWidth = 112;
constexpr qreal tableLayoutMaximumWidth = 220;

// True when some whitespace-separated word of the cell is at least 28
// characters long.
bool tableLayoutHasLongWord(const QString &cell)
{
    qsizetype start = 0;
    qsizetype index = 0;
    // The first test passes over the empty words between neighbouring spaces. The last word has no
    // space after it, so it is tested once more after the loop.
    const auto wordEnds = [&](qsizetype end) {
        return end > start && text::graphemeCount(QStringView(cell).sliced(start, end - start)) >= tableLayoutLongWord;
    };
    while (index < cell.size()) {
        const char32_t scalar = QChar::isHighSurrogate(cell.at(index).unicode()) && index + 1 < cell.size()
            ? QChar::surrogateToUcs4(cell.at(index), cell.at(index + 1))
            : cell.at(index).unicode();
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        if (text::isWhitespaceOrNewline(scalar)) {
            if (wordEnds(index))
                return true;
            start = index + width;
        }
        index += width;
    }
    return wordEnds(cell.size());
}

bool tableLayoutNeedsSoftWrap(const QString &cell)
{
    if (!tableLayoutHasLongWord(cell))
        return false;
    // A break mark inside an address would become part of it, so a cell with a link is left whole,
    // its other long words included.
    const QString lower = cell.toLower();
    return !lower.contains(QStringLiteral("://")) && !lower.contains(QStringLiteral("<http"))
        && !cell.contains(QStringLiteral("]("));
}

QString tableLayoutSoftWrappedCell(const QString &cell)
{
    if (!tableLayoutNeedsSoftWrap(cell))
        return cell;
    QString wrapped;
    wrapped.reserve(cell.size() + cell.size() / 4);
    for (const QChar unit : cell) {
        wrapped.append(unit);
        // The break comes after the sign: src/markdown/table/layout.cpp, 29 characters long, gets
        // one after each of its three slashes and its dot, 33 in all.
        if (unit == u'/' || unit == u'.' || unit == u'-' || unit == u'_' || unit == u'=' || unit == u':')
            wrapped.append(tableLayoutZeroWidthSpace);
    }
    return wrapped;
}

QList<QString> tableLayoutNormalizedRow(const QList<QString> &row, int columnCount)
{
    QList<QString> cells;
    cells.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column)
        cells.append(column < row.size() ? tableLayoutSoftWrappedCell(row.at(column)) : QString());
    return cells;
}

qreal tableLayoutColumnWidth(const QList<QList<QString>> &lines, int column)
{
    qsizetype longest = 0;
    for (const QList<QString> &line : lines) {
        QString visible = line.at(column);
        // Break marks take no room on screen, so they must not widen the column.
        visible.remove(tableLayoutZeroWidthSpace);
        longest = std::max(longest, text::graphemeCount(visible));
    }
    // 12 characters give 110.4, raised to 112; 13 give 117.6; 28 give 225.6, cut to 220.
    return std::clamp(24 + 7.2 * qreal(longest), tableLayoutMinimumWidth, tableLayoutMaximumWidth);
}

} // namespace

MarkdownTableLayout MarkdownTableLayout::make(const QList<QString> &header, const QList<QList<QString>> &rows)
{
    // The longest line sets the count: a header of 2 and a row of 3 make 3 columns, and the header
    // gets an empty cell.
    qsizetype count = header.size();
    for (const QList<QString> &row : rows)
        count = std::max(count, row.size());

    MarkdownTableLayout layout;
    layout.columnCount = int(count);
    layout.header = tableLayoutNormalizedRow(header, layout.columnCount);
    layout.rows.reserve(rows.size());
    for (const QList<QString> &row : rows)
        layout.rows.append(tableLayoutNormalizedRow(row, layout.columnCount));

    QList<QList<QString>> lines{layout.header};
    lines.append(layout.rows);
    layout.columnWidths.reserve(layout.columnCount);
    for (int column = 0; column < layout.columnCount; ++column)
        layout.columnWidths.append(tableLayoutColumnWidth(lines, column));
    return layout;
}

qreal MarkdownTableLayout::dividerOffset(int afterColumn) const
{
    qreal offset = 0;
    // Widths 117.6 and 112 give 0 for -1, 117.6 for 0 and 229.6 from 1 on. MarkdownTableCells uses
    // both ends.
    for (int column = 0; column <= afterColumn && column < columnWidths.size(); ++column)
        offset += columnWidths.at(column);
    return offset;
}

} // namespace quorell
