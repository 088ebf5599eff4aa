#pragma once

#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/AgentTask.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnReplies.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/turn/FailedTurnRetryIdentity.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "viewmodels/chat/ChatViewModelDependencies.h"
#include "viewmodels/chat/TurnSteeringMode.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class BackendUser;
class ChatAttending;
class ChatComposing;
class ChatContext;
class ChatPaging;
class ChatStreamingManager;
class Clock;
struct EnhancedChatMessage;
class RunLoopObservers;
class SendQueue;
class UserDefaults;
class VoiceSubmissionRegistry;
class ChatTimelineEntry;
struct SystemStatusCardViewModel;

// How a reload of a thread's newest page ended.
enum class MessagePageReloadOutcome { loaded, failed, superseded, threadNotFound };

// The state behind one thread screen: the conversation of one thread, its
// composer, its live turn and its timeline. A facade over parts with one job
// each (ChatMessageList, ChatStopLines, ChatDisplayMessages, ChatTimeline,
// ChatPages, ChatSessionSync, ChatTimelineInput, ChatLivePrompts,
// ChatComposer, ChatVoiceCommands, ChatAddressing, ChatSteering, ChatRetry,
// ChatClaude, ChatAttention). Its interface is what a screen reads and the
// intents it sends, each forwarded to the part that does the job, or handed
// out as the narrow interface of the part a screen drives whole (pages(),
// composer(), attention()); the parts and what they share stay behind it in
// a ChatContext. changed(field)
// follows every real change of a published field. Results that arrive after
// the state moved on are dropped by the parts' generation and account
// checks. Main thread only.
class ChatViewModel final : public QObject
{
    Q_OBJECT

public:
    // The published fields, in declaration order.
    enum class Field {
        messages,
        messageText,
        replyingTo,
        replyParentPreviews,
        currentRole,
        chosenRoleId,
        isSending,
        succeededTurns,
        streamingTasks,
        reasoningLoadingMessage,
        streamSessionError,
        workspaceEventError,
        isProcessingWorkspaceEvent,
        isResolvingFailureRetry,
        activeTimelineTurns,
        threadTimelineEvents,
        threadTimelineActivityEvents,
        isInitialLoading,
        didLoadInitialMessages,
        isLoadingMore,
        hasMoreMessages,
        oldestMessageId,
        isPrependingMessages,
        pendingScrollAnchorId,
        lastHere,
        showSteerPrompt,
        pendingSteeredFromTurnId,
        wyrleMembers,
        threadHasOtherPeople,
        claude,
        claudeRejections,
        claudeContext,
    };
    Q_ENUM(Field)

    // The line on what happened since the user's last visit.
    struct LastHereLine
    {
        QDateTime lastVisit{};
        // The thread's summary; none until it arrives, or when it has none.
        std::optional<QString> whereItStands{};
        friend bool operator==(const LastHereLine &, const LastHereLine &) = default;
    };

    // Turn ids of the thread's "turn.stop_requested" events.
    struct StopRequests
    {
        QSet<QString> all{};
        // Those the signed-in user asked for.
        QSet<QString> byMe{};
        friend bool operator==(const StopRequests &, const StopRequests &) = default;
    };

    // The running turn a message can be steered into.
    struct SteeringTarget
    {
        QString runId{};
        TurnRoute route{TurnRoute::unknown};
        friend bool operator==(const SteeringTarget &, const SteeringTarget &) = default;
    };

    // What the view model uses of the app besides its dependencies; all
    // outlive it.
    struct Services
    {
        ChatStreamingManager &streamingManager;
        SendQueue &sendQueue;
        AnalyticsService &analytics;
        Journeys &journeys;
        // Keeps the reply links of user messages.
        UserDefaults &defaults;
        AccessibilityAnnouncer &announcer;
        RunLoopObservers &runLoop;
        Clock &clock;
        VoiceSubmissionRegistry &voiceSubmissions;
        // The person's backend id in the screen's session; none until the
        // user record is in, read again on every use.
        const BackendUser &backendUser;
        // Whether no AI connection can answer an agent message now.
        std::function<bool()> isAgentSendBlocked;
        // Whether the assistant's move at that time is its settled latest one.
        std::function<bool(const QDateTime &movedAt)> isOmbryMoveSettled;
        std::function<void(const QList<ChatMessage> &messages, const std::optional<QString> &firebaseUserID)>
            recordEvidenceFromMessages;
        // Adds each user in turn; never fails.
        std::function<QCoro::Task<void>(QString threadId, QStringList userIds)> addParticipants;
        // A gated refresh that ends in ThreadMessagesShouldRefresh; returns at once.
        std::function<void(const QString &wyrleId, const QString &threadId)> requestMessagesRefresh;
        // This Mac's local agent id while local agents are switched off here
        // (not enabled, and no relay wanted for the signed-in user); else none.
        std::function<std::optional<QString>()> switchedOffLocalAgentId = [] { return std::optional<QString>(); };
    };

    // The account context and user are read from the dependencies now: the
    // screen belongs to the account signed in when it opened.
    ChatViewModel(Thread thread, Wyrle wyrle, QList<Role> roles, ChatViewModelDependencies dependencies,
        Services services, QObject *parent = nullptr);
    ~ChatViewModel() override;

    // --- context

    const Thread &thread() const;
    const Wyrle &wyrle() const;
    const QList<Role> &roles() const;
    // The screen replaces it when the workspace's agents change.
    void setRoles(QList<Role> roles);
    const QList<WyrleMember> &wyrleMembers() const;
    void setWyrleMembers(QList<WyrleMember> members);
    bool threadHasOtherPeople() const;
    void setThreadHasOtherPeople(bool value);
    const std::optional<WorkspaceAccountMutationContext> &messageCacheContext() const;
    const std::optional<QString> &accountFirebaseUserID() const;
    // Called with server-confirmed messages.
    void setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback);
    // The person's backend id in the screen's session, if the user record is in.
    std::optional<QString> currentUserId() const;
    bool isAgentSendBlocked() const;
    // The streaming manager's session of this thread, if any.
    std::shared_ptr<StreamingSession> currentSession() const;

    // --- messages and what awaits a page (ChatMessageList)

    const QList<ChatMessage> &messages() const;
    // Publishes the list; the caller runs messagesDidChange where its flow says.
    void setMessages(QList<ChatMessage> messages);

    // --- timeline sources (ChatTimeline)

    const QList<ThreadsAPI::ThreadEvent> &threadTimelineEvents() const;
    QCoro::Task<bool> refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
        bool isAuthoritative);

    // --- message pages (ChatPages)

    // The first page, reloads of the newest page and older pages as the user
    // scrolls up; their fields are told through changed(field).
    ChatPaging &pages() const;

    static constexpr int pageSize = 20;

    // --- the live session (ChatSessionSync)

    bool isSending() const;
    const std::optional<QString> &streamSessionError() const;
    // The screen's own error line (a turn it could not open), or its dismissal.
    void setStreamSessionError(std::optional<QString> text);
    void syncStreamingSession();
    QCoro::Task<void> settleStreamingSession();

    // --- the timeline's input (ChatTimelineInput)

    // The thread's timeline with the screen's status cards; asked at every layout.
    QList<ChatTimelineEntry> timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const;

    // --- live turn prompts (ChatLivePrompts)

    std::optional<TurnSteeringMode> turnSteeringMode() const;
    std::optional<QString> liveAgentName() const;
    // The live turn works visibly: the composer's send waits only on the
    // thread's state update. False without a live session.
    bool onlyThreadStateUpdateLeft() const;
    // The answer the user gave to the live question, with its refusal's text.
    std::optional<RecoveredAnswer> clarificationRecovery() const;
    // The paused turn resumes as it stands (the request carries no body).
    void resumePausedTurn();
    void answerQuestion(const QString &answer);
    // How far the device clock runs ahead of the server's, in seconds.
    double deviceAhead() const;

    // --- the composer (ChatComposer)

    // Its text, reply target, error line, steer prompt and send; its fields
    // are told through changed(field).
    ChatComposing &composer() const;

    // --- voice commands (ChatVoiceCommands)

    bool isProcessingWorkspaceEvent() const;
    void setIsProcessingWorkspaceEvent(bool value);
    // An uploaded recording of the signed-in account (expectedUserId) waits
    // behind the running turn or goes out as a workspace event; never fails.
    QCoro::Task<void> submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
        std::shared_ptr<StreamingSession> sessionAtStart);

    // --- addressee, route and roles (ChatAddressing)

    const std::optional<Role> &currentRole() const;
    const std::optional<QString> &chosenRoleId() const;
    void setChosenRoleId(std::optional<QString> roleId);
    bool isAddressedToPeopleOnly(const QString &text) const;
    std::optional<QString> addressedAgentId(const QString &text, const std::optional<ChatMessage> &replyTarget) const;
    QCoro::Task<void> loadThreadAgentRole();
    void beginReply(const QString &messageId);
    QHash<QString, QString> recomputedReplyParentPreviews() const;

    // --- steering (ChatSteering)

    std::optional<SteeringTarget> steeringTarget(const std::optional<QString> &addressedRoleId) const;

    // --- retrying a failed turn (ChatRetry)

    bool isResolvingFailureRetry() const;
    void retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
        const std::optional<QDateTime> &movedAt);
    bool canResendUnsentMessage() const;
    void resendUnsentMessage();

    // --- Claude settings (ChatClaude)

    const std::optional<ThreadClaude> &claude() const;
    const std::optional<ClaudeContext> &claudeContext() const;
    void chooseClaude(const ThreadClaude &settings);
    void adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf);
    void adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf);

    // --- last visit and replies on screen (ChatAttention)

    ChatAttending &attention() const;

Q_SIGNALS:
    void changed(ChatViewModel::Field field);
    // The thread's live session moved, or was stored, replaced or dropped,
    // or a record the streaming manager keeps for the threads (the queued
    // messages, the stop lines) changed: what the screen derives from them
    // may have changed. Another thread's session tells nothing.
    void liveSessionsChanged();

private:
    friend class ChatContext;

    std::unique_ptr<ChatContext> m_context;
};

} // namespace quorell
