#pragma once

#include <QtCore/QList>

class QWidget;

namespace quorell {

// Tab in reading order. Qt's own order is the order widgets were made in,
// so a row made again, a toolbar made last or a bar made before the page
// above it sends the keyboard around the window out of place. Here each
// container's parts are read line by line, top to bottom, each line from
// its leading edge, a part and all it holds before the next part.

// The window's Tab stops (by Qt's rule: shown, enabled, taking Tab focus and
// handing it to no proxy) in reading order.
QList<QWidget *> tabStopsInReadingOrder(const QWidget &window);

// Moves the focus to the stop after (or before) the focus widget, around the
// window, and scrolls it into view in every scroll area around it; false
// when the window has no stop.
bool moveFocusInReadingOrder(QWidget &window, bool forward);

} // namespace quorell
