#pragma once

#include "services/account/AccountHandle.h"
#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/shell/ShellPaneFactory.h"
#include "ui/wyrlesettings/WyrleSettingsView.h"

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class Clock;
class NotificationBus;
class WorkspaceStore;
class WyrleService;

// What a wyrle's settings page reaches; the root fills it.
struct WyrleSettingsPageServices
{
    // Each request bound to the account's user.
    APIClient &api;
    WyrleService &wyrles;
    WorkspaceStore &workspace;
    // The account of the content the page is made in.
    AccountHandle account;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    NotificationBus &notifications;
};

// The page over the live services, its photo chosen in a file dialog.
WyrleSettingsView *makeWyrleSettingsView(const WyrleSettingsPageServices &services, const Wyrle &wyrle,
    WyrleSettingsViewInputs inputs, QWidget *parent);

// The desktop pane of a wyrle's settings place: "Every agent here knows…"
// opens the wyrle's memory in the same pane, and a deletion leaves the place.
// The pane is made anew for another wyrle.
ShellPaneFactory::Make makeWyrleSettingsPane(WyrleSettingsPageServices services);

// The page the narrow layout pushes: the memory link pushes the memory
// pages, and a deletion takes the page off the stack.
MobileChatsPageFactory::Make makeMobileWyrleSettingsPage(WyrleSettingsPageServices services);

} // namespace quorell
