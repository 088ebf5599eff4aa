#pragma once

class QToolButton;

namespace quorell {

// Makes a checkable tool button, one of an exclusive pair or set, read as a
// radio button: Qt reads any checkable tool button as a check box (a
// checkable push button of an exclusive set reads as a radio button). A
// screen reader's Press and Toggle choose it as a click does. Call it before
// anything asks for the button's interface.
void readAsRadioButton(QToolButton &button);

} // namespace quorell
