#pragma once

class QTableView;

namespace quorell {

// Shapes a table as the app's tables are: whole rows chosen one at a time,
// no grid, frame, edits or alternating rows, single-line rows 34 high on the
// background without a row header, column headings on the left and never
// highlighted, its menu asked for by customContextMenuRequested, and Tab
// passing over it (the arrows move among the rows). The header and the
// model are the table's own; set its header first.
void shapeAsStoneTable(QTableView &table);

} // namespace quorell
