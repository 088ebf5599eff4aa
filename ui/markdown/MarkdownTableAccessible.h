#pragma once

#include <functional>

class QWidget;

namespace quorell {

struct MarkdownTableLayout;

// Reads a message's table to a screen reader as a table: its header cells
// column headers, its other cells cells by row and column, each named by
// the words it shows, as Qt 6.4's bridge carries a table. `layout` gives the
// table the grid shows now. Call it before anything asks for the grid's
// accessible interface.
void installMarkdownTableAccessible(QWidget &grid, std::function<const MarkdownTableLayout &()> layout);

} // namespace quorell
