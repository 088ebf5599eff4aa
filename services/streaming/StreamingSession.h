#pragma once

#include "api/client/AppEnvironment.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "models/chat/AgentTask.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/QueuedMessage.h"
#include "models/chat/RunRecords.h"
#include "models/turn/StoppedTurn.h"
#include "models/turn/TurnProgressEvent.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnSessionStore.h"
#include "models/turn/WorkTrace.h"
#include "models/workspace/Role.h"
#include "services/journeys/Journeys.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quorell {

class AnalyticsService;
class Clock;
class QAObservationLog;
struct Thread;
class StreamingSessionWaits;
struct TurnStateSnapshot;

// The live record of the turn that runs, or last ran, on one thread: the
// request that started it, the event stream's state of the turn, the answer
// so far, the client's timing of the run, the stop flags, the approval and
// question bookkeeping and the tasks that run the turn. The streaming
// manager keeps one per thread; screens read it. Its approval and question
// waits are operated through waits() (StreamingSessionWaits).
//
// Observation: changed(fields) tells, after an operation, the observed
// fields it changed, in one delivery however many it changed. The plain
// fields below change silently: the operation that writes them tells their
// fields (notify) and holds the session's notices while it runs
// (holdNotices), so that everything it calls is told once at its end. The
// setters of the fields with rules (turn session store, turn id, completed
// message, error, clarification question) run those rules; the rules that
// notify (the error, a dropped clarification recovery, the waits' own
// operations) tell their fields themselves, and only when something changed. Main
// thread only.
class StreamingSession final : public QObject
{
    Q_OBJECT

public:
    // The observed state, as changed() tells it.
    enum class Field {
        // The turn session store: the renderer state the screens show.
        store,
        // The turn followed: its ids, its status words, whether it still sends.
        turn,
        // The answer: the buffer, the local runtime's answer, the completed message.
        answer,
        // The progress lines: tasks, thoughts, tool use and the reasoning line.
        progress,
        // The run's timing: its start, the last word heard, its end.
        timing,
        // A stop: its request, what it saw and its confirmation.
        stop,
        // The approval and question waits, their answers, failures and recoveries.
        waits,
        // The error shown.
        error,
        // The agent that answers: its role, the thread's roles, its display name.
        agent,
    };
    using Fields = FieldSet<Field>;
    using NoticeHold = FieldNotifier<StreamingSession, Field>::Hold;

    // The collaborators. The defaults stand in for none: production (no QA
    // log), a device clock in step with the server's, no account, and no
    // provider readiness store.
    struct Dependencies
    {
        // Outlives every session.
        Clock &clock;
        std::function<AppEnvironment()> appEnvironment = [] { return AppEnvironment::production; };
        // Seconds by which the device clock runs ahead of the server's.
        std::function<double()> deviceAhead = [] { return 0.0; };
        // The identity-service uid of the account whose turns the session
        // follows; empty for none.
        QString userId{};
        // Records what a final reply proves about the user's AI connection.
        std::function<void(const QList<ChatMessage> &messages, const std::optional<QString> &userId,
            const QDateTime &now)>
            recordEvidenceFromMessages =
                [](const QList<ChatMessage> &, const std::optional<QString> &, const QDateTime &) {};
        // The user journeys; outlive every session. None records nothing.
        OptionalRef<Journeys> journeys{};
        // What the collaborators above die with, when a session can outlive
        // them (a task still holding it): a step the session deferred then
        // finds its owner gone and does nothing. None: they outlive it.
        std::optional<QPointer<QObject>> collaboratorsOwner{};
    };

    // A wait the user can see end: a question with its text, or an approval
    // with its evidence version. Equal only as the same kind with equal values.
    struct ShownWait
    {
        struct Question
        {
            QString text;
            friend bool operator==(const Question &, const Question &) = default;
        };
        struct Approval
        {
            std::optional<qint64> evidenceVersion;
            friend bool operator==(const Approval &, const Approval &) = default;
        };

        std::variant<Question, Approval> kind;

        static ShownWait question(const QString &text) { return {Question{text}}; }
        static ShownWait approval(const std::optional<qint64> &evidenceVersion) { return {Approval{evidenceVersion}}; }

        friend bool operator==(const ShownWait &, const ShownWait &) = default;
    };

    // What this machine's local agent runtime reported for a turn ahead of
    // the event stream.
    struct LocalAnswer
    {
        QString turnId{};
        QString text{};
        qint64 toolStarts{0};
        friend bool operator==(const LocalAnswer &, const LocalAnswer &) = default;
    };

    // The last fact the server reported for the turn, with the wait current then.
    struct ReadFact
    {
        QDateTime at{};
        std::optional<ShownWait> wait{};
        friend bool operator==(const ReadFact &, const ReadFact &) = default;
    };

    // The last question answered in the session.
    struct AnsweredQuestionFloor
    {
        // This answer's own id.
        QUuid id{};
        QString turnId{};
        // The renderer version when answered, raised when the server confirms.
        qint64 version{0};
        std::optional<QString> text{};
        // The server took the answer.
        bool responded{false};
        friend bool operator==(const AnsweredQuestionFloor &, const AnsweredQuestionFloor &) = default;
    };

    // The text of an approval answer the server refused, for that approval of that turn.
    struct ApprovalRecovery
    {
        QString turnId{};
        qint64 evidenceVersion{0};
        QString text{};
        friend bool operator==(const ApprovalRecovery &, const ApprovalRecovery &) = default;
    };

    // The user's answer to a question and the text of its refusal.
    struct ClarificationRecovery
    {
        QString turnId{};
        QString question{};
        QString answer{};
        QString text{};
        friend bool operator==(const ClarificationRecovery &, const ClarificationRecovery &) = default;
    };

    // A session rebuilt from the server passes no role, no roles, no attempt
    // id, newIdempotencyKey() and QUuid::createUuid(). analytics outlives the
    // session.
    StreamingSession(Dependencies dependencies, QString threadId, std::optional<QString> roleId, QList<Role> roles,
        ChatMessage pendingUserMessage, QString idempotencyKey, QUuid traceId, AnalyticsService &analytics,
        std::optional<QString> analyticsAttemptID, QObject *parent = nullptr);
    ~StreamingSession() override;

    // A fresh client message id, as a send without a queued message uses.
    static QString newIdempotencyKey();

    // The fields, in order. Plain fields change silently (see above).
    const QString threadId;
    // Absent for a session rebuilt from the server.
    std::optional<QString> roleId;
    // The thread's agents when the turn started; they name the agent.
    QList<Role> roles;
    QUuid traceId;
    Journeys::SendIntervals sendIntervals{};
    // Development builds only; the manager may keep it after the session.
    std::shared_ptr<QAObservationLog> qaLog;
    // From the start of a send until the turn's end has been applied.
    bool isSending{true};
    QString answerBuffer{};
    QList<AgentTask> tasks{};
    QStringList thoughts{};
    bool usedTools{false};
    QString reasoningMessage{QStringLiteral("Thinking through your request…")};
    // A rebuilt session holds a placeholder with "rehydrated_turn_id".
    ChatMessage pendingUserMessage;
    // The queued message whose sending started this turn.
    std::optional<QueuedMessage> queuedStart{};
    // Device time until the server's is known.
    QDateTime startedAt;
    // startedAt is the server's run start; turn-start times no longer move it.
    bool hasAuthoritativeRunStart{false};
    bool startedAtIsKnown{false};
    bool startedAtIsServerTime{false};
    // Only moves forward.
    std::optional<QDateTime> lastHeardAt{};
    std::optional<QDateTime> stopRequestedAt{};
    QList<TurnTraceStep> stepsAtStop{};
    QStringList toolsInProgressAtStop{};
    // The client started this turn itself and saw it from its start.
    bool sawWholeRun{false};
    std::optional<QDateTime> finishedAt{};
    // turnSessionStore: turnSessionStore() and setTurnSessionStore() below.
    AnalyticsService &analytics;
    // Linked to turn, run and message ids as they become known.
    std::optional<QString> analyticsAttemptID;
    // completedMessage: completedMessage() and setCompletedMessage() below.
    // error: error() and setError() below.
    std::optional<TaskHandle> streamingTask{};
    std::optional<TaskHandle> cancellationObservationTask{};
    std::optional<QUuid> cancellationObservationGeneration{};
    std::optional<TaskHandle> terminalReconciliationTask{};
    std::optional<QUuid> terminalReconciliationGeneration{};
    std::optional<QString> terminalReconciliationTurnId{};
    // turnId: turnId() and setTurnId() below.
    // Turn ids before the current one, each once, in order.
    QStringList earlierTurnIds{};
    std::optional<QString> logicalAgentRunId{};
    std::optional<QString> terminalErrorCode{};
    std::optional<QString> terminalUserId{};
    // The turn whose answer came through the fact stream.
    std::optional<QString> factAnswerTurnId{};
    std::optional<LocalAnswer> localAnswer{};
    bool cancelRequested{false};
    // A stop sent while the turn was only updating thread state.
    bool stoppedThreadStateUpdate{false};
    // Set by the chat view model.
    std::optional<QString> agentDisplayName{};
    bool cancelAcknowledged{false};
    // Called once the end of the turn has been rendered; empty for none.
    std::function<void(StreamingSession &session)> onTerminalRendered{};
    std::optional<QString> notificationAskTurnId{};
    bool stopUnconfirmed{false};
    // As reported, not normalised.
    QString turnStatus{QStringLiteral("running")};
    std::optional<QString> observedTerminalStatus{};
    // clarificationQuestion: clarificationQuestion() and setClarificationQuestion() below.
    // The store renderer's request takes precedence over this one.
    std::optional<HermesApprovalRequest> approvalRequest{};
    std::optional<QString> liveQuestion{};
    std::optional<ShownWait> endedWait{};
    std::optional<ReadFact> readFact{};
    qint64 consumedApprovalEvidenceVersion{0};
    std::optional<AnsweredQuestionFloor> answeredQuestionFloor{};
    std::optional<qint64> approvalFailureEvidenceVersion{};
    bool approvalFailureDismissed{false};
    qint64 approvalFailureSerial{0};
    QString approvalFailureText{QStringLiteral("Approval could not be resolved. Refresh and try again.")};
    std::optional<ApprovalRecovery> approvalRecovery{};
    std::optional<ClarificationRecovery> clarificationRecovery{};
    std::optional<TaskHandle> approvalRestoreRead{};
    std::optional<qint64> answeringApprovalEvidenceVersion{};
    QString idempotencyKey;

    // Holds the session's notices: the fields told until the hold ends go
    // out in one changed() then; a nested hold adds its fields to the outer one.
    NoticeHold holdNotices() { return m_notifier.hold(); }
    // Tells a change of the plain fields above: at once, or at the end of the hold.
    void notify(Field field) { m_notifier.notify(field); }

    // The fields with rules. Their setters do not notify unless said.
    const TurnSessionStore &turnSessionStore() const { return m_turnSessionStore; }
    // Replaces the store whole; a newly active turn is linked to the analytics
    // attempt and a newly terminal one finishes it.
    void setTurnSessionStore(TurnSessionStore store);
    const std::optional<QString> &turnId() const { return m_turnId; }
    // A replaced id joins earlierTurnIds; a new one is linked to the attempt.
    void setTurnId(std::optional<QString> turnId);
    // Links id to the analytics attempt, and the current turn too when that
    // link found the attempt.
    void linkAnalyticsAttempt(const QString &id);
    const std::optional<ChatMessage> &completedMessage() const { return m_completedMessage; }
    // A message links its agent run to the attempt and, after this call,
    // becomes evidence for the provider readiness store.
    void setCompletedMessage(std::optional<ChatMessage> message);
    const std::optional<QString> &error() const { return m_error; }
    // Notifies. No error also clears the approval failure's version and dismissal.
    void setError(std::optional<QString> error);
    const std::optional<QString> &clarificationQuestion() const { return m_clarificationQuestion; }
    // Drops a live question and a recovery that belong to another question
    // (notifying for the recovery).
    void setClarificationQuestion(std::optional<QString> question);

    // Derived values, computed on every read.
    // What to show and decide on: "stopping" while a stop waits for the end.
    QString effectiveStatus() const;
    // The run's start in server time; none while the server has not confirmed it.
    std::optional<QDateTime> serverStartedAt() const;
    // The local answer is this turn's and counted more tool starts than the trace holds.
    bool traceLagsLocalAnswer() const;
    // The local runtime's answer while it runs ahead of the stream, else the store's.
    QString visibleAnswerText() const;
    // The store's renderer state as the screens show it.
    TurnRendererState visibleRendererState() const;
    bool isUpdatingThreadState() const;
    // The turn id once the server confirmed the user's stop: cancel
    // requested, no longer sending and "cancelled" observed; else none.
    std::optional<QString> confirmedCancelledTurnId() const;
    // When the newest turn fact the session showed happened (readFact's time).
    std::optional<QDateTime> lastFactAt() const;
    // The stop line of a stop that finished cancelled.
    std::optional<StoppedTurn> stoppedTurn() const;
    std::optional<WorkTrace> workTrace() const;
    bool isRehydrated() const;
    bool hasTurnToShow() const;

    // The approval and question waits, with their answers.
    StreamingSessionWaits &waits() { return *m_waits; }
    const StreamingSessionWaits &waits() const { return *m_waits; }

    // Turn updates: how the turn's progress and server state reach the
    // session. Once the store holds a terminal state it takes no progress,
    // and the first terminal state stays. Each notifies once when it
    // changed observed state.
    // Folds the events into the store's renderer; dropped once the turn has
    // ended. Notifies even then.
    void applyProgress(const QList<TurnProgressEvent> &events);
    // Appends to answerBuffer and the renderer's answer; nothing once ended.
    // Opens the reply journey when visible answer text first appears.
    void appendAnswerDelta(const QString &text);
    // The answer starts over with text (only answerBuffer once ended).
    void replaceAnswer(const QString &text);
    // Takes the snapshot as the state of the current turn or of a turn that
    // continues it from knownTurnId; false, changing nothing, when the store
    // refuses it.
    bool adoptContinuation(const TurnStateSnapshot &snapshot, const QString &knownTurnId);
    // Ends the turn as the snapshot says; false, changing nothing, when the
    // store refuses it (already ended, not terminal, another turn).
    bool applyTerminalState(const TurnStateSnapshot &snapshot);
    // The server's run start replaces the start for good; without one, an
    // earlier snapshot start moves it earlier.
    void adoptRunStart(const TurnStateSnapshot &snapshot);
    // The snapshot is of this thread and of the store's ended turn, with the
    // status of the way it ended, exactly.
    bool matchesTerminalState(const TurnStateSnapshot &snapshot) const;
    // Ends the turn as completed unless it has already ended.
    void finishAsCompleted();
    // The end of the turn is on screen (status: the one shown, else the
    // observed one, else "completed"); closes the send journeys still open.
    void noteTerminalRendered(const std::optional<QString> &status = std::nullopt);

    // Turn tasks.
    // Runs body later as streamingTask, which is cleared when that task ends
    // unless another has replaced it. A replaced task is not cancelled.
    void startStreamingTask(std::function<QCoro::Task<void>(CancellationToken)> body);
    // The agent that answers this turn: agentDisplayName, the session's role
    // by name, the stored thread's latest-turn agent when that turn is this
    // session's, the stored thread's agent, else "the agent". storedThread is
    // the workspace store's thread of this session, if it holds one.
    QString answeringAgentName(const std::optional<Thread> &storedThread) const;

    // Taking in a running turn (StreamingSessionAdoption.cpp). Each notifies
    // once when it changed anything.
    // Follows turnId with a fresh running store, even when it already follows
    // it; a new id resets the approval evidence.
    void adoptTurnId(const QString &turnId);
    // A turn id found by recovery, adopted in lower case. Refused unless it is
    // a canonical UUID in either letter case, not the trace id, and the turn
    // the session already follows, if any.
    bool adoptRecoveredTurnId(const std::optional<QString> &turnId);
    // A session with an agent keeps it; it only takes the roles that name it.
    void adoptRole(const QString &roleId, const QList<Role> &roles);
    // lastHeardAt only moves forward; an earlier time moves an unconfirmed start back.
    void noteHeard(const QDateTime &at);
    // A running snapshot the store accepts becomes the session's state, with
    // approvals and questions already answered left out. Refused snapshots
    // change nothing.
    bool applyTurnState(const TurnStateSnapshot &snapshot);

    // Ending a turn from outside its stream (StreamingSessionFailure.cpp).
    // Ends the turn as failed on this client: the user's sentence becomes the
    // error and, unless a message already ended the turn, a local failure
    // message keeps the partial answer (a lost worker's shows the sentence).
    void failLocally(const QString &threadId, const QString &turnId, const QString &message);
    // A snapshot loaded outside the stream. A live stream keeps the end of
    // the turn and the answer to itself; without one, an applied snapshot
    // replays its answer (unless the fact stream owns it) and its scratchpad.
    bool applyStateSnapshot(const TurnStateSnapshot &snapshot);

Q_SIGNALS:
    void changed(quorell::FieldSet<quorell::StreamingSession::Field> fields);

private:
    // The agent's own name: agentDisplayName, else the session's role by name.
    std::optional<QString> namedAgent() const;
    // The agent's name for a stop line.
    QString agentName() const;
    // Whether the collaborators still live: always, unless they die with an owner that is gone.
    bool collaboratorsAlive() const
    {
        return !m_dependencies.collaboratorsOwner || !m_dependencies.collaboratorsOwner->isNull();
    }

    // Turn updates, without notifying.
    void foldProgress(const QList<TurnProgressEvent> &events);
    void adoptAgentRunId(const TurnStateSnapshot &snapshot);
    bool moveStartToServerTime(const TurnStateSnapshot &snapshot);
    void noteServerState(const TurnStateSnapshot &snapshot);

    Dependencies m_dependencies;
    FieldNotifier<StreamingSession, Field> m_notifier{*this, &StreamingSession::changed,
        FieldSetDelivery::atOnceOrHeld};
    // The open segment of the store's answer, and of the local runtime's
    // answer while that runs ahead: one memo each, shared by every state the
    // session hands out, so that each is cleaned once a change.
    OpenAnswerSegmentMemo m_storeSegment = OpenAnswerSegmentMemo::made();
    OpenAnswerSegmentMemo m_localSegment = OpenAnswerSegmentMemo::made();
    TurnSessionStore m_turnSessionStore;
    std::optional<ChatMessage> m_completedMessage;
    std::optional<QString> m_error;
    std::optional<QString> m_turnId;
    std::optional<QString> m_clarificationQuestion;
    std::unique_ptr<StreamingSessionWaits> m_waits;
};

} // namespace quorell
