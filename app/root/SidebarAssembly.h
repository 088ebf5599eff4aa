#pragma once

#include "ui/shell/DesktopLayoutFactory.h"

#include <functional>

namespace quorell {

class APIClient;
class AuthService;
class ChatStreamingManager;
class HomeController;
class SendQueue;
class ThreadService;

// What the sidebar reaches of the root beyond the session's controller; all
// outlive the layout.
struct SidebarServices
{
    ChatStreamingManager &streaming;
    SendQueue &sendQueue;
    AuthService &auth;
    // Binds each request to the user it was built for.
    APIClient &api;
    // The signed-in account's thread service; none while signed out.
    std::function<ThreadService *()> accountThreads;
};

// The desktop layout's sidebar column: a ShellSidebar over a
// ShellSidebarModel of the session's state, fed the live streaming sessions,
// the signed-in user and the application's activation. The activity badge
// and the shared proposals are stand-ins that report nothing until they
// exist. Without a signed-in account the column stays empty.
DesktopLayoutFactory::MakeSidebar makeSidebar(HomeController &home, SidebarServices services);

} // namespace quorell
