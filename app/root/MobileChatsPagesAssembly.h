#pragma once

#include "app/root/ProposalComposerAssembly.h"
#include "app/root/ThreadPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

#include <optional>

namespace quorell {

class HomeController;
class MobileChatsRootModel;
class MobileWyrleChatView;

// Puts the chats tab's thread screen (the conversation bar over the
// desktop's timeline, with the tab's agents and pushed asset), its
// share-as-proposal sheet and its settings panes in place of their
// placeholders, for the session of home. Without proposalComposer the bar
// shows no proposal titles and the sheet stays a placeholder.
void hostMobileChatsPages(MobileChatsPageFactory &pages, HomeController &home, ThreadScreenServices threadScreens,
    const std::optional<ProposalComposerServices> &proposalComposer = std::nullopt);

// The screen of a thread not created yet, to take its composer: the
// conversation bar, titled "New Thread" and opening the tab's switcher,
// over it. It gives way to the thread's screen once the thread exists.
MobileWyrleChatView *makeMobileDraftChatScreen(MobileChatsRootModel &model, QWidget *parent);

} // namespace quorell
