#pragma once

#include "base/ref/OptionalRef.h"
#include "base/ref/Required.h"
#include "ui/shell/ShellPaneFactory.h"
#include "ui/thread/DraftWyrleChatView.h"
#include "viewmodels/composer/ComposerUploads.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AgentModelChoices;
class AnalyticsService;
class AppState;
class ChatService;
class ChatStreamingManager;
class Clock;
class DraftSync;
class Journeys;
class NotificationBus;
class ShellContentModel;
struct MessageBubbleServices;
struct Thread;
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
    WyrleCollaborationService &collaboration;
    ChatService &chat;
    ChatStreamingManager &streaming;
    DraftSync &drafts;
    AppState &appState;
    // The composer's announcements, banner time and launch interval.
    AccessibilityAnnouncer &announcer;
    Journeys &journeys;
    // The signed-in account's thread service; none while signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    // The provider readiness: true while no AI connection can answer agents.
    std::function<bool()> agentSendsBlocked;
    // What the submitted first message's bubble and wait line reach: the
    // signed-in account's bubble services (none while signed out, when no
    // screen is made); the clock and the announcer above serve it too.
    std::function<OptionalRef<const MessageBubbleServices>()> accountBubbles;
    // A composer's own model choices, as the agent form's.
    Required<std::shared_ptr<AgentModelChoices>()> makeChoices;
    // The signed-in account's uploads of the composer's attachments; none:
    // nothing can be attached.
    ComposerUploads::UploadFile uploadFile{};
    // The identity-service user whose content makes the pane.
    QString accountId{};
};

// What a new thread's composer reaches, for the draft thread screen and the
// overview's ask area.
DraftWyrleChatView::Services draftThreadScreenServices(const DraftThreadPaneServices &services,
    const MessageBubbleServices &bubbles);

// The shell's draft-thread pane: the draft thread screen of the place's wyrle,
// following the content model's agents and the navigator's draft people, and
// handing the created thread to the navigator.
ShellPaneFactory::Make makeDraftThreadPane(DraftThreadPaneServices services);

// A new thread in the wyrle with those people in it, as the agents stack
// shows it for one member: the content model's agents, the people fixed;
// none while nobody is signed in.
QWidget *makeMemberDraftThreadScreen(const DraftThreadPaneServices &services, const Wyrle &wyrle,
    ShellContentModel &content, const QSet<QString> &participantUserIds,
    std::function<void(const Thread &)> onThreadCreated, QWidget *parent);

} // namespace quorell
