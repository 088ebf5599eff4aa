#pragma once

#include "app/root/ThreadPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell {

class HomeController;

// Puts the chats tab's thread screen (the desktop's, over the tab's agents
// and pushed asset) and its settings panes in place of their placeholders,
// for the session of home.
void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, ThreadScreenServices threadScreens);

} // namespace quorell
