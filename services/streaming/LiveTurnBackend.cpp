/*
 * Carries out turn actions as requests to the chat service or the turns API, adding the stored
 * user id where the call takes one. The methods are not coroutines themselves: each passes its
 * arguments on and returns the resulting task. Starting a turn is the longest path, since it waits
 * for settings saves and gathers the skills context before the request goes out. State reads share
 * one loader that asks again before it accepts a 404.
 */
#include "services/streaming/LiveTurnBackend.h"

#include "api/turns/TurnsAPI.h"
#include "models/chat/TurnRequests.h"
#include "services/chat/ChatService.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/TurnStartInputs.h"
#include "services/streaming/TurnStateNotFoundRetry.h"

#include <functional>
#include <utility>

namespace quorell {

namespace {

// Each call below hands back the task of a coroutine that copies its
// arguments and holds only objects that outlive the account's session, so a
// request still out when the backend goes finishes without it.

QCoro::Task<StartTurnResponse> liveStartTurn(ChatService &chat, TurnStartContext &startContext, QString userId,
    TurnSend send, QString clientMessageId, QUuid traceId, DraftsAPI::SentStamp sentStamp)
{
    const QString threadId = send.threadId;
    // Awaited before the request is built, so a pending settings save is over before the turn
    // starts.
    co_await waitForClaudeSaves(startContext, threadId, {});
    TurnsAPI::StartTurnRequest request;
    request.threadId = threadId;
    request.roleId = std::move(send.roleId);
    request.message = std::move(send.content);
    // With no attachments the field keeps its default instead of being assigned an empty list.
    if (!send.fileAttachmentIds.isEmpty())
        request.attachmentIds = std::move(send.fileAttachmentIds);
    // Reads the role from the request because send.roleId was moved from above.
    request.ephemeralContext = co_await localSkillsContext(startContext, request.roleId);
    request.parentMessageId = std::move(send.parentMessageId);
    // Copied, not moved, because the same id is passed again beside the request in startTurn.
    request.clientMessageId = clientMessageId;
    // Taken once, so the four draft fields below come from the same reading.
    const DraftsAPI::SentStamp::Fields stamp = sentStamp.fields();
    request.draftTypedAt = stamp.draftTypedAt;
    request.keepDraft = stamp.keepDraft;
    request.clientNow = stamp.clientNow;
    request.clearWyrleDraft = stamp.clearWyrleDraft;
    request.fromComposer = send.fromComposer;

    qCInfo(lcStreaming).noquote() << QStringLiteral("🚀 Starting turn for thread: ") + threadId;
    // If this throws, the second log line is skipped and the error reaches whoever awaits the
    // start.
    const StartTurnResponse response = co_await chat.startTurn(std::move(request), clientMessageId, traceId, userId);
    qCInfo(lcStreaming).noquote() << QStringLiteral("✅ Turn started: ") + response.turnId;
    co_return response;
}

// The turn's state as the server keeps it; a 404 stands only once repeated.
QCoro::Task<TurnStateSnapshot> liveLoadTurnState(APIClient &api, Clock &clock, QString turnId,
    std::optional<QString> expectedUserID)
{
    // Named, then moved in: GCC 12 destroys a temporary passed to a
    // coroutine's parameter twice.
    std::function<QCoro::Task<TurnStateSnapshot>()> load = [&api, turnId = std::move(turnId),
                                                               expectedUserID = std::move(expectedUserID)] {
        // The loader may call this more than once, so the captured strings are passed on without
        // being moved and are still there for the next call.
        return TurnsAPI::fetchTurnState(turnId, expectedUserID, api);
    };
    co_return co_await loadTurnStateConfirmingNotFound(std::move(load), clock);
}

// Turns the card's action into one approval request. The turn id travels beside the request, not
// in it, and a failed call reaches the awaiter because nothing here catches it.
QCoro::Task<void> liveResolveApproval(APIClient &api, QString userId, ApprovalCardAction action)
{
    TurnsAPI::TurnApprovalRequest request;
    request.choice = action.choice;
    // Each answer resolves its own request only, whatever the card offered.
    request.resolveAll = false;
    request.expectedVersion = action.expectedVersion;
    request.runId = action.runId;
    request.platform = DevicePlatform::mac;
    co_await TurnsAPI::resolveApproval(action.turnId, std::move(request), std::move(userId), api);
}

} // namespace

// Keeps references to the four collaborators, so they must outlive this object and the requests it
// has started; only the user id is its own copy.
LiveTurnBackend::LiveTurnBackend(ChatService &chat, APIClient &api, Clock &clock, TurnStartContext &startContext,
    QString userId)
    : m_chat(chat)
    , m_api(api)
    , m_clock(clock)
    , m_startContext(startContext)
    , m_userId(std::move(userId))
{
}

QCoro::Task<StartTurnResponse> LiveTurnBackend::startTurn(TurnSend send, QString clientMessageId, QUuid traceId,
    DraftsAPI::SentStamp sentStamp)
{
    return liveStartTurn(m_chat, m_startContext, m_userId, std::move(send), std::move(clientMessageId), traceId,
        std::move(sentStamp));
}

// Unlike startTurn, this adds no wait for settings saves and no skills context; the request goes
// to the chat service as the caller built it, with the token to cancel it.
QCoro::Task<StartTurnResponse> LiveTurnBackend::startSteeredTurn(TurnsAPI::SteeredTurnRequest request,
    QString clientMessageId, QUuid traceId, CancellationToken token)
{
    return m_chat.startSteeredTurn(std::move(request), std::move(clientMessageId), traceId, m_userId, std::move(token));
}

QCoro::Task<TurnStateSnapshot> LiveTurnBackend::cancelTurn(QString turnId)
{
    return m_chat.cancelTurn(std::move(turnId), m_userId);
}

// No user id is passed here, and an absent thread id is handed on as it is.
QCoro::Task<TurnsAPI::ActiveTurnListResponse> LiveTurnBackend::listActiveTurns(std::optional<QString> threadId)
{
    return m_chat.loadActiveTurns(std::move(threadId));
}

QCoro::Task<TurnStateSnapshot> LiveTurnBackend::loadTurnStateAs(QString turnId, QString expectedUserID)
{
    return liveLoadTurnState(m_api, m_clock, std::move(turnId), std::move(expectedUserID));
}

// Differs from loadTurnStateAs only in naming no expected user; the 404 handling is the same.
QCoro::Task<TurnStateSnapshot> LiveTurnBackend::loadTurnState(QString turnId)
{
    return liveLoadTurnState(m_api, m_clock, std::move(turnId), std::nullopt);
}

QCoro::Task<void> LiveTurnBackend::resolveApproval(ApprovalCardAction action)
{
    return liveResolveApproval(m_api, m_userId, std::move(action));
}

QCoro::Task<TurnStateSnapshot> LiveTurnBackend::answerTurn(QString turnId, QString answer)
{
    return TurnsAPI::answerTurn(std::move(turnId), std::move(answer), m_userId, m_api);
}

QCoro::Task<TurnStateSnapshot> LiveTurnBackend::resumeTurn(QString turnId)
{
    return TurnsAPI::resumeTurn(std::move(turnId), m_userId, m_api);
}

} // namespace quorell
