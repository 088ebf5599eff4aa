/*
 * Binds the manager's injectable operations to the running services and packs them, with the rest
 * of what the constructor takes, into one Dependencies value. Service objects are captured by
 * reference, so they have to outlive the operations, while the user id and the runner's services
 * are copied in. The loads hand back the service's own task for the caller to await. The
 * thread-list refresh instead returns at once and leaves its work to a task group that the
 * operation itself keeps alive.
 */
#include "services/streaming/ChatStreamingManager.h"

#include "base/async/TaskGroup.h"
#include "models/chat/TurnReplies.h"
#include "services/chat/ChatService.h"
#include "services/streaming/StreamingCollaborators.h"

#include <utility>

namespace quorell {

namespace {

// The newest messages the thread reconciliation reads.
constexpr qint64 liveMessagePageSize = 20;

// Each operation below is a plain call into a coroutine that copies its
// arguments, so no coroutine depends on a closure that a copy could drop.

QCoro::Task<ChatMessage> liveLoadMessage(ChatService &chat, QString userId, QString messageId)
{
    co_return co_await chat.loadMessage(std::move(messageId), std::move(userId));
}

QCoro::Task<void> liveRefreshThreadLists(ThreadRefreshes &threadRefreshes, QString uid, QString wyrleId)
{
    // Invalidation comes before the awaited refresh, so the lists are already marked when the
    // reload begins.
    threadRefreshes.invalidateThreadLists(uid, wyrleId);
    co_await threadRefreshes.refreshWyrleThreadsAfterTurn(uid, wyrleId);
}

} // namespace

ChatStreamingManager::Operations ChatStreamingManager::liveOperations(const LiveServices &services)
{
    ChatService &chat = services.chat;
    const TurnStartContext &startContext = services.collaborators.start;
    ThreadRefreshes &threadRefreshes = services.collaborators.refreshes;
    const TurnWorkspaceLookup &workspace = services.collaborators.workspace;
    const QString userId = services.userId;
    const TurnRunner::LiveServices runner = services.runner;
    // The thread-list refreshes end with the last copy of these operations.
    const auto refreshes = std::make_shared<TaskGroup>();

    Operations live;
    live.loadTurnStateOperation = [&reads = services.backend.reads](QString turnId) {
        return reads.loadTurnState(std::move(turnId));
    };
    live.loadMessageOperation = [&chat, userId](QString messageId) {
        return liveLoadMessage(chat, userId, std::move(messageId));
    };
    // From the start of the thread.
    live.loadThreadEventsOperation = [&chat](QString threadId) {
        return chat.loadThreadEvents(std::move(threadId), 0);
    };
    live.loadMessagesOperation = [&chat](QString threadId) {
        return chat.loadMessages(std::move(threadId), liveMessagePageSize, std::nullopt);
    };
    // Asked afresh at each call, so a block that is set or lifted later shows without rebuilding
    // the operations.
    live.canStartAgentTurn = [&startContext] { return !startContext.agentSendsBlocked(); };
    live.makeTurnRunner = [runner] { return TurnRunner::makeDefault(runner); };
    live.refreshThreadListsAfterTurnEnded = [&workspace, &threadRefreshes, userId, refreshes](const QString &threadId) {
        if (userId.isEmpty())
            return;
        // The thread's own wyrle wins and the default stands in. With no wyrle for the thread and
        // a default of w1, w1 is invalidated and refreshed; with neither, or with an empty user
        // id, nothing starts.
        std::optional<QString> wyrleId = workspace.wyrleIdForThread(threadId);
        if (!wyrleId)
            wyrleId = workspace.defaultWyrleId();
        if (!wyrleId)
            return;
        // The task copies the id and the wyrle because it starts after this call has returned,
        // when the local optional is gone.
        refreshes->startLater([&threadRefreshes, userId, wyrleId = *wyrleId](CancellationToken) {
            return liveRefreshThreadLists(threadRefreshes, userId, wyrleId);
        });
    };
    return live;
}

ChatStreamingManager::Dependencies ChatStreamingManager::liveDependencies(const LiveServices &services,
    AnalyticsService &analytics, StreamingSession::Dependencies session)
{
    // The jobs' backend goes in unchanged beside the operations, whose turn-state load reads
    // through that same backend of services.
    return Dependencies{
        .operations = liveOperations(services),
        .backend = services.backend,
        .collaborators = services.collaborators,
        .analytics = analytics,
        .clock = services.clock,
        .session = std::move(session),
        .userId = services.userId,
        .backendUser = services.backendUser,
    };
}

} // namespace quorell
