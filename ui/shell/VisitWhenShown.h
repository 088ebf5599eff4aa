#pragma once

#include <functional>

class QWidget;

namespace quorell {

// Runs `visit` once for the life of `widget`, the first time the widget is
// really on screen: shown, in a window that is visible, exposed and not
// minimised. Already on screen: at once. Otherwise at the first later show
// or expose after which it is; a widget that leaves its window before then
// waits for the window it is in at that time. What watches for it is a child
// of the widget, so it goes with the widget, and it goes once the visit ran.
// Main thread only.
void visitWhenShown(QWidget &widget, std::function<void()> visit);

} // namespace quorell
