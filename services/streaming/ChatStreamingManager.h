#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/activity/ApprovalAnswerOutcome.h"
#include "models/activity/ApprovalRecord.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/RunRecords.h"
#include "models/chat/SentStamp.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/turn/StoppedTurn.h"
#include "models/turn/WorkTrace.h"
#include "models/workspace/LatestTurn.h"
#include "models/workspace/Role.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionRegistry.h"
#include "services/streaming/ThreadEventHelpers.h"
#include "services/streaming/ThreadSessionChanges.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "services/streaming/TurnBackend.h"
#include "services/streaming/TurnSend.h"
#include "services/turnstream/TurnRunner.h"

#include <QCoro/QCoroTask>

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quorell {

class AnalyticsService;
class APIClient;
class BackendUser;
class ChatService;
class Clock;
class QAObservationLog;
class StreamRehydrator;
class ThreadTurnSender;
class TurnAnswerer;
class TurnStopper;

// The active turns listed for all threads, and whether that listing worked
// (an empty, non-authoritative result when it failed).
struct ActiveTurnRefreshResult
{
    QList<TurnsAPI::ActiveTurnSummary> turns{};
    bool isAuthoritative{false};
};

// The one object that owns every running turn of the app, the facade over
// its parts: the registry of each thread's StreamingSession, the per-thread
// records that outlive a session (ThreadTurnRecords: queued messages,
// returned drafts, finished work traces, stop lines, approval answers and
// held refusals, retained QA logs), and the injectable operations through
// which it reaches the backend and the turn event stream; it waits on its
// injected clock. Each account's session makes
// one, which goes with it: whatever lands after that finds it gone.
//
// Observation: changed(field) tells, at once, every write of the registry
// (which runs sessionsWillChange and sessionsDidChange once per write), every
// write of a notifying record, and the send queue's writes of the records'
// silent voice dispatches and refused message ids. A stored session's changes
// go out with its thread and fields: to every thread's observer on
// sessionChanged, and to the observers of that thread alone through
// threadChanges(), which also tells a thread whose session a write stored,
// replaced or dropped. A screen of some threads observes those through
// threadChanges(). Main thread only.
//
// Its four jobs are classes of their own, each holding what only it uses
// (its part of the TurnBackend, its collaborators, its records) and handed
// what they share as a StreamingShared: sending (ThreadTurnSender), stopping
// (TurnStopper, with the stop confirmations), rehydrating (StreamRehydrator)
// and answering (TurnAnswerer). They call the manager and one another
// through the public functions here. A caller includes and holds the job it
// uses. What every job shares (the registry and resets, the watch of a turn
// and its end, the reconciliation of a thread) stays here, split over
// ChatStreamingManager<Part>.cpp.
class ChatStreamingManager final : public QObject
{
    Q_OBJECT

public:
    using SessionPtr = std::shared_ptr<StreamingSession>;
    using WeakSession = std::weak_ptr<StreamingSession>;
    using Sessions = StreamingSessionRegistry::Sessions;
    // Settles a thread's session; true when it did.
    using ThreadReconciliation = std::function<QCoro::Task<bool>(QString threadId)>;
    // Loads a turn's state as the given user.
    using UserTurnStateLoader = std::function<QCoro::Task<TurnStateSnapshot>(QString turnId, QString expectedUserID)>;
    using ObserveTurn = std::function<void(const QString &threadId, const QString &turnId)>;

    // What changed() tells: the registry's fields, the notifying records, and
    // the silent records the send queue announces.
    enum class Field {
        // The sessions were written.
        sessions,
        queuedMessages,
        returnedDrafts,
        approvalRecords,
        queueFailures,
        stoppedTurns,
        refusedApprovalsAwaitingTurn,
        completedTurns,
        voiceDispatches,
        refusedMessageIds,
    };
    Q_ENUM(Field)

    // The agent of a turn and the agents of its thread.
    struct AgentContext
    {
        QString roleId{};
        QList<Role> roles{};
        friend bool operator==(const AgentContext &, const AgentContext &) = default;
    };

    // The manager's own injectable operations, fixed at construction. An
    // empty optional one is absent.
    struct Operations
    {
        // The stop checks, the answerer's read after a failed answer and the
        // reconciliation load the turn's state through it.
        std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)> loadTurnStateOperation;
        // Optional: replaces reconcileThread after a sent turn's stream and a stop.
        ThreadReconciliation completedTurnReconciliationOperation{};
        // Optional: replaces reconcileThread in the terminal reconciliation.
        ThreadReconciliation terminalReconciliationOperation{};
        // Optional: called in place of watching a sent or restored turn.
        ObserveTurn turnObservationTargetHook{};
        std::function<QCoro::Task<ChatMessage>(QString messageId)> loadMessageOperation;
        std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString threadId)> loadThreadEventsOperation;
        std::function<QCoro::Task<QList<ChatMessage>>(QString threadId)> loadMessagesOperation;
        std::function<bool()> canStartAgentTurn;
        std::function<TurnRunner()> makeTurnRunner;
        std::function<void(const QString &threadId)> refreshThreadListsAfterTurnEnded;
    };

    // What the live operations, and the manager's clock, are bound to.
    struct LiveServices
    {
        ChatService &chat;
        APIClient &api;
        Clock &clock;
        StreamingCollaborators collaborators;
        // The jobs' live backend, made for the same user.
        TurnBackend backend;
        TurnRunner::LiveServices runner;
        // The identity-service uid of the account the manager serves: every
        // request is made as this user.
        QString userId;
        // The person the account's sends are from, as in Dependencies.
        const BackendUser &backendUser;
    };

    struct Dependencies
    {
        Operations operations;
        // What the jobs ask of the backend, each part to its job.
        TurnBackend backend;
        StreamingCollaborators collaborators;
        AnalyticsService &analytics;
        // The manager's dates and waits (the stop checks, the final-message
        // and terminal reconciliation retries).
        Clock &clock;
        // What every new session is given.
        StreamingSession::Dependencies session;
        // The identity-service uid of the account the manager serves; empty
        // for none.
        QString userId;
        // The person the account's sends are from: their backend id is the
        // author of each message sent, none until their record is in.
        const BackendUser &backendUser;
    };

    // The live defaults of the manager's own operations; the optional ones absent.
    static Operations liveOperations(const LiveServices &services);
    // The live operations with the live backend of services.
    static Dependencies liveDependencies(const LiveServices &services, AnalyticsService &analytics,
        StreamingSession::Dependencies session);

    explicit ChatStreamingManager(Dependencies dependencies, QObject *parent = nullptr);
    ~ChatStreamingManager() override;

    // --- its jobs, each in its own class over the state above

    ThreadTurnSender &sender() { return *m_sender; }
    TurnStopper &stopper() { return *m_stopper; }
    StreamRehydrator &rehydrator() { return *m_rehydrator; }
    TurnAnswerer &answerer() { return *m_answerer; }
    const TurnAnswerer &answerer() const { return *m_answerer; }

    // --- parts and lookups (ChatStreamingManager.cpp)

    const Sessions &sessions() const { return m_registry.sessions(); }
    // The thread's session, or none.
    SessionPtr session(const QString &threadId) const { return m_registry.session(threadId); }
    // Where sessions are written.
    StreamingSessionRegistry &registry() { return m_registry; }
    // The changes of each thread's session, told to that thread's observers.
    ThreadSessionChanges &threadChanges() { return m_threadChanges; }
    ThreadTurnRecords &records() { return m_records; }
    const ThreadTurnRecords &records() const { return m_records; }
    // Tells a write of the records' silent voiceDispatches or refusedMessageIds.
    void notify(Field field) { m_notifier.notify(field); }
    // Whether agent sends may start now.
    bool canStartAgentTurn() const { return m_operations.canStartAgentTurn(); }
    // A runner bound as the manager's own watches are, for reading a turn
    // that is not streaming.
    TurnRunner makeTurnRunner() const { return m_operations.makeTurnRunner(); }

    AnalyticsService &analytics() const { return m_analytics; }
    const StreamingCollaborators &collaborators() const { return m_collaborators; }
    // Seconds by which the device clock runs ahead of the server's, as every
    // session is told; the status lines' notices read it.
    double deviceAhead() const { return m_session.deviceAhead ? m_session.deviceAhead() : 0.0; }

    // With the live session's trace once its turn has finished.
    QList<WorkTrace> finishedTracesForThread(const QString &threadId) const;
    // With the live session's trace whenever it has one.
    QList<WorkTrace> workTracesForThread(const QString &threadId) const;
    // The live session's QA log, else the one kept after its session ended.
    std::shared_ptr<QAObservationLog> qaLog(const QString &threadId) const;

    // --- registry and resets (ChatStreamingManagerRegistry.cpp)

    // Keeps the session's QA log (at most 20), then tears it down.
    void removeSession(const QString &threadId);
    void tearDownSession(const QString &threadId);
    // Forgets everything about a thread that went away.
    void discardThreadState(const QString &threadId);
    // Stops every session's work and lets the sessions go, their observers
    // told as at any write: the account's session calls it at its end, while
    // the send queue made after the manager can still take the queues back.
    void endSessions();
    // Starts the reconciliation of every session, the active-turn refresh
    // and the waiting-work refresh; returns at once.
    void reconcileStreamingSessions();
    QCoro::Task<ActiveTurnRefreshResult> refreshActiveTurnsEverywhere();
    bool isStreamingTurn(const QString &turnId, const QString &threadId) const;
    void recordLocalAnswer(const QString &text, const QString &turnId, qint64 toolStarts);

    // --- progress (ChatStreamingManagerProgress.cpp)

    // The callbacks every watch of a turn hands the runner; turnId stands in
    // while the session has no turn id of its own.
    TurnRunner::RunCallbacks turnCallbacks(const SessionPtr &session, const QString &threadId, const QString &turnId);
    // Watches the turn's event stream until the runner stops (a sent,
    // steered or restored turn); it ends with the manager as well as with
    // token.
    QCoro::Task<void> watchStartedTurn(SessionPtr session, QString threadId, QString turnId, CancellationToken token);

    // --- end of a streamed turn (ChatStreamingManagerStreamEnd.cpp)

    QCoro::Task<void> finishStreamedTurn(SessionPtr session, std::optional<ChatMessage> finalMessage,
        TurnStateSnapshot snapshot);
    void reportStreamFailure(const SessionPtr &session, const QString &turnId, const QString &text,
        const QString &threadId);
    QCoro::Task<bool> applyStreamSnapshot(SessionPtr session, QString threadId, TurnStateSnapshot snapshot);

    // --- terminal reconciliation (ChatStreamingManagerTerminal.cpp)

    // Starts a run for the session's turn, or keeps the live one.
    void scheduleTerminalReconciliation(const SessionPtr &session, const QString &turnId);
    void endTerminalReconciliation(StreamingSession &session, const QUuid &generation);
    // Whether a reconciliation may still apply its result; token is the
    // calling task's.
    bool isReconciliationCurrent(const QString &threadId, const StreamingSession &session,
        const std::optional<QString> &expectedTurnId, const std::optional<QUuid> &generation,
        const std::optional<TaskHandle> &expectedStreamingTask, const CancellationToken &token) const;

    // --- a completed turn's final message (ChatStreamingManagerStopFinal.cpp)

    // Reconciles the thread until the completed turn's final message is in,
    // at most 10 times, then reports it missing; ends quietly once token fires.
    QCoro::Task<void> loadFinalMessage(SessionPtr session, CancellationToken token);
    // Starts loadFinalMessage for the thread's session when its turn completed
    // without its final message and without a stop; returns at once.
    void recoverCompletedMessage(const QString &threadId);
    // Ends the send of a completed turn whose final message did not come,
    // showing text unless an error shows. The caller's task must not have
    // been cancelled; a stale session, another turn, a message already in or
    // another end change nothing.
    void reportMissingFinalMessage(StreamingSession &session, const QString &turnId, const QString &text);
    // What a completed turn shows when its final message never loaded.
    static QString missingFinalMessageText();

    // --- turns the server no longer knows (ChatStreamingManagerGoneTurns.cpp)

    // The server answered 404 for the turn's state: nothing asks after it again.
    bool isGoneTurn(const QString &turnId) const;
    // When failure, of a request for the turn's state, is a 404: marks the
    // turn gone and ends every unfinished session that follows it, with its
    // stream and its reconciliation. Whether it was a 404.
    bool letGoOfTurnIfGone(const QString &turnId, const std::exception_ptr &failure);

    // --- reconciling a thread (ChatStreamingManagerReconcile.cpp)

    // True when this call settled the thread's session. generation names the
    // terminal reconciliation run that asks; token, the calling task's, makes
    // the result stale once it fires.
    QCoro::Task<bool> reconcileThread(QString threadId, std::optional<QUuid> generation = std::nullopt,
        CancellationToken token = {});

    // --- task and thread helpers (ChatStreamingManagerThreads.cpp)

    // The local failure message a lost worker left on the thread's latest
    // user message; see lostWorkerFailureMessage.
    static QCoro::Task<std::optional<ChatMessage>> lostWorkerFailureFromEvents(QString threadId,
        QList<ThreadsAPI::ThreadEvent> events, TurnStateLoader loadTurnState);

    QCoro::Task<void> refreshAfterThreadUnarchived(QString threadId);

Q_SIGNALS:
    void changed(quorell::ChatStreamingManager::Field field);
    // The stored session of threadId told these fields.
    void sessionChanged(const QString &threadId, quorell::FieldSet<quorell::StreamingSession::Field> fields);

private:
    // Registry.
    void sessionsWillChange(const Sessions &newSessions);
    void sessionsDidChange(const Sessions &oldSessions);
    // The end-of-turn handler every stored session is given.
    static void handleTerminalRendered(QPointer<ChatStreamingManager> manager, const SessionPtr &session);

    // Terminal reconciliation.
    QCoro::Task<void> reconcileTerminalTurn(WeakSession session, QUuid generation, QString turnId,
        CancellationToken token);

    // Tests reach the operations through it.
    friend class ChatStreamingManagerTestSeam;

    Operations m_operations;
    StreamingCollaborators m_collaborators;
    AnalyticsService &m_analytics;
    Clock &m_clock;
    StreamingSession::Dependencies m_session;
    QString m_userId;
    // The jobs outlive the state below, whose teardown may still reach them;
    // they are made once it is there.
    std::unique_ptr<ThreadTurnSender> m_sender;
    std::unique_ptr<TurnStopper> m_stopper;
    std::unique_ptr<StreamRehydrator> m_rehydrator;
    std::unique_ptr<TurnAnswerer> m_answerer;
    FieldNotifier<ChatStreamingManager, Field> m_notifier{*this, &ChatStreamingManager::changed};
    ThreadSessionChanges m_threadChanges;
    StreamingSessionRegistry m_registry;
    ThreadTurnRecords m_records;
    // The manager's own tasks and its jobs'; they end with it.
    TaskGroup m_tasks;
};

} // namespace quorell
