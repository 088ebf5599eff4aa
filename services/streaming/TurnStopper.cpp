// Stopping a turn: the user's stop, the stop request, the polls that confirm
// the turn's end with a growing wait, and the stop of a thread-state update
// that messages in the queue are waiting for.
#include "services/streaming/TurnStopper.h"

#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/turn/TurnFailure.h"
#include "models/turn/TurnRendererState.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/streaming/TurnBackend.h"

#include <chrono>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// The last check; the waits before it add up to 90 seconds.
constexpr int lastStopCheck = 31;

const QString cancelledStopStatus = QStringLiteral("cancelled");
// Shown when neither the terminal state's reason nor the snapshot's error code yields a text.
const QString stopFailureFallback = QStringLiteral("The agent run failed. Please try again.");

// The wait after check number check: longer the longer the stop goes unconfirmed.
std::chrono::milliseconds waitAfterStopCheck(int check)
{
    // Checks 1 to 10 wait 1 s, 11 to 20 wait 3 s and 21 to 30 wait 5 s: 10 + 30 + 50 = 90 s. Check
    // 31 returns before it would wait.
    const int waitIndex = check - 1;
    if (waitIndex < 10)
        return 1s;
    if (waitIndex < 20)
        return 3s;
    return 5s;
}

// The backend has taken the stop in: it is cancelling, ended, or noted the request.
bool snapshotAcknowledgesStop(const TurnStateSnapshot &snapshot)
{
    const QString &status = snapshot.status;
    return status == QLatin1String("cancelling") || isTerminalTurnStatus(status) || snapshot.cancelRequestedAt;
}

void recordStopLine(StreamingSession &session, QAObservationLog::Source source, const QString &text)
{
    if (session.qaLog)
        session.qaLog->record(source, text);
}

void noteStopAcknowledged(StreamingSession &session)
{
    session.cancelAcknowledged = true;
    session.notify(StreamingSession::Field::stop);
}

} // namespace

// The manager and the cancels are kept by reference, so both must outlive the stopper.
TurnStopper::TurnStopper(ChatStreamingManager &manager, StreamingShared shared, TurnCancels &cancels)
    : m_manager(manager)
    , m_shared(shared)
    , m_cancels(cancels)
{
}

void TurnStopper::stopTurnIfSending(const QString &threadId)
{
    const SessionPtr session = m_shared.registry.session(threadId);
    if (session && session->isSending)
        stopTurn(threadId);
}

void TurnStopper::stopTurn(const QString &threadId)
{
    const SessionPtr session = m_shared.registry.session(threadId);
    if (!session)
        return;
    recordStopLine(*session, QAObservationLog::Source::localAction,
        QStringLiteral("Stop, turn ") + session->turnId().value_or(QStringLiteral("not yet known")));

    // A delayed load of the final message has nothing to wait for any more.
    if (session->terminalReconciliationTask)
        session->terminalReconciliationTask->cancel();
    // The task, its generation and its turn id describe one delayed load and are cleared together,
    // so that none of them is left pointing at the cancelled one.
    session->terminalReconciliationTask.reset();
    session->terminalReconciliationGeneration.reset();
    session->terminalReconciliationTurnId.reset();

    {
        // The notices are raised before the fields change, so the hold has to span all the writes
        // in this block.
        const StreamingSession::NoticeHold hold = session->holdNotices();
        session->notify(StreamingSession::Field::stop);
        session->notify(StreamingSession::Field::turn);
        // Only the first stop records the time, the steps and the running tools. Stopping again
        // while a stop is requested keeps those values and the acknowledgement already received.
        if (!session->cancelRequested) {
            const TurnRendererState &renderer = session->turnSessionStore().rendererState();
            session->cancelAcknowledged = false;
            session->stopRequestedAt = m_shared.clock.now();
            session->stepsAtStop = renderer.trace;
            session->toolsInProgressAtStop = renderer.toolsInProgress;
        }
        session->stopUnconfirmed = false;
        session->cancelRequested = true;
        session->setError(std::nullopt);
        session->isSending = true;
    }

    // Without a turn id the stop waits for the start request to bring one.
    const std::optional<QString> turnId = session->turnId();
    // A stop the backend has already acknowledged is only polled again; the cancel request is not
    // sent a second time.
    if (turnId && !turnId->isEmpty())
        observeCancellation(session, *turnId, !session->cancelAcknowledged);
}

void TurnStopper::observeCancellation(const SessionPtr &session, const QString &turnId, bool sendCancel)
{
    // The session may have moved to another turn, or the stop may have been withdrawn, before this
    // call.
    if (!session || session->turnId() != turnId || !session->cancelRequested)
        return;
    // A running observation is joined as it is, and this call's sendCancel is dropped. A cancelled
    // one is replaced by a new observation.
    if (const std::optional<TaskHandle> running = m_confirmations.task(turnId); running && !running->isCancelled()) {
        session->cancellationObservationTask = *running;
        return;
    }

    // Tells this observation from a later one of the same turn, so that its clean-up and its last
    // check act only on what is still its own.
    const QUuid generation = QUuid::createUuid();
    // The manager makes this stopper, so the raw self may be used only while the manager pointer
    // is set. That is why it is tested before the call and again after the await.
    const TaskHandle task =
        m_shared.tasks.startLater([manager = QPointer<ChatStreamingManager>(&m_manager), self = this, session, turnId,
                                      sendCancel, generation](CancellationToken token) -> QCoro::Task<void> {
            if (!manager)
                co_return;
            co_await self->confirmCancellation(session, turnId, sendCancel, generation, token);
            if (!manager)
                co_return;
            // A newer observation of the turn keeps its entries.
            self->m_confirmations.end(turnId, generation);
            // The session has one slot for its observation, which may by now hold that of another
            // turn; it is cleared only if it is still this one.
            if (session->cancellationObservationGeneration == generation) {
                session->cancellationObservationTask.reset();
                session->cancellationObservationGeneration.reset();
            }
        });
    session->cancellationObservationGeneration = generation;
    m_confirmations.begin(turnId, generation, task);
    session->cancellationObservationTask = task;
}

// Works in two phases: it sends the cancel request if asked to and applies the answer, then polls
// the turn's state until the turn ends, the task is cancelled or the last check has passed. The
// parameters are taken by value because they must live across the awaits.
QCoro::Task<void> TurnStopper::confirmCancellation(SessionPtr session, QString turnId, bool sendCancel,
    QUuid generation, CancellationToken token)
{
    const QPointer<ChatStreamingManager> self(&m_manager);
    const bool acknowledgedAtStart = session->cancelAcknowledged;
    // Carried from check to check: an acknowledgement seen at check 3 still counts at check 31,
    // even if the loads in between fail.
    bool acknowledgedSoFar = acknowledgedAtStart;

    if (sendCancel) {
        std::optional<TurnStateSnapshot> response;
        bool cancelled = false;
        try {
            // Only Cancelled ends the observation here. Any other failure leaves response empty,
            // and the polls below still find out how the turn stands.
            response = co_await m_cancels.cancelTurn(turnId);
        } catch (const Cancelled &) {
            cancelled = true;
        } catch (...) {
        }
        // The manager, and this object with it, may have gone during the await, so this test comes
        // before any member is used.
        if (cancelled || !self || token.isCancelled())
            co_return;
        if (response) {
            recordStopLine(*session, QAObservationLog::Source::requestReturned,
                QStringLiteral("Stop request for turn %1, response status %2").arg(turnId, response->status));
            // An answer to the cancel request counts as an acknowledgement whatever its status,
            // whereas a polled snapshot has to pass snapshotAcknowledgesStop.
            noteStopAcknowledged(*session);
            const bool ended = co_await applyStopSnapshot(*response, session, turnId, false, token);
            if (ended || !self || token.isCancelled())
                co_return;
            acknowledgedSoFar = true;
        } else {
            recordStopLine(*session, QAObservationLog::Source::requestReturned,
                QStringLiteral("Stop request for turn %1 failed").arg(turnId));
            session->setError(QStringLiteral("Stop request was not confirmed. Checking the turn status…"));
        }
    }

    // The first check runs without a wait, so 31 checks have 30 waits between them.
    for (int check = 1;; ++check) {
        if (token.isCancelled())
            co_return;

        // The live stream may have seen the end already.
        if (const std::optional<TurnSessionStore::TerminalState> terminal =
                session->turnSessionStore().terminalState()) {
            switch (terminal->kind) {
            // cancelRequested stays set here, as it does when applyStopSnapshot applies a
            // cancelled snapshot.
            case TurnSessionStore::TerminalState::Kind::cancelled:
                m_shared.records.cancelledTurnsPendingLocalSuppression.insert(session->threadId,
                    CancelledTurnSuppression{terminal->turnId, session->logicalAgentRunId});
                session->isSending = false;
                session->notify(StreamingSession::Field::turn);
                session->noteTerminalRendered(cancelledStopStatus);
                co_return;
            case TurnSessionStore::TerminalState::Kind::failed:
                session->failLocally(session->threadId, terminal->turnId,
                    terminal->reason.value_or(stopFailureFallback));
                co_return;
            case TurnSessionStore::TerminalState::Kind::completed: {
                {
                    // The turn completed in spite of the stop, so the request is dropped.
                    const StreamingSession::NoticeHold hold = session->holdNotices();
                    session->notify(StreamingSession::Field::stop);
                    session->cancelRequested = false;
                    // The stream already delivered the reply: nothing else will
                    // end the send, and the thread's queue waits for it.
                    if (session->completedMessage()) {
                        session->isSending = false;
                        session->notify(StreamingSession::Field::turn);
                    }
                }
                // The reply has not arrived by stream and is loaded instead. The hold ended with
                // the block above, so notices are not held back for the length of the load.
                if (!session->completedMessage())
                    co_await m_manager.loadFinalMessage(session, token);
                co_return;
            }
            }
        }

        // Taken before the load so that the last check can tell whether the session got another
        // stream or turn id while the load was under way.
        const std::optional<TaskHandle> streamingTaskBefore = session->streamingTask;
        const std::optional<QString> turnIdBefore = session->turnId();
        // A copy in this coroutine's own frame: the loader stays alive through the await even if
        // the manager goes meanwhile.
        const auto loadTurnState = m_shared.loadTurnState;
        std::optional<TurnStateSnapshot> snapshot;
        bool cancelled = false;
        try {
            // A load that fails for a reason other than Cancelled leaves snapshot empty. The check
            // still counts, and the next one follows after the usual wait.
            snapshot = co_await loadTurnState(turnId);
        } catch (const Cancelled &) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled || !self || token.isCancelled())
            co_return;

        bool acknowledgedNow = acknowledgedSoFar;
        if (snapshot) {
            const bool lastCheck = check == lastStopCheck;
            // Only the last check may cut the stream short: it must still be this stop's.
            if (lastCheck
                && (m_shared.registry.session(session->threadId) != session || session->turnId() != turnIdBefore
                    || session->streamingTask != streamingTaskBefore || !session->cancelRequested
                    || session->cancellationObservationGeneration != generation
                    || m_confirmations.generation(turnId) != generation))
                co_return;
            if (snapshotAcknowledgesStop(*snapshot)) {
                noteStopAcknowledged(*session);
                acknowledgedNow = true;
            }
            const bool ended = co_await applyStopSnapshot(*snapshot, session, turnId, lastCheck, token);
            if (ended || !self || token.isCancelled())
                co_return;
        }

        // Reached when the last check did not end the turn, also when its load failed.
        if (check == lastStopCheck) {
            const StreamingSession::NoticeHold hold = session->holdNotices();
            session->notify(StreamingSession::Field::stop);
            // Without any sign that the backend took the stop, it is withdrawn.
            if (!acknowledgedNow) {
                // With both flags down, the next stopTurn counts as a first stop: it records the
                // time and steps anew and sends the request again. After an acknowledged stop both
                // stay set, and stopping again only polls.
                session->cancelRequested = false;
                session->cancelAcknowledged = false;
            }
            session->stopUnconfirmed = true;
            // Takes down the message that the turn status is being checked, as no check follows.
            session->setError(std::nullopt);
            recordStopLine(*session, QAObservationLog::Source::clientRendered,
                QStringLiteral("stop unconfirmed, acknowledged ")
                    + (acknowledgedNow ? QStringLiteral("true") : QStringLiteral("false")));
            co_return;
        }

        const Settled<void> slept =
            co_await guarded(self, settled(m_shared.clock.sleep(waitAfterStopCheck(check), token)));
        // Going on after a failed sleep would run the next check without its wait.
        if (slept.failure || token.isCancelled())
            co_return;
        acknowledgedSoFar = acknowledgedNow;
    }
}

// Returns true only when the snapshot ended the turn here. On false the caller goes on polling or,
// after the last check, marks the stop unconfirmed.
QCoro::Task<bool> TurnStopper::applyStopSnapshot(TurnStateSnapshot snapshot, SessionPtr session, QString turnId,
    bool mayStopStream, CancellationToken token)
{
    if (snapshot.threadId != session->threadId || !session->adoptContinuation(snapshot, turnId))
        co_return false;

    if (!isTerminalTurnStatus(snapshot.status)) {
        // The turn is still running, so it goes on counting as sending. This also clears the error
        // that a failed stop request left on the session.
        if (session->applyTurnState(snapshot)) {
            const StreamingSession::NoticeHold hold = session->holdNotices();
            session->isSending = true;
            session->notify(StreamingSession::Field::turn);
            session->setError(std::nullopt);
        }
        co_return false;
    }

    const QDateTime now = m_shared.clock.now();
    if (session->streamingTask && !session->streamingTask->isCancelled()) {
        // The live stream ends the turn itself unless this is the last check.
        if (!mayStopStream)
            co_return false;
        // The snapshot is tried on a copy of the store first. Otherwise the stream could be
        // cancelled for a snapshot that the session then does not take, leaving the turn with
        // neither.
        TurnSessionStore probe = session->turnSessionStore();
        if (!probe.applyTerminalSnapshot(snapshot, true, now))
            co_return false;
        session->streamingTask->cancel();
        session->streamingTask.reset();
    }
    // A terminal state the session already holds is accepted too, so that the sending flag and the
    // records below are still brought up to date.
    if (!session->applyTerminalState(snapshot) && !session->matchesTerminalState(snapshot))
        co_return false;

    const bool cancelled = snapshot.status == cancelledStopStatus;
    {
        const StreamingSession::NoticeHold hold = session->holdNotices();
        session->isSending = false;
        session->notify(StreamingSession::Field::turn);
        session->setError(std::nullopt);
        // A stop that ended the turn stays requested: its stop line needs it.
        if (!cancelled) {
            session->cancelRequested = false;
            session->notify(StreamingSession::Field::stop);
        }
    }
    if (cancelled) {
        m_shared.records.cancelledTurnsPendingLocalSuppression.insert(session->threadId,
            CancelledTurnSuppression{snapshot.turnId, session->logicalAgentRunId});
        session->noteTerminalRendered(cancelledStopStatus);
        co_return true;
    }
    if (snapshot.status == QLatin1String("completed")) {
        co_await m_manager.loadFinalMessage(session, token);
        co_return true;
    }
    // Any terminal status other than cancelled and completed is handled as a failure.
    const std::optional<QString> failure = turnFailureMessage(snapshot.state.errorCode, std::nullopt, now);
    session->failLocally(session->threadId, snapshot.turnId, failure.value_or(stopFailureFallback));
    co_return true;
}

void TurnStopper::stopThreadStateUpdateIfQueued(const QString &threadId)
{
    const SessionPtr session = m_shared.registry.session(threadId);
    if (!session || !session->isUpdatingThreadState() || session->stoppedThreadStateUpdate
        || m_shared.records.queuedMessages().value(threadId).isEmpty() || !session->turnId())
        return;

    // Set before the task starts, so that a second call made in between does not start another
    // one.
    session->stoppedThreadStateUpdate = true;
    m_shared.tasks.startLater([manager = QPointer<ChatStreamingManager>(&m_manager), self = this, threadId, session,
                                  turnId = *session->turnId()](CancellationToken) -> QCoro::Task<void> {
        // The task runs later than the checks above, so they are repeated: the update may have
        // finished, the queue emptied or the session been replaced.
        if (!manager || manager->session(threadId) != session || session->turnId() != turnId
            || !session->isUpdatingThreadState() || manager->records().queuedMessages().value(threadId).isEmpty()) {
            // Not sent: a later queued message may try again.
            session->stoppedThreadStateUpdate = false;
            co_return;
        }
        // Sent at most once per session, whatever the answer.
        try {
            co_await self->m_cancels.cancelTurn(turnId);
        } catch (...) {
        }
    });
}

} // namespace quorell
