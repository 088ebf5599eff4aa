#pragma once

#include <QtGui/QAccessible>

class QWidget;

namespace quorell {

// Tells assistive technology whether the widget is at work (a spinner
// turning, a turn running) through the real busy state, read in the role
// given. For a widget whose interface would be QWidget's own (a container,
// a drawn indicator), which this one takes the place of: call it before
// anything asks for the widget's interface, and again at each change.
void setAccessibleBusy(QWidget &widget, QAccessible::Role role, bool busy);

} // namespace quorell
