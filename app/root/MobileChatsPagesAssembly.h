#pragma once

#include "app/root/AssetLibraryPaneAssembly.h"
#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/ProposalComposerAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

namespace quorell {

class HomeController;

// The chats tab's conversation screens for the session of home.
struct MobileConversationPages
{
    // A thread's screen: the conversation bar (with the proposal titles) over
    // the desktop's timeline, with the wyrle's agents loaded for it.
    MobileChatsPageFactory::Make thread;
    // The new thread's screen, which turns into the created thread's.
    MobileChatsPageFactory::Make draftThread;
    // The library a thread's screen pushes over its conversation.
    MobileChatsPageFactory::Make conversationAssets;
    MobileChatsPageFactory::MakeSheet proposalComposer;
};

MobileConversationPages mobileConversationPages(HomeController &home, const DraftThreadPaneServices &composer,
    ThreadScreenServices threadScreens, const ProposalComposerServices &proposalComposer,
    const AssetLibraryPaneServices &assetLibrary);

} // namespace quorell
