#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>

namespace quorell {

// Where the library grid places its section titles and cards: an inset of 16
// around a stack of sections 16 apart; a section's title 12 above its cells;
// as many columns as fit at 180 or more, each at most 260, 16 apart, leading.
// Pure geometry, so the grid makes widgets only for the cells in view.
class AssetGridGeometry
{
public:
    static constexpr int inset = 16;
    static constexpr int spacing = 16;
    static constexpr int titleSpacing = 12;
    static constexpr int minimumColumnWidth = 180;
    static constexpr int maximumColumnWidth = 260;

    struct Cell
    {
        int section = 0;
        int index = 0;
        bool operator==(const Cell &) const = default;
    };

    // `counts` holds each section's number of cells, `titled` whether it has a title.
    AssetGridGeometry(int width, int cardHeight, int titleHeight, QList<int> counts, QList<bool> titled);

    int columnCount() const { return m_columns; }
    int columnWidth() const { return m_columnWidth; }
    int contentHeight() const { return m_height; }
    // Empty for an untitled section.
    QRect titleRect(int section) const;
    QRect cellRect(Cell cell) const;
    // The cells that meet `area`, in order.
    QList<Cell> cellsIn(const QRect &area) const;
    // The cell `columns` across and `rows` down from `from` in reading order,
    // across section bounds; `from` itself at either end.
    Cell neighbour(Cell from, int columns, int rows) const;

private:
    int rowsOf(int section) const;

    int m_cardHeight = 0;
    int m_titleHeight = 0;
    QList<int> m_counts;
    QList<bool> m_titled;
    int m_columns = 1;
    int m_columnWidth = minimumColumnWidth;
    // The top of each section's first row of cells.
    QList<int> m_cellsTop;
    int m_height = 0;
};

} // namespace quorell
