#pragma once

#include <QtCore/QList>

#include <chrono>

class QWidget;

namespace quorell::e2e {

// The windows a person sees: the shown top-level widgets, the front-most
// (the active modal dialog or popup) last.
QList<QWidget *> shownWindows();

// Asks for the window to come to the front and waits, the app running, until
// it is the active one, as a window manager or compositor makes it; false
// when it did not within the deadline. Where the platform cannot activate a
// window itself (a Wayland compositor decides), the asking does nothing and
// the wait is for the compositor.
bool waitUntilInFront(QWidget &window, std::chrono::milliseconds deadline = std::chrono::seconds(5));

} // namespace quorell::e2e
