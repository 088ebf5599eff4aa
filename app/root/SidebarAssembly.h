#pragma once

#include "base/ref/OptionalRef.h"
#include "ui/shell/DesktopLayoutFactory.h"

#include <functional>

namespace quorell {

class ActivityBadgeStore;
class APIClient;
class BackendUser;
class ChatStreamingManager;
class HomeController;
class SendQueue;
class SharedProposalStore;
class ThreadChanges;
class ThreadService;

// What the sidebar reaches of the root beyond the session's controller; all
// outlive the layout.
struct SidebarServices
{
    ChatStreamingManager &streaming;
    SendQueue &sendQueue;
    // The content's person, whom the switcher names.
    const BackendUser &backendUser;
    // The search field's backend search.
    APIClient &api;
    // The signed-in account's thread service and thread changes; none while
    // signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    std::function<OptionalRef<ThreadChanges>()> accountThreadChanges;
    // The Activity badge: its dot, the threads of unread replies, and where
    // opening Activity marks it seen. The layout's Activity tab uses it too.
    ActivityBadgeStore &activityBadges;
    // A thread that discusses a shared proposal is named by the proposal.
    SharedProposalStore &sharedProposals;
};

// The desktop layout's sidebar column: a ShellSidebar over a
// ShellSidebarModel of the session's state and person, fed the live
// streaming sessions, the application's activation, the activity badge and
// the shared proposals. Without a signed-in account the column stays empty.
DesktopLayoutFactory::MakeSidebar makeSidebar(HomeController &home, SidebarServices services);

} // namespace quorell
