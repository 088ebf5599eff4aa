#pragma once

class QMenu;

namespace quorell {

class ClaudeControlButton;
struct ComposerClaude;
enum class ClaudeControl;

// Empties the menu and fills it with the control's choices from the value:
// the model sections, the effort levels, the permissions (Don't Ask after a
// divider when offered) or the folders with "No Folder" and "Folders for This
// Wyrle…", which calls the value's openConnections. Safe from inside one of
// the menu's own triggers: the old items go later.
void fillClaudeMenu(QMenu &menu, const ComposerClaude &claude, ClaudeControl control);

// Gives the button a menu of the control's choices, filled again from
// `current` (the value its owner keeps in place) after every trigger, so a
// toggle never shows what the owner has not handed back. The owner fills it
// whenever the value changes.
QMenu *attachClaudeMenu(ClaudeControlButton &button, ClaudeControl control, const ComposerClaude &current);

} // namespace quorell
