#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

class MarkdownTableCells;

// What a table's grid tells its readers, asked anew each time.
struct MarkdownTableAccessibleSource
{
    // The cells the grid shows now, placed as it draws them.
    std::function<const MarkdownTableCells &()> cells;
    // Follows a cell's link as a click on it does.
    std::function<void(const QString &href)> follow;
};

// Reads a message's table to a screen reader as a table named by its size:
// its header cells column headers, its other cells cells by row and column,
// each named by the words it shows, placed where it is drawn, with its
// links as children that a press follows, as Qt 6.4's bridge carries a
// table. Call it before anything asks for the grid's accessible interface.
void installMarkdownTableAccessible(QWidget &grid, MarkdownTableAccessibleSource source);

} // namespace quorell
