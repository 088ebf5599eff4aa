#pragma once

class QLabel;
class QWidget;

namespace quorell {

// A message in the error colour beside a warning sign, wrapping as it needs.
// The label returned through message takes the text, as plain text.
QWidget *settingsErrorRow(QLabel *&message, QWidget *parent);

} // namespace quorell
