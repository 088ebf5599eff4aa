#pragma once

#include <QtGui/QKeySequence>

namespace quorell {

// A shortcut the design gives as Control with Command and a key. Here Ctrl
// stands for Command, and the Super key (Qt's Meta) belongs to the desktop,
// which takes its combinations for itself: Shift stands in for Control. Where
// Ctrl+Shift with the key edits text on this desktop (Ctrl+Shift+A deselects,
// Ctrl+Shift+Z redoes), a text field with the focus would take it first: Alt
// joins them.
QKeySequence controlCommandShortcut(Qt::Key key);

} // namespace quorell
