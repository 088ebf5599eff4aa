/*
 * Keeps one laid-out text document per table cell and answers where each cell and its text lie.
 * setLayout and restyle fill the documents, and both end in relayout, which works out text widths,
 * line heights and the table's size. The geometry queries read those results, so they need a
 * setLayout first and a line and column that the layout has.
 */
#include "ui/markdown/MarkdownTableCells.h"

#include "ui/design/Typography.h"
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/StyledTextDocument.h"

#include <QtCore/QtMath>
#include <QtGui/QTextDocument>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell {

namespace {

constexpr int tableCellSide = 12;
constexpr int tableCellTop = 8;

QFont tableCellFont(const QWidget &context, int line)
{
    return appFont(&context, TextStyle::footnote, line == 0 ? FontWeight::semibold : FontWeight::regular);
}

} // namespace

// Held through a pointer because a QTextDocument can be neither copied nor moved. Its address also
// stays put while the lists around it grow, which a cursor into it relies on.
struct MarkdownTableCells::Shown
{
    QString source;
    QTextDocument document;
};

// Both are defaulted here, where Shown is complete: the unique_ptr members need the full type to
// destroy it.
MarkdownTableCells::MarkdownTableCells() = default;
MarkdownTableCells::~MarkdownTableCells() = default;

void MarkdownTableCells::setLayout(const MarkdownTableLayout &layout, const QWidget &context)
{
    m_layout = layout;
    const std::size_t lines = std::size_t(m_layout.rows.size()) + 1;
    m_lines.resize(lines);
    for (std::size_t line = 0; line < lines; ++line) {
        const QList<QString> &sources = line == 0 ? m_layout.header : m_layout.rows.at(qsizetype(line) - 1);
        std::vector<std::unique_ptr<Shown>> &cells = m_lines[line];
        cells.resize(std::size_t(sources.size()));
        for (std::size_t column = 0; column < cells.size(); ++column) {
            std::unique_ptr<Shown> &cell = cells[column];
            const QString &source = sources.at(qsizetype(column));
            // A kept document may still need a new width when its column grew; relayout sees to
            // that.
            if (cell && cell->source == source)
                continue;
            if (!cell) {
                cell = std::make_unique<Shown>();
                cell->document.setDefaultFont(tableCellFont(context, int(line)));
            }
            cell->source = source;
            setStyledDocument(cell->document, inlineAttributedText(source, &context), context);
        }
    }
    relayout();
}

void MarkdownTableCells::restyle(const QWidget &context)
{
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        for (const std::unique_ptr<Shown> &cell : m_lines[line]) {
            cell->document.setDefaultFont(tableCellFont(context, int(line)));
            setStyledDocument(cell->document, inlineAttributedText(cell->source, &context), context);
        }
    }
    relayout();
}

void MarkdownTableCells::relayout()
{
    m_lineHeights.clear();
    int top = 0;
    for (const std::vector<std::unique_ptr<Shown>> &cells : m_lines) {
        int tallest = 0;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            QTextDocument &document = cells[column]->document;
            const qreal width = textWidth(int(column));
            // Setting a width lays the text out again, so a document already at its column's width
            // is left alone.
            if (document.textWidth() != width)
                document.setTextWidth(width);
            tallest = std::max(tallest, qCeil(document.size().height()));
        }
        const int height = tallest + 2 * tableCellTop;
        m_lineHeights.append(height);
        top += height;
    }
    // The divider at columnCount, one past the last column, gives the total width.
    m_size = QSize(qCeil(m_layout.dividerOffset(m_layout.columnCount)), top);
}

int MarkdownTableCells::textWidth(int column) const
{
    // The column is cut to whole pixels before the padding comes off: 117.6 gives 117 - 24 = 93.
    return std::max(1, int(m_layout.columnWidths.at(column)) - 2 * tableCellSide);
}

QRect MarkdownTableCells::cellRect(MarkdownTableCell cell) const
{
    int top = 0;
    for (int line = 0; line < cell.line; ++line)
        top += m_lineHeights.at(line);
    // Both edges are rounded from running offsets, so neighbours share an edge without a gap:
    // widths 117.6 and 112 give boxes from 0 to 118 and from 118 to 230.
    const int left = qRound(m_layout.dividerOffset(cell.column - 1));
    return QRect(left, top, qRound(m_layout.dividerOffset(cell.column)) - left, m_lineHeights.at(cell.line));
}

QRect MarkdownTableCells::textRect(MarkdownTableCell cell) const
{
    const QRect box = cellRect(cell);
    return QRect(box.left() + tableCellSide, box.top() + tableCellTop, textWidth(cell.column),
        qCeil(document(cell).size().height()));
}

QTextDocument &MarkdownTableCells::document(MarkdownTableCell cell) const
{
    return m_lines.at(std::size_t(cell.line)).at(std::size_t(cell.column))->document;
}

std::optional<MarkdownTableCell> MarkdownTableCells::cellAt(QPoint point) const
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= m_size.width())
        return std::nullopt;
    int top = 0;
    for (int line = 0; line < m_lineHeights.size(); ++line) {
        top += m_lineHeights.at(line);
        if (point.y() >= top)
            continue;
        for (int column = 0; column < m_layout.columnCount; ++column) {
            if (point.x() < qRound(m_layout.dividerOffset(column)))
                return MarkdownTableCell{line, column};
        }
    }
    return std::nullopt;
}

} // namespace quorell
