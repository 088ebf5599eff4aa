#pragma once

#include "ui/shell/ShellPaneFactory.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AppState;
class AuthService;
class ChatService;
class ChatStreamingManager;
class Clock;
class DraftSync;
class NotificationBus;
class ThreadService;
class UserDefaults;
class WyrleCollaborationService;

// What the draft thread screen reaches of the root; all outlive the layout.
struct DraftThreadPaneServices
{
    Clock &clock;
    UserDefaults &defaults;
    AnalyticsService &analytics;
    NotificationBus &notifications;
    AuthService &auth;
    WyrleCollaborationService &collaboration;
    ChatService &chat;
    ChatStreamingManager &streaming;
    DraftSync &drafts;
    AppState &appState;
    // The signed-in account's thread service; none while signed out.
    std::function<ThreadService *()> accountThreads;
    // The identity the chat's posts are bound to.
    std::function<std::optional<QString>()> firebaseUserId;
    // The provider readiness: true while no AI connection can answer agents.
    std::function<bool()> agentSendsBlocked;
};

// The shell's draft-thread pane: the draft thread screen of the place's wyrle,
// following the content model's agents and the navigator's draft people, and
// handing the created thread to the navigator.
ShellPaneFactory::Make makeDraftThreadPane(DraftThreadPaneServices services);

} // namespace quorell
