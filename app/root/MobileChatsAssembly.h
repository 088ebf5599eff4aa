#pragma once

#include "app/root/DraftThreadPaneAssembly.h"
#include "app/root/OverviewPaneAssembly.h"
#include "ui/mobile/MobileChatsPageFactory.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class APIClient;
class ActivityBadgeStore;
class HomeController;
class MobileChatsManaging;
class MobileChatsRootView;
class ThreadService;
struct User;
struct Wyrle;

// What the narrow layout's chats tab reaches beyond the session's controller.
struct MobileChatsServices
{
    APIClient &api;
    // The signed-in account's thread service and the thread changes over it
    // (LiveMobileChatsManager), both kept by the session.
    ThreadService &threads;
    MobileChatsManaging &manager;
    ActivityBadgeStore &badges;
    // What the selected wyrle's overview and its ask area are made with.
    DraftThreadPaneServices composer;
    OverviewPaneServices overview;
    // A wyrle's people page, as the desktop shell makes it.
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> makePeoplePage;
    // The signed-in person as the backend returned them.
    std::function<std::optional<User>()> currentUser;
};

// The screens and sheets of the chats tab: the real ones where they exist
// (the new thread's screen inside the page named for the narrow layout's
// own), the rest placeholders named for their screen.
MobileChatsPageFactory makeMobileChatsPages(const MobileChatsServices &services);

// The chats tab of one session over the controller's state and services:
// its view, which owns its model; the narrow layout's root hosts it.
MobileChatsRootView *makeMobileChatsRoot(HomeController &home, const MobileChatsServices &services,
    QWidget *parent);

} // namespace quorell
