#pragma once

class QBoxLayout;
class QHBoxLayout;
class QWidget;

namespace quorell {

// Adds a sheet's bar of buttons to the foot of its column: a hairline, then
// a bar 52 high in the selection colour. The row it returns takes the
// sheet's buttons 8 apart, 12 in from the bar's ends; the buttons belong to
// the row's widget (the bar).
QHBoxLayout *addSheetButtonBar(QBoxLayout &column, QWidget &sheet);

} // namespace quorell
