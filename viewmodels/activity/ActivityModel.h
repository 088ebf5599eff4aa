#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/time/Clock.h"
#include "models/activity/ActivityItem.h"
#include "models/activity/ActivityResponse.h"
#include "models/activity/ApprovalAnswerOutcome.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnReplies.h"
#include "models/timeline/AlongsideApproval.h"
#include "models/timeline/ShownTurn.h"
#include "models/turn/FailedTurnRetryIdentity.h"
#include "models/workspace/Thread.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class ActivityService;
class AlongsideApprovalAnswers;
class BackendUser;
class ChangeFeedClient;
class ChatService;
class KeyQuestionStore;
class LocalAgentService;
class MemoryProposalStore;
class ProviderReadinessStore;
class SharedProposalStore;
class SlackDraftStore;
class StreamingSession;
class WaitingWork;
class WorkspaceStore;

// The model behind the Activity page: the last activity summary, the user's
// running and waiting turns with their threads and turn cards, and the
// bookkeeping of resends after a provider failure. It mirrors the memory
// proposal, Slack draft, shared proposal and key question stores, whose lists
// feed the page's items, and follows the live streaming sessions between
// loads. The page makes one when first shown and keeps it while it lives.
//
// Observation: changed(field) after every real change of an observable field;
// changed(Field::sources) when a mirrored store or the held approval
// refusals changed (the items are derived from them: redraw, nothing loads).
// Main thread only. Its jobs are split over ActivityModel<Job>.cpp.
class ActivityModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        activity,
        activeTurns,
        waitingTurns,
        loadFailed,
        openedThreadIds,
        turnThreads,
        shownTurns,
        retryingProviderFailures,
        providerRetryErrors,
        failedAnswerTurnIds,
        sources,
    };
    Q_ENUM(Field)

    using SessionPtr = std::shared_ptr<StreamingSession>;
    using AgentContext = ChatStreamingManager::AgentContext;
    // Answers an approval through the app's approval answers; see
    // answerFromActivity below.
    using AnswerOperation = std::function<QCoro::Task<ApprovalAnswerOutcome>(AlongsideApprovalAnswers &answers)>;

    // What the model does through the streaming manager; live ones from
    // liveStreamingOperations.
    struct StreamingOperations
    {
        // The running turns of all threads; none when they could not be listed.
        std::function<QCoro::Task<std::optional<QList<TurnsAPI::ActiveTurnSummary>>>()> fetchActiveTurns;
        // Gives every listed turn that runs without a local session one again.
        std::function<QCoro::Task<void>(QList<TurnsAPI::ActiveTurnSummary> turns)> rehydrateActiveTurns;
        // Restores the turn's session from its state, for that user.
        std::function<QCoro::Task<void>(QString threadId, QString turnId, QString userId,
            std::optional<AgentContext> agent)>
            rehydrateTurnFromState;
        // The turn's agent and the agents of its wyrle (fallbackWyrleId when
        // the workspace knows no wyrle of the thread).
        std::function<std::optional<AgentContext>(const TurnsAPI::ActiveTurnSummary &summary,
            const std::optional<QString> &fallbackWyrleId)>
            roleContext;
        // The new session, or none when no turn may start or the thread is
        // already sending. Passes an empty role list, no queued message and
        // false for "from the composer", as the chat's own resends do.
        std::function<SessionPtr(const QString &threadId, const QString &content, const QString &roleId,
            const QStringList &fileAttachmentIds, const std::optional<QString> &parentMessageId,
            const QString &analyticsAttemptId)>
            sendMessage;
    };

    struct Dependencies
    {
        // Its sessions are read on every redraw and its changes followed.
        ChatStreamingManager &streaming;
        StreamingOperations streamingOperations;
        WaitingWork &waiting;
        MemoryProposalStore &memoryProposals;
        SlackDraftStore &slackDrafts;
        SharedProposalStore &sharedProposals;
        KeyQuestionStore &keyQuestions;
        // Answers approvals given on the page.
        AlongsideApprovalAnswers &answers;
        AccessibilityAnnouncer &announcer;
        // Spaces the reloads that ended turns and settled resends bring.
        Clock &clock;
        // The signed-in user's activity summary, not forced.
        std::function<QCoro::Task<ActivityResponse>()> fetchActivity;
        // The user whose content shows the model: every load, fetch and
        // resend is for them, and the model goes with that content. Empty
        // loads nothing.
        QString accountId;
        // The person's backend id in the content's session, known once the
        // user record is in.
        const BackendUser &backendUser;
        // The workspace store's account context while it holds the signed-in
        // account's data.
        std::function<std::optional<WorkspaceAccountMutationContext>()> accountContext;
        // The workspace store's recent threads, then each wyrle's cached
        // threads in wyrle order.
        std::function<QList<Thread>()> knownThreads;
        // GET "/threads/<id>" for that user.
        std::function<QCoro::Task<Thread>(QString threadId, QString userId)> fetchThread;
        // The chat service's reads of a thread for a resend.
        std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString threadId, qint64 afterSequence)>
            loadThreadEvents;
        std::function<QCoro::Task<ChatMessage>(QString messageId)> loadMessage;
        std::function<QCoro::Task<QList<ChatMessage>>(QString threadId, int limit, std::optional<QString> before)>
            loadMessages;
        // This Mac's local agent id while agents are off here; else none.
        std::function<std::optional<QString>()> switchedOffLocalAgentId = [] { return std::optional<QString>(); };
        // Connects handler to the local agent's change signal (receiver as
        // context); the default follows nothing.
        std::function<QMetaObject::Connection(QObject *receiver, std::function<void()> handler)> observeLocalAgent =
            [](QObject *, std::function<void()>) { return QMetaObject::Connection(); };
        // The provider readiness store's check of the assistant's move.
        std::function<bool(const QDateTime &movedAt)> isOmbryMoveSettled;
        // A thread screen shows the thread now.
        std::function<bool(const QString &threadId)> isThreadOpen = [](const QString &) { return false; };
    };

    // What the live dependencies are bound to; all outlive the model.
    struct LiveServices
    {
        ChatStreamingManager &streaming;
        WaitingWork &waiting;
        MemoryProposalStore &memoryProposals;
        SlackDraftStore &slackDrafts;
        SharedProposalStore &sharedProposals;
        KeyQuestionStore &keyQuestions;
        AlongsideApprovalAnswers &answers;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
        ActivityService &activity;
        WorkspaceStore &workspace;
        ChatService &chat;
        const BackendUser &backendUser;
        ProviderReadinessStore &readiness;
        // Its open-thread registrations are the thread screens shown now.
        const ChangeFeedClient &changeFeed;
        // This computer's agent switch, for the turn cards' hint.
        LocalAgentService &localAgent;
        // The user of the content the model is made in.
        QString accountId;
        // The signed-in account's thread service's fetch, for that user.
        std::function<QCoro::Task<Thread>(QString threadId, QString userId)> fetchThread;
    };

    // Every dependency bound to those services.
    static Dependencies liveDependencies(const LiveServices &services);

    // The streaming operations bound to the account's manager, loading turn
    // states with loadTurnState.
    static StreamingOperations liveStreamingOperations(ChatStreamingManager &streaming,
        ChatStreamingManager::UserTurnStateLoader loadTurnState);

    // Opens the subscriptions at once, in this order: waiting work, the four
    // stores, the held refusals, the local agent, the streaming manager.
    explicit ActivityModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ActivityModel() override;

    // --- state (ActivityModel.cpp)

    // The summary of the last accepted load; none until then.
    const std::optional<ActivityResponse> &activity() const { return m_activity; }
    // The running turns of the last accepted load, ended ones left out.
    const QList<TurnsAPI::ActiveTurnSummary> &activeTurns() const { return m_activeTurns; }
    const QList<TurnsAPI::WaitingTurn> &waitingTurns() const { return m_waitingTurns; }
    // The last load could not complete; false after every accepted load.
    bool loadFailed() const { return m_loadFailed; }
    // Threads opened from the page since the last accepted load.
    const QSet<QString> &openedThreadIds() const { return m_openedThreadIds; }
    void insertOpenedThreadId(const QString &threadId);
    // The thread of each running or waiting turn; absent when not found.
    const QMap<QString, Thread> &turnThreads() const { return m_turnThreads; }
    const QList<ShownTurn> &shownTurns() const { return m_shownTurns; }
    // Source turn ids of resends under way.
    const QSet<QString> &retryingProviderFailures() const { return m_retryingProviderFailures; }
    // Error text per thread id, shown under that thread's problem item.
    const QMap<QString, QString> &providerRetryErrors() const { return m_providerRetryErrors; }
    // Turns whose approval answer given on the page failed and waits for a
    // second answer.
    const QSet<QString> &failedAnswerTurnIds() const { return m_failedAnswerTurnIds; }

    // Set by the page: on screen (waiting-work changes reload only then).
    bool isVisible{false};
    // Moved by the page when shown, hidden and opening a thread; a pending
    // open gives up when it moved. The model never reads it.
    qint64 openRequest{0};

    ChatStreamingManager &streaming() const { return m_deps.streaming; }
    SharedProposalStore &sharedProposals() const { return m_deps.sharedProposals; }
    // Why the answer to an approval beside the conversation was refused, if it was.
    std::optional<QString> alongsideRefusalText(const AlongsideApproval &approval) const;

    // --- items and lookups (ActivityModelLookups.cpp)

    // The page's three lists from the summary, the turn cards and the
    // mirrored stores, built anew at every call.
    ActivitySections sections() const;
    // Of the first card of the turn.
    std::optional<TurnStatusLineViewModel> statusLine(const QString &turnId) const;
    std::optional<QString> silenceNotice(const QString &turnId, const QDateTime &now) const;
    std::optional<QString> stillWorkingLine(const QString &turnId, const QDateTime &now) const;
    // pending when the turn has no card.
    ApprovalDisplayState approvalState(const QString &turnId) const;
    // The card shows no open approval while its status reports a failed or
    // resuming approval step.
    bool isAwaitingApprovalRetry(const QString &turnId) const;
    // The thread's session when it runs the turn now or ran it earlier.
    SessionPtr session(const QString &threadId, const QString &turnId) const;

    // --- turn cards (ActivityModelTurnCards.cpp)

    // Rebuilds the cards from the turns, the sessions and this computer's agent
    // switch, and keeps only the failed answers still awaiting a retry.
    // Assigns only what changed.
    void rebuildShownTurns();

    // --- loading (ActivityModelReload.cpp)

    // Brings everything up to date in one pass; never fails (loadFailed
    // tells). A newer load makes this one stale.
    QCoro::Task<void> reload();
    // Makes the streaming manager follow the turn, unless a session already
    // holds it.
    QCoro::Task<void> rehydrateTurn(QString threadId, QString turnId);
    // Starts one reload when a shown turn ended or a resend settled that no
    // such reload answered yet, unless one runs already. Such reloads start
    // at least settledReloadSpacing apart.
    void reloadIfTurnsSettled();
    static constexpr std::chrono::seconds settledReloadSpacing{3};
    bool isReloadAfterSettlingRunning() const { return m_reloadAfterSettling.has_value(); }

    // --- provider-failure resend (ActivityModelResend.cpp)

    // Sends the failed reply's source message again: at once for Try Again
    // (no move time), or after the assistant moved to another connection
    // only when that move settled, the thread is not open and nothing was
    // said since. Returns at once; results show in the retry fields.
    void retryProviderFailure(const ActivityAgentReply &reply, const std::optional<QString> &currentUserId,
        const std::optional<QDateTime> &ombryMovedAt);
    // A resend of it is under way, or the thread's session is sending.
    bool isRetryingProviderFailure(const FailedTurnRetryIdentity &identity) const;
    bool isAccountContextCurrent(const WorkspaceAccountMutationContext &context) const;

    // --- retry bookkeeping (ActivityModelRetries.cpp)

    // A resend that ended with an error before the backend gave it a turn.
    struct RetryStartFailure
    {
        QString key{};
        QString threadId{};
        QString error{};
        friend bool operator==(const RetryStartFailure &, const RetryStartFailure &) = default;
    };
    // Its sent turn reached its end, or its send failed before a turn.
    bool isProviderRetrySettled(const QString &sourceTurnId) const;
    std::optional<RetryStartFailure> providerRetryStartFailure(const QString &sourceTurnId) const;
    // Drops the marks of every settled resend; writes no error text.
    void pruneSettledProviderRetries();

    // --- answering approvals (ActivityModelAnswers.cpp)

    // Follows a turn's approval first, then answers through operation; a
    // failed turn answer counts as failed only while its card still waits
    // for an answer, else as discarded.
    QCoro::Task<ApprovalAnswerOutcome> answerApproval(AlongsideApproval approval, AnswerOperation operation);

Q_SIGNALS:
    void changed(ActivityModel::Field field);

private:
    struct RetryAttempt;

    void subscribe();
    // Runs body on a later pass of the main loop, while the model lives.
    void later(std::function<void(ActivityModel &)> body);
    bool isLoadCurrent(qint64 generation) const;
    // The threads of the turns: the workspace's or the last load's copy, the
    // others fetched all at once (absent when that failed).
    QCoro::Task<QMap<QString, Thread>> resolveTurnThreads(QStringList neededIds, QString userId);
    void startStoreRefreshes();
    void refreshKeyQuestionsIfNeeded(const ActivityResponse &summary);
    static QCoro::Task<void> runReloadAfterSettling(QPointer<ActivityModel> model, CancellationToken token);
    // "turn:" + turn id of each shown turn that ended here, "resend:" + key
    // of each settled resend.
    QSet<QString> settledKeys() const;

    // Resend.
    static QCoro::Task<void> runResend(QPointer<ActivityModel> model, std::shared_ptr<const RetryAttempt> attempt);
    // The account, the move, the thread's session and the failure card are
    // as the resend found them; and the signed-in person is its invoker.
    bool arePreSendChecksMet(const RetryAttempt &attempt, bool checkSessionUser = true) const;
    // The summary still shows the thread's failure with the same identity.
    bool isReplyStillShown(const RetryAttempt &attempt) const;
    // Drops every mark of the resend.
    void removeRetry(const QString &key);

    FieldNotifier<ActivityModel, Field> m_notifier{*this, &ActivityModel::changed};
    Dependencies m_deps;
    std::optional<ActivityResponse> m_activity;
    QList<TurnsAPI::ActiveTurnSummary> m_activeTurns;
    QList<TurnsAPI::WaitingTurn> m_waitingTurns;
    bool m_loadFailed{false};
    QSet<QString> m_openedThreadIds;
    QMap<QString, Thread> m_turnThreads;
    QList<ShownTurn> m_shownTurns;
    QSet<QString> m_retryingProviderFailures;
    QMap<QString, QString> m_providerRetryErrors;
    QSet<QString> m_failedAnswerTurnIds;
    // Cancelled with the model, which ends its wait for the spacing.
    std::optional<TaskHandle> m_reloadAfterSettling;
    // What the last reload after settling answered: a turn that ended here
    // may stay listed by the server, and must not bring reload after reload.
    QSet<QString> m_answeredSettlings;
    std::optional<Clock::Instant> m_lastSettledReloadAt;
    qint64 m_loadGeneration{0};
    qint64 m_acceptedLoadGeneration{0};
    QMap<QString, QString> m_providerRetryThreads;
    QMap<QString, SessionPtr> m_providerRetrySessions;
    QMap<QString, RetryStartFailure> m_pendingProviderRetryStartFailures;
};

// Approves (true) or denies the approval, with the "inline" entry point.
QCoro::Task<ApprovalAnswerOutcome> answerFromActivity(AlongsideApprovalAnswers &answers, AlongsideApproval approval,
    bool approve);
// Answers a turn's approval with one of its named actions.
QCoro::Task<ApprovalAnswerOutcome> answerFromActivity(AlongsideApprovalAnswers &answers, AlongsideApproval approval,
    ApprovalCardAction action);

} // namespace quorell
