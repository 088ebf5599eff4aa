// Sending a message: the thread's new session at once, then a task that
// starts the turn on the backend and watches it, and every way that start
// can end early.
#include "services/streaming/ThreadTurnSender.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/UUID.h"
#include "base/time/Clock.h"
#include "models/turn/TurnFailureText.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/diagnostics/QAObservationLog.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/TurnBackend.h"
#include "services/streaming/TurnQueueHandoff.h"
#include "services/streaming/TurnStartContext.h"
#include "services/streaming/TurnStartInputs.h"
#include "services/streaming/TurnStopper.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

using QASource = QAObservationLog::Source;

void recordSendStep(StreamingSession &session, QASource source, const QString &text)
{
    // A session may have no log, and its steps then go unrecorded.
    if (session.qaLog)
        session.qaLog->record(source, text);
}

// The backend refused the start because a turn already runs on the thread.
bool isThreadRunActive(const std::exception_ptr &error)
{
    // An exception_ptr can be examined only by rethrowing it, so error must not be null. Anything
    // but an APIError ends in the catch-all and counts as false.
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        const auto *http = apiError.caseAs<apierror::HTTPError>();
        // Status and message must both match: a 409 with another message is an ordinary failed
        // start, which is not queued again.
        return http && http->statusCode == 409 && http->message == QLatin1String("thread_run_active");
    } catch (...) {
    }
    return false;
}

} // namespace

ThreadTurnSender::ThreadTurnSender(ChatStreamingManager &manager, StreamingShared shared, TurnStarts &starts,
    TurnQueueHandoff &queue, TurnStartContext &startContext, const BackendUser &backendUser)
    : m_manager(manager)
    , m_shared(shared)
    , m_starts(starts)
    , m_queue(queue)
    , m_startContext(startContext)
    , m_backendUser(backendUser)
{
}

ThreadTurnSender::SessionPtr ThreadTurnSender::storeSendingSession(const TurnSend &send)
{
    // Both refusals come before anything is created or stored, so a null result leaves the
    // thread's session as it was.
    if (!m_manager.canStartAgentTurn())
        return nullptr;
    const SessionPtr previous = m_shared.registry.session(send.threadId);
    if (previous && previous->isSending)
        return nullptr;

    // A queued message's own key wins over the id given with the send, and a fresh key is made
    // only when there is neither. The key becomes the session's idempotencyKey, which both start
    // attempts send.
    const QString clientMessageId = send.queuedMessage
        ? send.queuedMessage->idempotencyKey
        : send.clientMessageId.value_or(StreamingSession::newIdempotencyKey());
    const PendingUserMessage pending{
        .id = text::newUuid(text::LetterCase::upper),
        .threadId = send.threadId,
        .content = send.content,
        .clientMessageId = clientMessageId,
        .fileAttachmentIds = send.fileAttachmentIds,
        .parentMessageId = send.parentMessageId,
        .authorId = m_backendUser.id(),
        .createdAt = m_shared.clock.now(),
    };
    auto created = std::make_shared<StreamingSession>(m_shared.session, send.threadId, send.roleId, send.roles,
        pending.toMessage(), clientMessageId, QUuid::createUuid(), m_shared.analytics, send.analyticsAttemptID);
    // Kept on the session until the start is settled, so that a start refused for a running turn
    // can put this very message back in the queue.
    created->queuedStart = send.queuedMessage;
    created->sawWholeRun = true;
    recordSendStep(*created, QASource::localAction, QStringLiteral("Send"));
    if (const OptionalRef<Journeys> journeys = m_shared.session.journeys) {
        created->sendIntervals = journeys->beginSend();
        // The replaced session's intervals are closed here, while previous still holds it.
        if (previous)
            journeys->closeSession(previous->sendIntervals);
    }
    // Stored only once its fields are filled in, so a reader of the registry does not meet a
    // half-prepared session.
    m_shared.registry.storeSession(created);
    return created;
}

ThreadTurnSender::SessionPtr ThreadTurnSender::sendMessage(const TurnSend &send)
{
    const SessionPtr created = storeSendingSession(send);
    if (!created)
        return nullptr;
    // The task captures the session weakly and the manager through a QPointer, so neither is kept
    // alive by a task that has yet to run.
    created->startStreamingTask([manager = QPointer(&m_manager), session = WeakSession(created),
                                    send](CancellationToken token) -> QCoro::Task<void> {
        if (manager)
            co_await manager->sender().startAndWatchTurn(session, send, token);
    });
    return created;
}

QCoro::Task<void> ThreadTurnSender::startAndWatchTurn(WeakSession weakSession, TurnSend send, CancellationToken token)
{
    // From here on the coroutine holds the session strongly, across the start request and the
    // watching.
    const SessionPtr session = weakSession.lock();
    if (!session)
        co_return;

    // Refers to the coroutine's own copy of send, so it stays valid across the awaits below.
    const QString &threadId = send.threadId;
    const QString clientMessageId = session->idempotencyKey;
    const QUuid traceId = session->traceId;
    // Taken once before the loop, so that the retry carries the same stamp as the first attempt.
    const DraftsAPI::SentStamp sentStamp = sentStampOnce(threadId, clientMessageId);

    // One immediate retry with the same ids; a cancellation is never retried.
    std::optional<StartTurnResponse> response;
    std::exception_ptr failure;
    // At most two requests: a failure at attempt 0 leads straight to attempt 1, and a response at
    // attempt 0 ends the loop. After two failures, failure holds the second one.
    for (int attempt = 0; attempt < 2 && !response; ++attempt) {
        Settled<StartTurnResponse> started =
            co_await guarded(&m_manager, settled(m_starts.startTurn(send, clientMessageId, traceId, sentStamp)));
        response = std::move(started.value);
        if (started.failure)
            failure = started.failure;
        // Cancellation counts only while there is no response. If the turn was started although
        // the token is cancelled, its id is still needed below to send the stop.
        if (!response && (isCancellationError(failure) || token.isCancelled())) {
            noteStartCancelled(*session);
            co_return;
        }
    }

    if (!response) {
        // Asked before queuedStart is cleared further down, because the message to requeue is read
        // from there. This way out skips failStart, so the session gets no start error from here.
        if (const std::optional<QueuedMessage> refused = refusedQueuedStart(failure, *session)) {
            recordSendStep(*session, QASource::requestReturned,
                QStringLiteral("Start request refused: a turn runs on the thread"));
            if (const OptionalRef<Journeys> journeys = m_shared.session.journeys)
                journeys->endSend(session->sendIntervals, QStringLiteral("start failed"));
            co_await m_queue.requeueRefusedStart(*refused, session, threadId);
            co_return;
        }
        qCInfo(lcStreaming).noquote() << QStringLiteral("⚠️ Failed to start turn for thread ") + threadId
                + QStringLiteral(": ") + errorMessage(failure);
        // An ordinary failure does not put the message back in the queue; the session ends with an
        // error instead.
        session->queuedStart.reset();
        if (session->analyticsAttemptID)
            m_shared.analytics.finishTurnAttempt(*session->analyticsAttemptID, TurnAttemptOutcome::notAccepted,
                analyticsFailureCategory(failure));
        recordSendStep(*session, QASource::requestReturned, QStringLiteral("Start request failed"));
        if (const OptionalRef<Journeys> journeys = m_shared.session.journeys)
            journeys->endSend(session->sendIntervals, QStringLiteral("start failed"));
        failStart(session, threadId);
        co_return;
    }

    const QString turnId = response->turnId;
    recordSendStep(*session, QASource::requestReturned, QStringLiteral("Start request returned turn ") + turnId);
    if (const OptionalRef<Journeys> journeys = m_shared.session.journeys)
        journeys->endAccept(session->sendIntervals);
    // The backend has accepted the message, so it must no longer count as one that could be queued
    // again.
    session->queuedStart.reset();
    session->adoptTurnId(turnId);
    if (response->threadUnarchived == true) {
        // Runs as a task of its own, so the refresh does not delay the stop or the watching of the
        // turn.
        m_shared.tasks.startLater([manager = QPointer(&m_manager), threadId](CancellationToken) -> QCoro::Task<void> {
            if (manager)
                co_await manager->refreshAfterThreadUnarchived(threadId);
        });
    }

    // A stop pressed while the start was in flight is sent now; the turn is
    // still watched so that its end arrives.
    if (session->cancelRequested)
        m_manager.stopper().observeCancellation(session, turnId, !session->cancelAcknowledged);
    else if (token.isCancelled())
        co_return;

    // With a hook set, this task does not watch the turn: it schedules the reconciliation, passes
    // on the two ids and ends.
    if (const ChatStreamingManager::ObserveTurn observe = m_shared.turnObservationTargetHook) {
        m_manager.scheduleTerminalReconciliation(session, turnId);
        observe(threadId, turnId);
        co_return;
    }
    co_await m_manager.watchStartedTurn(session, threadId, turnId, token);
}

void ThreadTurnSender::failStart(const SessionPtr &session, const QString &threadId)
{
    {
        // The hold covers the end of sending and the error together, and is released at the
        // closing brace, before the queue moves on.
        const StreamingSession::NoticeHold hold = session->holdNotices();
        session->isSending = false;
        session->notify(StreamingSession::Field::turn);
        session->setError(turnFailureDisplayText(QStringLiteral("Failed to start the agent. Please try again.")));
    }
    // Continues the queue only for the thread's current session; one replaced meanwhile must not
    // start the next message. isSending has to be false by now, since storeSendingSession refuses
    // a thread whose session still sends.
    if (m_shared.registry.session(threadId) == session)
        m_queue.continueQueueAfterTurn(session, threadId);
}

// Ends the start quietly: it sets no error, leaves isSending alone and does not continue the
// queue.
void ThreadTurnSender::noteStartCancelled(StreamingSession &session)
{
    session.queuedStart.reset();
    if (const OptionalRef<Journeys> journeys = m_shared.session.journeys)
        journeys->endSend(session.sendIntervals, QStringLiteral("start cancelled"));
    // The attempt is closed as cancelled only when a stop was requested on the session, not when
    // just the task's token was cancelled.
    if (session.cancelRequested && session.analyticsAttemptID)
        m_shared.analytics.finishTurnAttempt(*session.analyticsAttemptID, TurnAttemptOutcome::cancelled, std::nullopt);
}

std::optional<QueuedMessage> ThreadTurnSender::refusedQueuedStart(const std::exception_ptr &error,
    StreamingSession &session)
{
    // Both conditions are needed: a message sent directly has no queued form to return to, and
    // fails like any other start even when a turn is running.
    if (!session.queuedStart || !isThreadRunActive(error))
        return std::nullopt;
    return session.queuedStart;
}

DraftsAPI::SentStamp ThreadTurnSender::sentStampOnce(const QString &threadId, const QString &clientMessageId)
{
    const auto taken = m_sentStamps.constFind(threadId);
    // Only the latest id of each thread is remembered. For m1, m1, m2 the stamp is taken, reused,
    // then taken anew and put in place of m1's.
    if (taken != m_sentStamps.cend() && taken->first == clientMessageId)
        return taken->second;
    DraftsAPI::SentStamp stamp = m_startContext.takeSentStamp(threadId);
    m_sentStamps.insert(threadId, {clientMessageId, stamp});
    return stamp;
}

} // namespace quorell
