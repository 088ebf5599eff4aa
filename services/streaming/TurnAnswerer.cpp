// The user's answers to a turn's waits: approving or denying an approval,
// answering a question and resuming a paused turn, and what the thread's
// session shows while an answer is on its way and after it.
#include "services/streaming/TurnAnswerer.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/error/Error.h"
#include "models/timeline/ApprovalDisplayState.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnBackend.h"
#include "services/streaming/TurnPresence.h"

#include <utility>

namespace quorell {

namespace {

// Shown for each failure other than an expired key, whose own sentence takes its place.
const QString unresolvedApprovalText = QStringLiteral("Approval could not be resolved. Refresh and try again.");

// The sentence of a refusal because the run's encryption key expired (it
// says whether the key can be renewed); none for any other failure.
std::optional<QString> answerKeyExpiryText(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) -> std::optional<QString> {
            // The cast gives null for an error that is not an APIError, so such a failure counts
            // as having no key expiry text.
            const auto *apiError = dynamic_cast<const APIError *>(&e);
            if (!apiError || !apiError->caseAs<apierror::RunKeyExpired>())
                return std::nullopt;
            return apiError->message();
        },
        std::optional<QString>());
}

void recordApprovalAnswerLine(StreamingSession &session, QAObservationLog::Source source, const QString &text)
{
    // A session may have no log, and then the line is dropped.
    if (session.qaLog)
        session.qaLog->record(source, text);
}

// The renderer's request, when the action answers it and the card offers the
// action now.
std::optional<HermesApprovalRequest> answerableApproval(const StreamingSession &session,
    const ApprovalCardAction &action)
{
    // Two statuses have to agree: the renderer's own is checked here, and the session's effective
    // one decides further down which actions the card offers.
    const TurnRendererState &renderer = session.turnSessionStore().rendererState();
    if (approvalDisplayState(renderer.status, renderer.isTerminal, renderer.failureReason)
        != ApprovalDisplayState::pending)
        return std::nullopt;
    const std::optional<HermesApprovalRequest> &request = renderer.approvalRequest;
    if (!request || !request->evidenceVersion)
        return std::nullopt;
    const qint64 version = *request->evidenceVersion;
    // The action must name the version now asked for, and that version must not be consumed yet.
    // With version 3 asked, an action expecting 3 passes while the consumed version is 2; it is
    // turned down once 3 is consumed, and an action expecting 2 is turned down as made for an
    // earlier request.
    if (version != action.expectedVersion || version < 1 || session.waits().consumedVersion() >= version)
        return std::nullopt;
    const ApprovalCardViewModel card = ApprovalCardViewModel::make(*request, action.turnId,
        approvalDisplayState(session.effectiveStatus(), renderer.isTerminal, renderer.failureReason));
    // Building the card afresh tests the action against what is offered at this moment, not
    // against the card the user tapped.
    if (!card.availableActions.contains(action))
        return std::nullopt;
    return request;
}

} // namespace

TurnAnswerer::TurnAnswerer(ChatStreamingManager &manager, StreamingShared shared, TurnAnswers &answers,
    TurnPresence &presence)
    : m_manager(manager)
    , m_shared(shared)
    , m_answers(answers)
    , m_presence(presence)
{
}

// Works in two steps. The checks, the session's change to answering and the stop of its stream
// happen before this returns; the request itself runs in a task that finishes the returned
// outcome. An empty result means that no request is sent.
std::optional<SharedCompletion<ApprovalAnswerOutcome>> TurnAnswerer::answerApproval(const QString &threadId,
    const ApprovalCardAction &action)
{
    const SessionPtr session = m_manager.session(threadId);
    if (!session || session->cancelRequested || session->turnStatus == QLatin1String("submitting")
        || session->turnId() != action.turnId)
        return std::nullopt;

    // Answering in the app settles a refusal held for this turn, even when the answer is not taken.
    if (const auto held = m_shared.records.refusedApprovalsAwaitingTurn().constFind(threadId);
        held != m_shared.records.refusedApprovalsAwaitingTurn().cend() && held->turnId == action.turnId) {
        QMap<QString, HeldApprovalRefusal> refusals = m_shared.records.refusedApprovalsAwaitingTurn();
        refusals.remove(threadId);
        m_shared.records.setRefusedApprovalsAwaitingTurn(std::move(refusals));
    }

    const std::optional<HermesApprovalRequest> request = answerableApproval(*session, action);
    if (!request)
        return std::nullopt;
    recordApprovalAnswerLine(*session, QAObservationLog::Source::localAction,
        QStringLiteral("Approval %1, approval %2").arg(action.choice, request->id));
    // Marked before the task is started, so the session already shows the answer on its way when
    // the caller gets the outcome.
    session->waits().beginAnsweringApproval(*request);
    // The event stream rests while the answer is in flight.
    if (session->streamingTask) {
        session->streamingTask->cancel();
        // With the handle gone, a handle found after a failure can only belong to a stream started
        // in the meantime; handleApprovalAnswerFailure relies on this.
        session->streamingTask.reset();
    }

    SharedCompletion<ApprovalAnswerOutcome> outcome;
    // Not one of the manager's tasks: whoever waits for the outcome gets one
    // even when the manager goes meanwhile.
    startTaskLater([manager = QPointer<ChatStreamingManager>(&m_manager), self = this, action, session, threadId,
                       outcome](CancellationToken) mutable -> QCoro::Task<void> {
        // If the manager has gone before the task runs, nothing is sent, and self, which belongs
        // to the manager, is not touched.
        if (!manager) {
            outcome.finish(ApprovalAnswerOutcome::discarded);
            co_return;
        }
        std::exception_ptr failure;
        try {
            co_await self->m_answers.resolveApproval(action);
        } catch (...) {
            failure = std::current_exception();
        }
        const QString choice = action.choice;
        if (!failure) {
            recordApprovalAnswerLine(*session, QAObservationLog::Source::requestReturned,
                QStringLiteral("Approval %1 request succeeded").arg(choice));
            // Restarts the stream that was stopped for the answer. Without a manager there is
            // nothing to restart, yet the outcome is still accepted, because the request itself
            // succeeded.
            if (manager)
                manager->rehydrator().resumeWatchingTurn(threadId);
            outcome.finish(ApprovalAnswerOutcome::accepted);
            co_return;
        }
        // The manager is checked again because it may have gone during the request. This branch
        // logs the failure by itself, as handleApprovalAnswerFailure, which otherwise does so,
        // can't be called then.
        if (!manager) {
            recordApprovalAnswerLine(*session, QAObservationLog::Source::requestReturned,
                QStringLiteral("Approval %1 request failed").arg(choice));
            outcome.finish(ApprovalAnswerOutcome::discarded);
            co_return;
        }
        outcome.finish(self->handleApprovalAnswerFailure(session, action, failure, threadId));
    });
    return outcome;
}

// Returns failedRecorded only when the session is still the thread's own and its waits took the
// failure; otherwise the outcome is discarded.
ApprovalAnswerOutcome TurnAnswerer::handleApprovalAnswerFailure(const SessionPtr &session,
    const ApprovalCardAction &action, const std::exception_ptr &error, const QString &threadId)
{
    recordApprovalAnswerLine(*session, QAObservationLog::Source::requestReturned,
        QStringLiteral("Approval %1 request failed").arg(action.choice));
    const std::optional<QString> keyText = answerKeyExpiryText(error);
    // Another session may have taken over the thread during the request. The failure then concerns
    // nothing the thread shows, so neither its waits nor its stream are changed.
    if (m_manager.session(threadId) != session)
        return ApprovalAnswerOutcome::discarded;

    if (!session->waits().markApprovalFailed(action, keyText.value_or(unresolvedApprovalText), keyText.has_value())) {
        // The stream was stopped for this answer: unless something watches the
        // turn again already, or it has ended, it would stay stopped.
        const bool watched = session->streamingTask && !session->streamingTask->isFinished();
        if (!watched && !session->turnSessionStore().terminalState())
            m_manager.rehydrator().resumeWatchingTurn(threadId);
        return ApprovalAnswerOutcome::discarded;
    }

    // Only the key expiry sentence is read out here; the general text is just put in the session.
    if (keyText)
        m_presence.announce(*keyText);
    m_manager.rehydrator().resumeWatchingTurn(threadId);
    // An earlier read is left to run: the serial voids its result.
    const qint64 serial = session->approvalFailureSerial;
    // The read runs on its own, and the outcome is returned without waiting for it. It holds the
    // session weakly, since a strong pointer would let a slow read keep a replaced session alive.
    session->approvalRestoreRead = m_shared.tasks.startLater(
        [manager = QPointer<ChatStreamingManager>(&m_manager), load = m_shared.loadTurnState, action, threadId,
            weak = WeakSession(session), serial](CancellationToken token) -> QCoro::Task<void> {
            TurnStateSnapshot snapshot;
            try {
                snapshot = co_await load(action.turnId);
            } catch (...) {
                // A failed read changes nothing: the failure stays as it was marked.
                co_return;
            }
            const SessionPtr current = weak.lock();
            // Checked after the wait, because the task, the manager or the thread's session may
            // each have changed while the state was loading.
            if (token.isCancelled() || !manager || !current || manager->session(threadId) != current)
                co_return;
            current->waits().restoreApprovalAfterFailure(snapshot, serial);
        });
    return ApprovalAnswerOutcome::failedRecorded;
}

void TurnAnswerer::answerQuestion(const QString &threadId, const QString &answer)
{
    const SessionPtr session = m_manager.session(threadId);
    if (!session || !session->turnId())
        return;
    const QString turnId = *session->turnId();
    std::optional<QString> question;
    std::optional<QUuid> floorId;
    {
        // The hold covers this block only, so it ends before the request task is started.
        const StreamingSession::NoticeHold hold = session->holdNotices();
        session->answeringApprovalEvidenceVersion.reset();
        session->turnStatus = QStringLiteral("resuming");
        session->notify(StreamingSession::Field::waits);
        session->notify(StreamingSession::Field::turn);
        // Read before the answer begins, so that the wording is at hand if an expired key makes it
        // necessary to put the question back.
        question = session->clarificationQuestion();
        // The id ties the later result to this answer: delivered, restored or dropped, each call
        // hands it back to the waits.
        floorId = session->waits().beginAnsweringQuestion();
        session->approvalRequest.reset();
    }

    m_shared.tasks.startLater([manager = QPointer<ChatStreamingManager>(&m_manager), self = this,
                                  weak = WeakSession(session), threadId, turnId, answer, question,
                                  floorId](CancellationToken token) -> QCoro::Task<void> {
        std::optional<TurnStateSnapshot> reply;
        std::exception_ptr failure;
        try {
            reply = co_await self->m_answers.answerTurn(turnId, answer);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancelled answer counts as neither delivered nor failed, so the session is left as it
        // stands.
        if (token.isCancelled() || !manager || isCancellationError(failure))
            co_return;
        const SessionPtr current = weak.lock();
        const bool isCurrent = current && manager->session(threadId) == current;
        if (reply) {
            // Only the session that gave the answer is marked, but the thread's turn is watched
            // again even if another session has replaced it.
            if (isCurrent)
                current->waits().markQuestionAnswerDelivered(floorId, reply->version, reply->turnId,
                    reply->state.clarificationQuestion);
            manager->rehydrator().resumeWatchingTurn(threadId);
            co_return;
        }
        if (!isCurrent)
            co_return;
        // Only a key that expired puts the question back; any other failure
        // only lifts the floor, so that the stream can show it again.
        const std::optional<QString> keyText = answerKeyExpiryText(failure);
        // Without a kept question there is nothing to put back, so an expired key then takes the
        // same path as other failures.
        if (keyText && question) {
            // Announced only if the waits did restore the question.
            if (current->waits().restoreQuestionAfterFailedAnswer(floorId, turnId, *question, answer, *keyText))
                self->m_presence.announce(*keyText);
            co_return;
        }
        current->waits().dropAnsweredQuestionFloor(floorId);
    });
}

void TurnAnswerer::resumePausedTurn(const QString &threadId)
{
    const SessionPtr session = m_manager.session(threadId);
    if (!session || !session->turnId())
        return;
    const QString turnId = *session->turnId();
    {
        const StreamingSession::NoticeHold hold = session->holdNotices();
        session->answeringApprovalEvidenceVersion.reset();
        session->turnStatus = QStringLiteral("resuming");
        session->notify(StreamingSession::Field::waits);
        session->notify(StreamingSession::Field::turn);
        // Unlike in answerQuestion, no copy is kept: a failed resume is only logged, and the
        // question is not put back.
        session->setClarificationQuestion(std::nullopt);
        session->approvalRequest.reset();
    }

    // Captures just the backend part and the turn id, as the task touches no session. The snapshot
    // in the reply is not used.
    m_shared.tasks.startLater([&answers = m_answers, turnId](CancellationToken) -> QCoro::Task<void> {
        try {
            co_await answers.resumeTurn(turnId);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!isCancellationError(failure))
                qCInfo(lcStreaming).noquote()
                    << QStringLiteral("⚠️ resumeTurn(%1) failed: %2").arg(turnId, errorMessage(failure));
        }
    });
}

} // namespace quorell
