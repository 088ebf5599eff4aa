#pragma once

#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/GooglePickerPageAssembly.h"
#include "base/ref/OptionalRef.h"
#include "services/account/AccountHandle.h"
#include "ui/signin/AddProviderKeySheetFactory.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class ApplicationActivity;
class Clock;
class ConnectedAppAccounts;
class MCPServerManager;
class NotificationBus;
class SavedDocuments;
class SignedInProviderAccounts;
class SlackAnswersStore;
class ThreadService;
class WorkspaceMCPManaging;
class WyrleMCPServerUse;
class WyrleResourcePickers;
struct Wyrle;

// What a wyrle's Connections page and the pages it opens reach.
struct WyrleConnectionsPageAssemblyServices
{
    APIClient &api;
    WyrleResourcePickers &pickers;
    ConnectedAppAccounts &accounts;
    MCPServerManager &mcpServers;
    WyrleMCPServerUse &wyrleMCPServers;
    WorkspaceMCPManaging &workspaceMCP;
    SavedDocuments &savedDocuments;
    AppState &appState;
    AnalyticsService &analytics;
    NotificationBus &notifications;
    ApplicationActivity &activity;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // The account's, whose content the page is made in and goes with.
    SlackAnswersStore &slackAnswers;
    SignedInProviderAccounts &providerAccounts;
    // The signed-in account's threads, for a Claude connection's Don't Ask.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    // The account of the content the page is made in.
    AccountHandle account;
    GooglePickerServices googlePicker;
    MakeAddProviderKeySheet makeAddProviderKeySheet;
    MakeEditProviderKeySheet makeEditProviderKeySheet;
    // The workspace MCP keys of one wyrle.
    std::function<QWidget *(const QString &wyrleId)> makeWorkspaceMCPKeys;
};

// A wyrle's Connections page with its own connected-apps model.
QWidget *makeWyrleConnectionsPage(const WyrleConnectionsPageAssemblyServices &services, const Wyrle &wyrle,
    QWidget *parent);

} // namespace quorell
