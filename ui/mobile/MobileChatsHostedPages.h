#pragma once

#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/thread/DraftWyrleChatView.h"
#include "ui/workspace/WyrleOverviewView.h"

#include <functional>
#include <optional>

namespace quorell {

class WyrleOverviewModel;

// What the chats tab's overview is made with; the root fills it.
struct MobileChatsOverviewServices
{
    // None while signed out: the root then shows no overview.
    std::function<std::optional<WyrleOverviewView::Services>()> services;
    // Ties a new page's model to what its activity follows (streaming,
    // badges, this computer's agent); may be empty.
    std::function<void(WyrleOverviewModel &)> followSources{};
};

// The selected wyrle's overview, wired to the chats tab: it follows the
// tab's threads, agents and search, its lead holds the AI connection cards
// and the places row, and every thread action goes back to the tab's model.
MobileChatsPageFactory::MakeRoot mobileChatsOverviewPage(MobileChatsOverviewServices services);

// The page of the route's settings pane, asked for by no workspace tab.
MobileChatsPageFactory::Make mobileChatsSettingsPanePage();

// The new-thread screen, for the tab's draft and for a member's new
// conversation on the path; none while signed out.
MobileChatsPageFactory::Make mobileChatsDraftPage(std::function<std::optional<DraftWyrleChatView::Services>()> services);

} // namespace quorell
