#pragma once

// Views of the desktop shell for its own tests: each an empty widget named
// for the screen it stands for, carrying what it was given as dynamic
// properties of the same names, and refreshing them as the content model
// changes, as the screens follow it.

#include "ui/shell/DesktopLayoutFactory.h"
#include "ui/shell/ShellAgentsStack.h"

namespace quorell::test {

ShellPaneFactory namedShellPanes();
DesktopLayoutFactory namedDesktopLayoutFactory();
// "WyrleAgentsView", "WyrlePeopleView" and "MobileDraftWyrleChatView".
ShellAgentsStackMakers namedAgentsStackMakers();

} // namespace quorell::test
