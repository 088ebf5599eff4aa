#pragma once

#include "app/root/ClaudeConnectionAssembly.h"
#include "base/ref/OptionalRef.h"
#include "services/account/AccountHandle.h"
#include "ui/signin/AddProviderKeySheetFactory.h"

class QDialog;
class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clipboard;
class Clock;
class LocalAgentService;
class LocalProviderProbeTransport;
class NotificationBus;
class PlaceStore;
class SignedInProviderAccounts;
class WorkspaceStore;
class WyrleConnectedAppsManaging;
struct ProviderAccount;

// What the AI connections page of Settings, the shell and the narrow layout
// is made with; every reference outlives the pages and their tasks.
struct ProviderKeysPageServices
{
    SignedInProviderAccounts &accounts;
    WyrleConnectedAppsManaging &wyrleApps;
    AnalyticsService &analytics;
    NotificationBus &notifications;
    Clock &clock;
    // The signed-in account's workspace and place, read at each use: the
    // Settings window's panes reach them through the slots.
    const OptionalRef<WorkspaceStore> &workspace;
    const OptionalRef<PlaceStore> &place;
    LocalAgentService &localAgent;
    LocalProviderProbeTransport &localProviderProbe;
    // What the edit sheet copies device codes to and announces with.
    Clipboard &clipboard;
    AccessibilityAnnouncer &announcer;
    // The account the page is made for.
    AccountHandle account;
    // The add-AI-connection content the add sheet holds.
    MakeAddProviderKeySheet makeAddSheetContent;
    // What a Claude connection's sheet shows Claude on this computer with.
    ClaudeConnectionComposition claude;
    // Called after a connection was added on the page; none to do nothing.
    std::function<void()> onProviderKeyAdded{};
};

// The AI connections page over the process's services.
QWidget *makeProviderKeysPage(const ProviderKeysPageServices &services, QWidget *parent = nullptr);

} // namespace quorell
