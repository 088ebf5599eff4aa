#pragma once

#include "ui/markdown/MarkdownTableLayout.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class QWidget;

namespace quorell {

// A cell's place: line 0 is the header, lines 1 on the rows.
struct MarkdownTableCell
{
    int line = 0;
    int column = 0;

    bool operator==(const MarkdownTableCell &) const = default;
};

// The cells of a table as data, not widgets: each cell's styled text as a
// document laid out at its column's width, and where the table draws it.
// Cells are top-aligned with a fixed padding; the tallest sets its row's
// height. Fonts and colours come from the widget that draws them.
class MarkdownTableCells
{
public:
    MarkdownTableCells();
    ~MarkdownTableCells();
    MarkdownTableCells(const MarkdownTableCells &) = delete;
    MarkdownTableCells &operator=(const MarkdownTableCells &) = delete;

    // The table as it grows: a cell that keeps its text keeps its document.
    void setLayout(const MarkdownTableLayout &layout, const QWidget &context);
    // Styles every cell again for context's palette (fonts, colours).
    void restyle(const QWidget &context);

    const MarkdownTableLayout &layout() const { return m_layout; }
    int lineCount() const { return int(m_lines.size()); }
    // The whole table, from its origin.
    QSize size() const { return m_size; }
    const QList<int> &lineHeights() const { return m_lineHeights; }

    // The cell's box, from divider to divider and row line to row line.
    QRect cellRect(MarkdownTableCell cell) const;
    // Where its text is drawn, inside the padding.
    QRect textRect(MarkdownTableCell cell) const;
    QTextDocument &document(MarkdownTableCell cell) const;
    // The cell whose box holds point, if any.
    std::optional<MarkdownTableCell> cellAt(QPoint point) const;

private:
    struct Shown;

    void relayout();
    int textWidth(int column) const;

    MarkdownTableLayout m_layout;
    std::vector<std::vector<std::unique_ptr<Shown>>> m_lines;
    QList<int> m_lineHeights;
    QSize m_size;
};

} // namespace quorell
