#pragma once

class QComboBox;
class QString;
class QWidget;

namespace quorell {

// A captioned picker as one row of a sheet: the caption at the start in the
// body font, the picker at the end, at least minimumWidth wide, named for
// assistive technology by the caption, which is its buddy. The row is made
// in parent and is the picker's parent; it is handed back through row.
QComboBox *assetSheetPickerRow(const QString &label, int minimumWidth, QWidget *&row, QWidget *parent);

} // namespace quorell
