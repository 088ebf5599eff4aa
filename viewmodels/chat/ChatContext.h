#pragma once

#include "viewmodels/chat/ChatViewModel.h"

namespace quorell {

// What the parts of a ChatViewModel share, behind its view-facing interface:
// the thread's context, the services, every part's state and operations, and
// the one way to announce a change. The facade owns it; a part reads the
// others and runs their operations only through it. Tests of the parts reach
// it with get(). Main thread only.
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
    // The backend id of the signed-in person (AuthService.currentUser), if any.
    std::optional<QString> currentUserId() const;
    bool isAgentSendBlocked() const;
    // The streaming manager's session of this thread, if any.
    std::shared_ptr<StreamingSession> currentSession() const;
    // Emits the facade's changed(field); the parts call it after each real change.
    void notify(ChatViewModel::Field field);
    // The view model's tasks: cancelled when it goes. A task re-checks the
    // view model (QPointer) after every wait.
    TaskGroup &tasks();

    // --- messages and what awaits a page (ChatMessageList)

    const QList<ChatMessage> &messages() const;
    // Publishes the list; the caller runs messagesDidChange where its flow says.
    void setMessages(QList<ChatMessage> messages);
    const QHash<QString, QString> &replyParentPreviews() const;
    void setReplyParentPreviews(QHash<QString, QString> previews);
    const std::optional<ChatMessage> &pendingMessageAwaitingPage() const;
    const std::optional<ChatMessage> &completedMessageAwaitingPage() const;
    void setCompletedMessageAwaitingPage(std::optional<ChatMessage> message);
    const QList<ChatMessage> &sentIntoRunAwaitingPage() const;
    void setSentIntoRunAwaitingPage(QList<ChatMessage> messages);
    void holdPendingMessageForPage(const std::optional<ChatMessage> &candidate);
    QList<ChatMessage> withMessagesAwaitingPage(const QList<ChatMessage> &page);
    void holdCompletedMessageForPage(const ChatMessage &message);
    void dropRefusedPendingMessage();
    bool showCachedMessages();
    void reportPersistedMessages(const QList<ChatMessage> &messages);

    // --- stop lines and settled state (ChatStopLines)

    // reconcileMessages, then syncSessionSettledState: the steps after any
    // change of the message list.
    void messagesDidChange();
    void reconcileMessages();
    void syncSessionSettledState();
    ChatViewModel::StopRequests stopRequestedTurnIds() const;

    // --- the messages the timeline shows (ChatDisplayMessages)

    // Recomputed at every call: stop lines in place of stopped turns, the
    // pending copy reconciled with its echo, no system messages.
    QList<EnhancedChatMessage> timelineMessages() const;
    EnhancedChatMessage enhancedMessage(const ChatMessage &message) const;
    EnhancedChatMessage applyingMessageMarkers(EnhancedChatMessage decorated, const ChatMessage &message) const;
    std::optional<QString> senderName(const ChatMessage &message) const;

    // --- timeline sources (ChatTimeline)

    const QList<TurnsAPI::ActiveTurnSummary> &activeTimelineTurns() const;
    const QList<ThreadsAPI::ThreadEvent> &threadTimelineEvents() const;
    const QList<TurnsAPI::ThreadActivityEvent> &threadTimelineActivityEvents() const;
    const QSet<QString> &locallyCompletedTimelineTurnIds() const;
    bool hasTriedThreadEvents() const;
    bool activeTurnSnapshotIsAuthoritative() const;
    qint64 timelineRefreshGeneration() const;
    // Makes every timeline refresh in flight drop its result.
    void raiseTimelineRefreshGeneration();
    QCoro::Task<bool> refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
        bool isAuthoritative);
    void markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
        const std::optional<QString> &agentRunId);
    bool isTimelineLoadCurrent(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId) const;
    bool canApplyTimelineRefresh(qint64 generation, const std::optional<WorkspaceAccountMutationContext> &context,
        const std::optional<QString> &expectedUserId, const std::optional<QString> &expectedPendingMessageId) const;

    // --- message pages and late messages (ChatPages)

    bool isInitialLoading() const;
    bool didLoadInitialMessages() const;
    bool isLoadingMore() const;
    bool hasMoreMessages() const;
    const std::optional<QString> &oldestMessageId() const;
    void setOldestMessageId(std::optional<QString> id);
    bool isPrependingMessages() const;
    const std::optional<QString> &pendingScrollAnchorId() const;
    // The timeline has taken the anchor of the prepended page: both fields clear.
    void clearPendingScrollAnchor();
    // The conversation-opening interval this thread may end.
    void setOpeningConversation(std::optional<Journeys::ConversationInterval> interval);
    const std::optional<Journeys::ConversationInterval> &openingConversation() const;
    QCoro::Task<void> loadInitialMessages();
    QCoro::Task<MessagePageReloadOutcome> reloadLatestMessages(std::optional<ChatMessage> pending);
    // The scroll anchor, or none when nothing was put in front.
    QCoro::Task<std::optional<QString>> loadMoreMessagesIfNeeded();
    QCoro::Task<void> loadMissingReplyParentPreviews();
    void startLateMessageIfNeeded();
    // The late message the backend refused to start from this screen.
    const std::optional<QString> &lateMessageRefusedHere() const;

    // --- the live session (ChatSessionSync)

    bool isSending() const;
    int succeededTurns() const;
    const QList<AgentTask> &streamingTasks() const;
    const QString &reasoningLoadingMessage() const;
    void setReasoningLoadingMessage(QString text);
    const std::optional<QString> &streamSessionError() const;
    // The screen's own error line (a turn it could not open), or its dismissal.
    void setStreamSessionError(std::optional<QString> text);
    // Runs the session sync once in the next pass of the main loop.
    void scheduleStreamingSync();
    void syncStreamingSession();
    void adoptCompletedStreamMessage();
    std::optional<QString> agentDisplayName(const StreamingSession &session) const;
    QCoro::Task<void> settleStreamingSession();
    void resetStreamingDisplay();

    // --- the timeline's input (ChatTimelineInput)

    // The thread's timeline with the screen's status cards; asked at every layout.
    QList<ChatTimelineEntry> timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const;
    std::optional<QString> idleSessionTurnId() const;
    // The live session's turn as the timeline sees it.
    std::optional<ChatTimelineTurnInput> liveTurnInput() const;
    std::optional<ChatTimelineTurnInput> backendTurnForDisplay(std::optional<ChatTimelineTurnInput> turn,
        const std::optional<QString> &idleTurnId) const;
    std::optional<ChatTimelineTurnInput> markingSettledTurn(std::optional<ChatTimelineTurnInput> turn,
        const QList<EnhancedChatMessage> &messages, bool checkSettled) const;
    // The agent a turn shows: the active turn's role, the thread's latest
    // turn, the current role, the thread's agent.
    std::optional<QString> agentDisplayName(const std::optional<QString> &turnId) const;
    std::optional<QString> sessionAgentName(const StreamingSession &session) const;
    std::optional<LocalAgentPresence> localAgentPresence(const QString &turnId) const;
    // The turn's local agent sleeps on this computer while its agents are switched off.
    bool agentsOffHere(const QString &turnId) const;

    // --- live turn prompts (ChatLivePrompts)

    std::optional<TurnSteeringMode> turnSteeringMode() const;
    std::optional<QString> liveAgentName() const;
    // The answer the user gave to the live question, with its refusal's text.
    std::optional<StreamingSession::RecoveredAnswer> clarificationRecovery() const;

    // --- the composer (ChatComposer)

    const QString &messageText() const;
    void setMessageText(QString text);
    const std::optional<ChatMessage> &replyingTo() const;
    void setReplyingTo(std::optional<ChatMessage> message);
    const std::optional<QString> &workspaceEventError() const;
    void setWorkspaceEventError(std::optional<QString> text);
    bool isSubmittingMessage() const;
    bool showSteerPrompt() const;
    void setShowSteerPrompt(bool value);
    const std::optional<QString> &pendingSteeredFromTurnId() const;
    void setPendingSteeredFromTurnId(std::optional<QString> turnId);
    QCoro::Task<bool> sendMessage(QList<FileAttachmentDetail> attachments);
    void restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget);
    QCoro::Task<bool> postPeopleMessage(QString text, std::optional<QString> parentMessageId,
        QStringList attachmentIds);
    QCoro::Task<void> addMentionedParticipants(QString text);

    // --- voice commands (ChatVoiceCommands)

    bool isProcessingWorkspaceEvent() const;
    void setIsProcessingWorkspaceEvent(bool value);
    // An uploaded recording of the signed-in account (expectedUserId) waits
    // behind the running turn or goes out as a workspace event; never fails.
    QCoro::Task<void> submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
        std::shared_ptr<StreamingSession> sessionAtStart);
    void finishWorkspaceEvent(const QString &savedReasoning);

    // --- addressee, route and roles (ChatAddressing)

    const std::optional<Role> &currentRole() const;
    const std::optional<QString> &chosenRoleId() const;
    void setChosenRoleId(std::optional<QString> roleId);
    bool isAddressedToPeopleOnly(const QString &text) const;
    std::optional<QString> addressedAgentId(const QString &text, const std::optional<ChatMessage> &replyTarget) const;
    TurnRoute turnRoute(const std::optional<QString> &roleId) const;
    std::optional<Role> sessionRole(const QString &id, const StreamingSession &session) const;
    QCoro::Task<void> loadThreadAgentRole();
    std::optional<QString> knownRoleId(const std::optional<QString> &roleId) const;
    // The agent that wrote an assistant message, if it is one of roles.
    std::optional<QString> agentRoleId(const ChatMessage &message) const;
    // The agent of the newest message that has one.
    std::optional<QString> lastAgentRoleId() const;
    std::optional<QString> roleName(const QString &roleId) const;
    bool isFinalAnswer(const ChatMessage &message) const;
    QStringList turnKeys(const ChatMessage &message) const;
    std::optional<QString> metadataString(const ChatMessage &message, const QString &key) const;
    void beginReply(const QString &messageId);
    QHash<QString, QString> recomputedReplyParentPreviews() const;

    // --- steering (ChatSteering)

    std::optional<ChatViewModel::SteeringTarget> steeringTarget(const std::optional<QString> &addressedRoleId) const;
    std::optional<TurnRoute> steerableRoute() const;
    QCoro::Task<bool> steerRunningTurn(QString text, QString runId, TurnRoute route);
    void startReplyFollow();

    // --- retrying a failed turn (ChatRetry)

    bool isResolvingFailureRetry() const;
    void retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
        const std::optional<QDateTime> &movedAt);
    bool isRetryStillCurrent(const std::optional<QDateTime> &movedAt, const FailedTurnRetryIdentity &identity) const;

    // --- Claude settings (ChatClaude)

    const std::optional<ThreadClaude> &claude() const;
    const std::optional<ThreadClaude> &savedClaude() const;
    int claudeRejections() const;
    const std::optional<ClaudeContext> &claudeContext() const;
    void chooseClaude(const ThreadClaude &settings);
    QCoro::Task<bool> saveClaudePick(ThreadClaude settings, int pick);
    QCoro::Task<void> reloadClaudeAfterSaves();
    void adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf);
    void adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf);

    // --- last visit and replies on screen (ChatAttention)

    const std::optional<ChatViewModel::LastHereLine> &lastHere() const;
    // The screen's own change of the line (dismissing it).
    void setLastHere(std::optional<ChatViewModel::LastHereLine> line);
    QCoro::Task<void> refreshLastHere(QDateTime lastVisit);
    const QSet<QString> &repliesInViewport() const;
    void setRepliesInViewport(QSet<QString> messageIds);
    void reportRenderedReplies(bool isVisible);

private:
    struct Parts;

    ChatViewModel &m_facade;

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
