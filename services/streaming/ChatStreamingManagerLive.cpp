#include "services/streaming/ChatStreamingManager.h"

#include "api/turns/TurnsAPI.h"
#include "base/async/TaskGroup.h"
#include "base/time/Clock.h"
#include "models/chat/SentStamp.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"
#include "services/chat/ChatService.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingLog.h"
#include "services/streaming/TurnStartInputs.h"
#include "services/streaming/TurnStateNotFoundRetry.h"

#include <utility>

namespace quorell {

namespace {

// The newest messages the thread reconciliation reads.
constexpr qint64 liveMessagePageSize = 20;

// Each operation below is a plain call into a coroutine that copies its
// arguments, so no coroutine depends on a closure that a copy could drop.

QCoro::Task<StartTurnResponse> liveStartTurn(ChatService &chat, TurnStartContext &startContext,
    QString userId, TurnSend send, QString clientMessageId, QUuid traceId, DraftsAPI::SentStamp sentStamp)
{
    const QString threadId = send.threadId;
    co_await waitForClaudeSaves(startContext, threadId, {});
    TurnsAPI::StartTurnRequest request;
    request.threadId = threadId;
    request.roleId = std::move(send.roleId);
    request.message = std::move(send.content);
    if (!send.fileAttachmentIds.isEmpty())
        request.attachmentIds = std::move(send.fileAttachmentIds);
    request.ephemeralContext = co_await localSkillsContext(startContext, request.roleId);
    request.parentMessageId = std::move(send.parentMessageId);
    request.clientMessageId = clientMessageId;
    const DraftsAPI::SentStamp::Fields stamp = sentStamp.fields();
    request.draftTypedAt = stamp.draftTypedAt;
    request.keepDraft = stamp.keepDraft;
    request.clientNow = stamp.clientNow;
    request.clearWyrleDraft = stamp.clearWyrleDraft;
    request.fromComposer = send.fromComposer;

    qCInfo(lcStreaming).noquote() << QStringLiteral("🚀 Starting turn for thread: ") + threadId;
    const StartTurnResponse response = co_await chat.startTurn(std::move(request), clientMessageId, traceId,
        userId);
    qCInfo(lcStreaming).noquote() << QStringLiteral("✅ Turn started: ") + response.turnId;
    co_return response;
}

QCoro::Task<StartTurnResponse> liveStartSteeredTurn(ChatService &chat, QString userId,
    TurnsAPI::SteeredTurnRequest request, QString clientMessageId, QUuid traceId, CancellationToken token)
{
    co_return co_await chat.startSteeredTurn(std::move(request), clientMessageId, traceId, userId, std::move(token));
}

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

QCoro::Task<ChatMessage> liveLoadMessage(ChatService &chat, QString userId, QString messageId)
{
    co_return co_await chat.loadMessage(std::move(messageId), std::move(userId));
}

QCoro::Task<void> liveRefreshThreadLists(ThreadRefreshes &threadRefreshes, QString uid, QString wyrleId)
{
    threadRefreshes.invalidateThreadLists(uid, wyrleId);
    co_await threadRefreshes.refreshWyrleThreadsAfterTurn(uid, wyrleId);
}

// The turn's state as the server keeps it; a 404 stands only once repeated.
QCoro::Task<TurnStateSnapshot> liveLoadTurnState(APIClient &api, Clock &clock, QString turnId,
    std::optional<QString> expectedUserID)
{
    // Named, then moved in: GCC 12 destroys a temporary passed to a
    // coroutine's parameter twice.
    std::function<QCoro::Task<TurnStateSnapshot>()> load =
        [&api, turnId = std::move(turnId), expectedUserID = std::move(expectedUserID)] {
            return TurnsAPI::fetchTurnState(turnId, expectedUserID, api);
        };
    co_return co_await loadTurnStateConfirmingNotFound(std::move(load), clock);
}

} // namespace

ChatStreamingManager::Operations ChatStreamingManager::liveOperations(const LiveServices &services)
{
    ChatService &chat = services.chat;
    APIClient &api = services.api;
    const TurnStartContext &startContext = services.collaborators.start;
    ThreadRefreshes &threadRefreshes = services.collaborators.refreshes;
    const TurnWorkspaceLookup &workspace = services.collaborators.workspace;
    const QString userId = services.userId;
    const TurnRunner::LiveServices runner = services.runner;
    // The thread-list refreshes end with the last copy of these operations.
    const auto refreshes = std::make_shared<TaskGroup>();

    Operations live;
    live.loadTurnStateOperation = [&api, &clock = services.clock](QString turnId) {
        return liveLoadTurnState(api, clock, std::move(turnId), std::nullopt);
    };
    live.loadMessageOperation = [&chat, userId](QString messageId) {
        return liveLoadMessage(chat, userId, std::move(messageId));
    };
    // From the start of the thread.
    live.loadThreadEventsOperation = [&chat](QString threadId) { return chat.loadThreadEvents(std::move(threadId), 0); };
    live.loadMessagesOperation = [&chat](QString threadId) {
        return chat.loadMessages(std::move(threadId), liveMessagePageSize, std::nullopt);
    };
    live.canStartAgentTurn = [&startContext] { return !startContext.agentSendsBlocked(); };
    live.makeTurnRunner = [runner] { return TurnRunner::makeDefault(runner); };
    live.refreshThreadListsAfterTurnEnded = [&workspace, &threadRefreshes, userId, refreshes](
                                                const QString &threadId) {
        if (userId.isEmpty())
            return;
        std::optional<QString> wyrleId = workspace.wyrleIdForThread(threadId);
        if (!wyrleId)
            wyrleId = workspace.defaultWyrleId();
        if (!wyrleId)
            return;
        refreshes->startLater([&threadRefreshes, userId, wyrleId = *wyrleId](CancellationToken) {
            return liveRefreshThreadLists(threadRefreshes, userId, wyrleId);
        });
    };
    return live;
}

ChatStreamingManager::Dependencies ChatStreamingManager::liveDependencies(const LiveServices &services,
    AnalyticsService &analytics, StreamingSession::Dependencies session)
{
    ChatService &chat = services.chat;
    APIClient &api = services.api;
    Clock &clock = services.clock;
    TurnStartContext &startContext = services.collaborators.start;
    const QString userId = services.userId;
    return Dependencies{
        .operations = liveOperations(services),
        .send =
            {
                .startTurnOperation = [&chat, &startContext, userId](TurnSend send, QString clientMessageId,
                                          QUuid traceId, DraftsAPI::SentStamp sentStamp) {
                    return liveStartTurn(chat, startContext, userId, std::move(send), std::move(clientMessageId),
                        traceId, std::move(sentStamp));
                },
                .startSteeredTurn = [&chat, userId](TurnsAPI::SteeredTurnRequest request, QString clientMessageId,
                                        QUuid traceId, CancellationToken token) {
                    return liveStartSteeredTurn(chat, userId, std::move(request), std::move(clientMessageId), traceId,
                        std::move(token));
                },
            },
        .stop =
            {
                .cancelTurnOperation = [&chat, userId](QString turnId) {
                    return chat.cancelTurn(std::move(turnId), userId);
                },
            },
        .rehydrate =
            {
                .listActiveTurnsOperation = [&chat](std::optional<QString> threadId) {
                    return chat.loadActiveTurns(std::move(threadId));
                },
                .loadTurnState = [&api, &clock](QString turnId, QString expectedUserID) {
                    return liveLoadTurnState(api, clock, std::move(turnId), std::move(expectedUserID));
                },
                .defaultTurnStateLoader = [&api, &clock](QString turnId) {
                    return liveLoadTurnState(api, clock, std::move(turnId), std::nullopt);
                },
            },
        .answer =
            {
                .resolveApprovalOperation = [&api, userId](ApprovalCardAction action) {
                    return liveResolveApproval(api, userId, std::move(action));
                },
                .answerTurn = [&api, userId](QString turnId, QString answer) {
                    return TurnsAPI::answerTurn(std::move(turnId), std::move(answer), userId, api);
                },
                .resumeTurn = [&api, userId](QString turnId) {
                    return TurnsAPI::resumeTurn(std::move(turnId), userId, api);
                },
            },
        .collaborators = services.collaborators,
        .analytics = analytics,
        .clock = clock,
        .session = std::move(session),
        .userId = userId,
        .backendUser = services.backendUser,
    };
}

} // namespace quorell
