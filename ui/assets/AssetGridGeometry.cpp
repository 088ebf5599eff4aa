/*
 * Works out where the titles and cards of a sectioned grid lie, without touching a widget. The
 * constructor fixes the column count, column width and each section's top; the other methods
 * derive rectangles, visible cells and keyboard moves from these. A cell is a section and an index
 * within it, counted row by row.
 */
#include "ui/assets/AssetGridGeometry.h"

#include <algorithm>

namespace quorell {

AssetGridGeometry::AssetGridGeometry(int width, int cardHeight, int titleHeight, QList<int> counts, QList<bool> titled)
    : m_cardHeight(cardHeight)
    , m_titleHeight(titleHeight)
    , m_counts(std::move(counts))
    , m_titled(std::move(titled))
{
    const int available = std::max(1, width - 2 * inset);
    // One gap is added because n columns have only n - 1 gaps. If the minimum were 160 and the
    // spacing 16, an available width of 336 would give 352 / 176 = 2 columns.
    m_columns = std::max(1, (available + spacing) / (minimumColumnWidth + spacing));
    // Narrower than one column: the one card narrows rather than being cut.
    m_columnWidth = std::min(maximumColumnWidth, (available - spacing * (m_columns - 1)) / m_columns);
    int y = inset;
    for (int section = 0; section < m_counts.size(); ++section) {
        if (section > 0)
            y += spacing;
        if (m_titled.value(section))
            y += m_titleHeight + titleSpacing;
        // Records the top of the cards, below any title; titleRect() counts back up from here.
        m_cellsTop.append(y);
        const int rows = rowsOf(section);
        y += rows * m_cardHeight + std::max(0, rows - 1) * spacing;
    }
    m_height = m_counts.isEmpty() ? 0 : y + inset;
}

int AssetGridGeometry::rowsOf(int section) const
{
    // Rounds up, so a partly filled row counts: 7 cards in 3 columns make (7 + 2) / 3 = 3 rows. An
    // empty section has none.
    return (m_counts.value(section) + m_columns - 1) / m_columns;
}

QRect AssetGridGeometry::titleRect(int section) const
{
    if (!m_titled.value(section))
        return {};
    return {inset, m_cellsTop.at(section) - titleSpacing - m_titleHeight,
        m_columns * m_columnWidth + (m_columns - 1) * spacing, m_titleHeight};
}

QRect AssetGridGeometry::cellRect(Cell cell) const
{
    const int row = cell.index / m_columns;
    const int column = cell.index % m_columns;
    return {inset + column * (m_columnWidth + spacing), m_cellsTop.at(cell.section) + row * (m_cardHeight + spacing),
        m_columnWidth, m_cardHeight};
}

QList<AssetGridGeometry::Cell> AssetGridGeometry::cellsIn(const QRect &area) const
{
    QList<Cell> cells;
    const int rowPitch = m_cardHeight + spacing;
    for (int section = 0; section < m_counts.size(); ++section) {
        const int top = m_cellsTop.at(section);
        const int rows = rowsOf(section);
        // Division narrows the search to rows near the area, so far-off cards aren't tested. An
        // area starting above the section gives zero or less, held at row 0.
        const int firstRow = std::max(0, (area.top() - top) / rowPitch);
        const int lastRow = std::min(rows - 1, (area.bottom() - top) / rowPitch);
        if (area.bottom() < top)
            continue;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const int index = row * m_columns + column;
                // The last row may be short, and the cells after its end don't exist.
                if (index >= m_counts.at(section))
                    break;
                // The row range can include a row of which the area touches only the gap below it.
                if (cellRect({section, index}).intersects(area))
                    cells.append({section, index});
            }
        }
    }
    return cells;
}

AssetGridGeometry::Cell AssetGridGeometry::neighbour(Cell from, int columns, int rows) const
{
    // A sideways step treats the sections as one run. With counts 5 and 3, one step right from
    // index 4 of the first gives 5, which becomes index 0 of the second. Empty sections are passed
    // over, and a step beyond either end returns the starting cell.
    if (rows == 0) {
        // Across a row end into the next or the previous section.
        Cell to{from.section, from.index + columns};
        while (to.index < 0 && to.section > 0) {
            --to.section;
            to.index += m_counts.at(to.section);
        }
        while (to.section < m_counts.size() && to.index >= m_counts.at(to.section)) {
            to.index -= m_counts.at(to.section);
            ++to.section;
        }
        if (to.index < 0 || to.section >= m_counts.size())
            return from;
        return to;
    }
    // Up and down keep the column and ignore the columns argument; empty sections have no rows and
    // are skipped.
    const int column = from.index % m_columns;
    int row = from.index / m_columns + rows;
    int section = from.section;
    while (row < 0 && section > 0) {
        --section;
        row += rowsOf(section);
    }
    while (section < m_counts.size() && row >= rowsOf(section)) {
        row -= rowsOf(section);
        ++section;
    }
    if (row < 0 || section >= m_counts.size())
        return from;
    // A short last row may lack that column, so its last card is taken. With 3 columns and 4
    // cards, down from index 2 gives 1 * 3 + 2 = 5, held to 3.
    return {section, std::min(row * m_columns + column, m_counts.at(section) - 1)};
}

} // namespace quorell
