#pragma once

#include "base/ref/OptionalRef.h"
#include "ui/mcp/WorkspaceMCPKeysServices.h"
#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"

#include <QtCore/QUrl>

#include <functional>

class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class ApplicationActivity;
class Clock;
class ConnectedAppAccounts;
class MCPServerManager;
class NotificationBus;
class SlackAnswersStore;
class WorkspaceMCPManaging;
class WorkspaceStore;

// What the Apps pane of Settings and the pages below it reach.
struct ConnectedAppsPaneServices
{
    ConnectedAppAccounts &accounts;
    MCPServerManager &mcpServers;
    WorkspaceMCPManaging &workspaceMCP;
    AppState &appState;
    AnalyticsService &analytics;
    NotificationBus &notifications;
    ApplicationActivity &activity;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // The signed-in account's workspace, read at each use: the Settings
    // window's panes reach it through the slot.
    const OptionalRef<WorkspaceStore> &workspace;
    // The signed-in account's, none while signed out: the panes are made anew
    // for every account.
    OptionalRef<SlackAnswersStore> slackAnswers;
    // The desktop's opener of sign-in pages.
    std::function<void(const QUrl &)> openURL;
    WorkspaceMCPKeysServices workspaceMCPKeys;
};

// The Figma token sheet a sign-in problem asks for, settling its attempt.
ConnectedAppSignInProblemPresenter::MakeTokenSheet connectedAppTokenSheetMaker(ConnectedAppAccounts &accounts,
    AnalyticsService &analytics, NotificationBus &notifications, AccessibilityAnnouncer &announcer);

// The Apps pane, following the store's wyrles; its Figma token sheet and
// its MCP rows' lists: the account's servers and the keys page of every
// wyrle.
QWidget *makeConnectedAppsPane(const ConnectedAppsPaneServices &services);

} // namespace quorell
