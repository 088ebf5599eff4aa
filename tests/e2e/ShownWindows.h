#pragma once

#include <QtCore/QList>

#include "tests/e2e/WaitDeadlines.h"

#include <chrono>

class QMenu;
class QWidget;

namespace quorell::e2e {

// The windows a person sees: the shown top-level widgets, the front-most
// (the active modal dialog or popup) last.
QList<QWidget *> shownWindows();

// Whether the app has been told that the window has the keyboard: only then
// do its shortcuts and keys reach it, and does it draw itself active. A
// Wayland compositor hands the keyboard over a round trip before the app is
// told (QWidget::isActiveWindow already says yes in between, from the
// platform's own answer).
bool isInFront(const QWidget &window);

// The open menu once it shows: a person sees a menu once the compositor
// shows it, handing it the keyboard. One closed before that leaves the app's
// idea of who has the keyboard behind the compositor's, for good.
QMenu *shownMenu();
// Whether a menu is open that does not show yet.
bool menuStillShowing();

// Whether one of the app's windows has the keyboard, a popup only while it
// is open: on Wayland a closed popup that had it hands it back a round trip
// later, and a person's next key waits for that.
bool keyboardIsWhereItShows();

// Asks for the window to come to the front and waits, the app running, until
// it is in front, as a window manager or compositor makes it; false when it
// did not within the deadline. Where the platform cannot activate a window
// itself (a Wayland compositor decides), the asking does nothing and the wait
// is for the compositor.
bool waitUntilInFront(QWidget &window, std::chrono::milliseconds deadline = std::chrono::seconds(5));

// Waits, asking nothing, until the window is in front and the app takes it
// as its active window: a compositor may take the keyboard for a moment (a
// popup that closed hands it back a round trip later), and a person's next
// key waits for it.
bool waitUntilBackInFront(const QWidget &window, std::chrono::milliseconds deadline = kSeeDeadline);

} // namespace quorell::e2e
