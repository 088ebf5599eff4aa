/*
 * Starts a turn that steers a running one, using the same session setup as an ordinary send but a
 * start path of its own. The session is stored at once; its task then waits for the thread's
 * saves, gathers the local skills context and sends a single request, without retry or requeueing.
 * During those waits the task holds the session weakly and afterwards checks that both session and
 * manager still exist. A started turn is adopted and watched, a failure shows an error and lets
 * the queue go on, and a cancellation only closes the timing.
 */
#include "services/streaming/ThreadTurnSender.h"

#include "base/async/CancellationError.h"
#include "models/chat/TurnRequests.h"
#include "models/turn/TurnFailureText.h"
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

ThreadTurnSender::SessionPtr ThreadTurnSender::steerMessage(const TurnSend &send, const QString &steeredFromTurnId)
{
    // Goes through the same refusals as an ordinary send, so a thread whose session is still
    // sending gets no steered one.
    const SessionPtr steered = storeSendingSession(send);
    if (!steered)
        return nullptr;
    steered->startStreamingTask([manager = QPointer(&m_manager), session = WeakSession(steered), send,
                                    steeredFromTurnId](CancellationToken token) -> QCoro::Task<void> {
        if (manager)
            co_await manager->sender().runSteeredStart(session, send, steeredFromTurnId, token);
    });
    return steered;
}

QCoro::Task<void> ThreadTurnSender::runSteeredStart(WeakSession weak, TurnSend send, QString steeredFromTurnId,
    CancellationToken token)
{
    // The sender goes with the manager.
    const QPointer<ChatStreamingManager> manager(&m_manager);
    SessionPtr session = weak.lock();
    if (!session)
        co_return;
    const QString &threadId = send.threadId;
    const std::optional<QString> &roleId = send.roleId;
    TurnsAPI::SteeredTurnRequest request;
    request.threadId = threadId;
    request.roleId = roleId;
    request.message = send.content;
    // Without attachments the field stays unset rather than holding an empty list.
    if (!send.fileAttachmentIds.isEmpty())
        request.attachmentIds = send.fileAttachmentIds;
    request.steeredFromTurnId = steeredFromTurnId;
    request.parentMessageId = session->pendingUserMessage.parentMessageId;
    request.clientMessageId = session->idempotencyKey;
    request.keepDraft = true;
    request.fromComposer = send.fromComposer;
    // Copied out, like the trace id, because the session is released before the request needs
    // them.
    const QString clientMessageId = session->idempotencyKey;
    const QUuid traceId = session->traceId;
    // Held weakly while the request is out.
    session.reset();

    std::optional<StartTurnResponse> response;
    std::exception_ptr failure;
    try {
        co_await waitForClaudeSaves(m_startContext, threadId, token);
        // The members used next belong to the sender, which goes with the manager, so this is
        // checked after each wait and before any of them is touched.
        if (!manager)
            co_return;
        request.ephemeralContext = co_await localSkillsContext(m_startContext, roleId);
        if (!manager)
            co_return;
        qCInfo(lcStreaming).noquote() << QStringLiteral("🗡 Starting steered turn for thread: ") + threadId
                + QStringLiteral(" steered from: ") + steeredFromTurnId;
        // The context has to be in the request by now. A throw here or in either wait lands in the
        // same catch, so a failed preparation is handled like a failed request.
        response = co_await m_starts.startSteeredTurn(request, clientMessageId, traceId, token);
        qCInfo(lcStreaming).noquote() << QStringLiteral("✅ Steered turn started: ") + response->turnId;
    } catch (...) {
        failure = std::current_exception();
    }

    // A session dropped during the waits ends the task here, with the outcome of the request
    // ignored, be it a turn or an error. The manager is checked before m_shared is read.
    session = weak.lock();
    if (!session || !manager)
        co_return;
    const OptionalRef<Journeys> journeys = m_shared.session.journeys;
    if (failure) {
        // Only a real failure sets an error and continues the queue.
        if (!isCancellationError(failure))
            failSteeredStart(session);
        else if (journeys)
            journeys->endSend(session->sendIntervals, QStringLiteral("start cancelled"));
        co_return;
    }

    const QString turnId = response->turnId;
    if (session->qaLog)
        session->qaLog->record(QAObservationLog::Source::requestReturned,
            QStringLiteral("Start request returned turn ") + turnId);
    if (journeys)
        journeys->endAccept(session->sendIntervals);
    // Adopted before the stop check, so the session already carries its turn id when a stop is
    // sent.
    session->adoptTurnId(turnId);
    // An absent flag counts as false.
    if (response->threadUnarchived.value_or(false)) {
        m_shared.tasks.startLater([manager, threadId](CancellationToken) -> QCoro::Task<void> {
            if (manager)
                co_await manager->refreshAfterThreadUnarchived(threadId);
        });
    }
    // A stop pressed while the request was out is sent for the new turn, and
    // the turn is still streamed whatever the task's cancellation says.
    if (session->cancelRequested)
        m_manager.stopper().observeCancellation(session, turnId, !session->cancelAcknowledged);
    else if (token.isCancelled())
        co_return;
    co_await m_manager.watchStartedTurn(session, threadId, turnId, token);
}

void ThreadTurnSender::failSteeredStart(const SessionPtr &session)
{
    {
        const StreamingSession::NoticeHold hold = session->holdNotices();
        if (session->qaLog)
            session->qaLog->record(QAObservationLog::Source::requestReturned, QStringLiteral("Start request failed"));
        if (const OptionalRef<Journeys> journeys = m_shared.session.journeys)
            journeys->endSend(session->sendIntervals, QStringLiteral("start failed"));
        // Cleared before the queue continues, because the next send on this thread is refused
        // while its session still sends.
        session->isSending = false;
        session->notify(StreamingSession::Field::turn);
        session->setError(
            turnFailureDisplayText(QStringLiteral("Failed to start the steered agent. Please try again.")));
    }
    // If another session has taken the thread, the queue is left to that one.
    if (m_shared.registry.session(session->threadId) == session)
        m_queue.continueQueueAfterTurn(session, session->threadId);
}

} // namespace quorell
