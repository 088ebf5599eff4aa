#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

#include <functional>

class QWidget;

namespace quorell {

struct Wyrle;

// What the narrow layout's chats tab's real pages reach of the root.
struct MobileChatsPageServices
{
    // The overview's ask area and the new-thread screen share the draft
    // thread screen's composer.
    DraftThreadPaneServices composer;
    OverviewPaneServices overview;
    // A wyrle's people page, as the desktop's.
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
};

// Puts the chats tab's screens that exist in place of their placeholders:
// the overview, the wyrle-list placeholder, the people page, the settings
// panes and the new-thread screens.
void hostMobileChatsPages(MobileChatsPageFactory &pages, MobileChatsPageServices services);

} // namespace quorell
