#pragma once

class QPushButton;
class QToolButton;

namespace quorell {

// Makes the button open its menu as soon as it is pressed, and read as a
// menu button whose Press and ShowMenu actions open that menu and return at
// once: Qt's own interface ignores ShowMenu on such a button, and its Press
// runs the menu's event loop inside the screen reader's call, which then
// waits until the menu closes.
void opensMenuOnPress(QToolButton &button);
// A push button's menu opens on press already.
void opensMenuOnPress(QPushButton &button);

} // namespace quorell
