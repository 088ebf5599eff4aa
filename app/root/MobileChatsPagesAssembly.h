#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/ProposalComposerAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

#include <optional>

namespace quorell {

class HomeController;
struct AssetLibraryPaneServices;

// Puts the chats tab's conversation screens in place of their placeholders,
// for the session of home: a thread's screen (the conversation bar over the
// desktop's timeline, with the wyrle's agents loaded for it and its asset
// library pushed over it), the new thread's screen (which turns into the
// created thread's), the share-as-proposal sheet and the sheet that
// creates a wyrle.
// Without proposalComposer the bar shows no proposal titles and the sheet
// stays a placeholder; without assetLibrary the pushed library does.
void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, const DraftThreadPaneServices &composer,
    ThreadScreenServices threadScreens, const std::optional<ProposalComposerServices> &proposalComposer = std::nullopt,
    const AssetLibraryPaneServices *assetLibrary = nullptr);

} // namespace quorell
