#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell {

class HomeController;

// What the narrow layout's chats tab's real pages reach of the root.
struct MobileChatsPageServices
{
    // The overview's ask area and the new-thread screen share the draft
    // thread screen's composer.
    DraftThreadPaneServices composer;
    OverviewPaneServices overview;
    // The thread screen, as the desktop's thread pane makes it.
    ThreadScreenServices threadScreens;
};

// Puts the chats tab's screens that exist in place of their placeholders:
// the overview, the settings panes, the thread screen and the new-thread
// screens, for the session of home.
void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, MobileChatsPageServices services);

} // namespace quorell
