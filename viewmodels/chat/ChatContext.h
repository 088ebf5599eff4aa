#pragma once

#include "base/notify/FieldNotifier.h"
#include "viewmodels/chat/ChatViewModel.h"

namespace quorell {

class ChatAddressing;
class ChatAttention;
class ChatClaude;
class ChatComposer;
class ChatDisplayMessages;
class ChatLivePrompts;
class ChatMessageList;
class ChatPages;
class ChatRetry;
class ChatSessionSync;
class ChatSteering;
class ChatStopLines;
class ChatTimeline;
class ChatTimelineInput;
class ChatVoiceCommands;

// The one notifier of the facade's changed(field), which the parts share.
using ChatNotifier = FieldNotifier<ChatViewModel, ChatViewModel::Field>;

// What the parts of a ChatViewModel share, behind its view-facing interface:
// the thread's context, the services, the parts themselves, and the notifier
// through which each announces its changes. The facade owns it; a part reaches the others only
// through it (context.messageList().holdPendingMessageForPage(...)), so each
// operation is declared once, in its part. Tests of the parts reach it with
// get(). Main thread only.
class ChatContext final
{
public:
    ChatContext(ChatViewModel &facade, Thread thread, Wyrle wyrle, QList<Role> roles,
        ChatViewModelDependencies dependencies, ChatViewModel::Services services);
    ~ChatContext();
    ChatContext(const ChatContext &) = delete;
    ChatContext &operator=(const ChatContext &) = delete;

    static ChatContext &get(ChatViewModel &viewModel) { return *viewModel.m_context; }
    static const ChatContext &get(const ChatViewModel &viewModel) { return *viewModel.m_context; }

    // The view model it belongs to: a QPointer to it tells a task whether the
    // context is still there after a wait.
    ChatViewModel &facade() const { return m_facade; }

    // --- context (ChatContext.cpp)

    const Thread &thread() const;
    const Wyrle &wyrle() const;
    const QList<Role> &roles() const;
    // The screen replaces it when the workspace's agents change.
    void setRoles(QList<Role> roles);
    const QList<WyrleMember> &wyrleMembers() const;
    void setWyrleMembers(QList<WyrleMember> members);
    bool threadHasOtherPeople() const;
    void setThreadHasOtherPeople(bool value);
    const ChatViewModelDependencies &dependencies() const;
    const ChatViewModel::Services &services() const;
    ChatStreamingManager &streamingManager() const;
    AnalyticsService &analytics() const;
    const std::optional<WorkspaceAccountMutationContext> &messageCacheContext() const;
    const std::optional<QString> &accountFirebaseUserID() const;
    // Called with server-confirmed messages.
    void setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback);
    const std::function<void(const QList<ChatMessage> &)> &onPersistedMessages() const;
    // The person's backend id in the screen's session, if the user record is in.
    std::optional<QString> currentUserId() const;
    bool isAgentSendBlocked() const;
    // The streaming manager's session of this thread, if any.
    std::shared_ptr<StreamingSession> currentSession() const;
    // Tells the facade's changed(field) at once after each real change.
    ChatNotifier &notifier();
    // The view model's tasks: cancelled when it goes. A task awaits through
    // guarded(QPointer to the facade, work), which ends it once the facade
    // has gone.
    TaskGroup &tasks();

    // reconcileMessages, then syncSessionSettledState: the steps after any
    // change of the message list.
    void messagesDidChange();

    // --- the parts
    ChatMessageList &messageList();
    const ChatMessageList &messageList() const;
    ChatStopLines &stopLines();
    const ChatStopLines &stopLines() const;
    ChatDisplayMessages &displayMessages();
    const ChatDisplayMessages &displayMessages() const;
    ChatTimeline &timeline();
    const ChatTimeline &timeline() const;
    ChatPages &pages();
    const ChatPages &pages() const;
    ChatSessionSync &sessionSync();
    const ChatSessionSync &sessionSync() const;
    ChatTimelineInput &timelineInput();
    const ChatTimelineInput &timelineInput() const;
    ChatLivePrompts &livePrompts();
    const ChatLivePrompts &livePrompts() const;
    ChatComposer &composer();
    const ChatComposer &composer() const;
    ChatVoiceCommands &voiceCommands();
    const ChatVoiceCommands &voiceCommands() const;
    ChatAddressing &addressing();
    const ChatAddressing &addressing() const;
    ChatSteering &steering();
    const ChatSteering &steering() const;
    ChatRetry &retry();
    const ChatRetry &retry() const;
    ChatClaude &claude();
    const ChatClaude &claude() const;
    ChatAttention &attention();
    const ChatAttention &attention() const;

private:
    struct Parts;

    ChatViewModel &m_facade;
    ChatNotifier m_notifier;

    Thread m_thread;
    Wyrle m_wyrle;
    QList<Role> m_roles;
    QList<WyrleMember> m_wyrleMembers;
    bool m_threadHasOtherPeople{false};
    ChatViewModelDependencies m_dependencies;
    ChatViewModel::Services m_services;
    std::optional<WorkspaceAccountMutationContext> m_messageCacheContext;
    std::optional<QString> m_accountFirebaseUserID;
    std::function<void(const QList<ChatMessage> &)> m_onPersistedMessages;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quorell
