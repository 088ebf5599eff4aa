/*
 * Wires the view model's operations to the application's services. Simple operations are lambdas
 * that forward their arguments and return the service's task; where a call takes several steps or
 * its reply must be unpacked, the lambda hands over to a coroutine in the unnamed namespace. Those
 * coroutines take what they need as parameters, which live in the coroutine frame, whereas a
 * lambda's captures live only as long as the lambda object.
 */
#include "viewmodels/chat/ChatViewModelDependencies.h"

#include "api/turns/TurnsAPI.h"
#include "models/chat/StartTurnResponse.h"
#include "services/chat/AgentRunMessages.h"
#include "services/chat/ChatMessageCacheHooks.h"
#include "services/chat/ChatService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/turnstream/TurnRunner.h"
#include "services/workspace/WorkspaceEventService.h"

#include <utility>

namespace quorell {

namespace {

QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> chatLiveActiveTurns(ChatService &chat, QString threadId)
{
    // A failed load throws through the task, so it can't be mistaken for an empty list of turns.
    const TurnsAPI::ActiveTurnListResponse listed = co_await chat.loadActiveTurns(std::move(threadId));
    co_return listed.turns;
}

// The runner lives in the frame until the whole stream was read.
QCoro::Task<FinishedTurn> chatLiveFinishedTurn(TurnRunner runner, QString turnId)
{
    co_return co_await runner.loadFinishedTurn(std::move(turnId));
}

// The removal happens at the call, before anything is awaited.
QCoro::Task<void> chatLiveInvalidateThreadLoads(ChatService &chat, QString threadId)
{
    chat.invalidateThreadReads(threadId);
    // Makes this a coroutine, so that a synchronous call fits the task-returning field.
    co_return;
}

QCoro::Task<std::optional<QString>> chatLiveThreadSummary(ThreadService &threads, QString threadId)
{
    const Thread thread = co_await threads.fetchThread(std::move(threadId));
    co_return thread.summary;
}

// Once started, the held message's turn shows live in the thread.
QCoro::Task<void> chatLiveStartLateMessage(AgentRunMessages &runs, ChatStreamingManager &manager, QString threadId,
    QString requestMessageId, std::optional<QString> roleId, QString firebaseUserID)
{
    // threadId and firebaseUserID are passed without a move because the rehydration below needs
    // them again. If the start throws, nothing is rehydrated.
    const StartTurnResponse started =
        co_await runs.startLateMessageTurn(threadId, std::move(requestMessageId), std::move(roleId), firebaseUserID);
    co_await manager.rehydrator().rehydrateTurnFromState(threadId, started.turnId, firebaseUserID, std::nullopt, true);
}

QCoro::Task<Thread> chatLiveThreadAfterClaudeSaves(ThreadService &threads, QString threadId)
{
    // The wait comes first: a fetch sent while a save is pending could return the settings from
    // before it. The id is moved only in the second call, its last use.
    co_await threads.waitForClaudeSaves(threadId);
    co_return co_await threads.fetchThread(std::move(threadId));
}

} // namespace

// The services struct itself need not outlive the call. The local references are bound to the
// service objects, so a lambda capturing &chat refers to the ChatService and stays valid after the
// return; the account id and the struct's function members are copied.
ChatViewModelDependencies ChatViewModelDependencies::live(const LiveServices &services)
{
    ChatService &chat = services.chat;
    AgentRunMessages &runs = services.runMessages;
    ChatStreamingManager &manager = services.streamingManager;
    ThreadService &threads = services.threads;
    const QString accountId = services.accountId;
    WorkspaceEventService &workspaceEvents = services.workspaceEvents;
    // The three cache operations come from one set of hooks over the same store; they are copied
    // out below, so the set may go at the return.
    const ChatMessageCacheHooks cache = ChatMessageCacheHooks::live(services.store);

    ChatViewModelDependencies live;
    live.loadMessages = [&chat](QString threadId, int limit, std::optional<QString> before) {
        return chat.loadMessages(std::move(threadId), limit, std::move(before));
    };
    // The operation's signature has no account, so the lambda supplies the one the view model is
    // made for.
    live.loadMessage = [&chat, accountId](QString messageId) {
        return chat.loadMessage(std::move(messageId), accountId);
    };
    live.postUserMessage = [&chat, accountId](QString threadId, QString content, std::optional<QString> parentMessageId,
                               QStringList fileAttachmentIds) {
        return chat.postUserMessage(std::move(threadId), std::move(content), std::move(parentMessageId),
            std::move(fileAttachmentIds), accountId);
    };
    live.loadRoles = services.loadRoles;
    live.sendVoiceEvent = [&workspaceEvents](QString threadId, QString audioFileId, QString firebaseUserID) {
        return workspaceEvents.sendVoiceEvent(threadId, audioFileId, std::move(firebaseUserID));
    };
    live.loadActiveTurns = [&chat](QString threadId) { return chatLiveActiveTurns(chat, std::move(threadId)); };
    live.loadThreadEvents = [&chat](QString threadId, qint64 afterSequence) {
        return chat.loadThreadEvents(std::move(threadId), afterSequence);
    };
    live.loadThreadActivity = [&chat](QString threadId, qint64 afterId) {
        return chat.loadThreadActivity(std::move(threadId), afterId);
    };
    live.loadTurnState = [&manager](QString turnId) {
        return manager.rehydrator().defaultTurnStateLoader(std::move(turnId));
    };
    // Each load gets a runner of its own, moved into the coroutine's parameter, so the load
    // doesn't depend on this lambda staying alive.
    live.loadFinishedTurn = [&manager](QString turnId) {
        return chatLiveFinishedTurn(manager.makeTurnRunner(), std::move(turnId));
    };
    live.markThreadAsRead = services.markThreadRead;
    // The service's function takes no account, so it is compared here: with accountId "A", a call
    // for "B" does nothing and reports nothing, while one for "A" clears the thread.
    live.clearThreadNotifications = [accountId, clear = services.clearDeliveredNotifications](const QString &threadId,
                                        const QString &firebaseUserID) {
        if (firebaseUserID == accountId)
            clear(threadId);
    };
    live.cachedMessages = cache.cachedMessages;
    live.messageCacheContext = cache.messageCacheContext;
    live.storeMessages = cache.storeMessages;
    live.invalidateThreadLoads = [&chat](QString threadId) {
        return chatLiveInvalidateThreadLoads(chat, std::move(threadId));
    };
    live.refreshThreadList = [&threads](const QString &wyrleId, const QString &threadId) {
        threads.requestThreadListRefresh(wyrleId, threadId);
    };
    live.loadThreadSummary = [&threads](QString threadId) {
        return chatLiveThreadSummary(threads, std::move(threadId));
    };
    live.accountId = accountId;
    live.steerRun = [&runs](QString agentRunId, QString message, QString clientMessageId) {
        return runs.steer(std::move(agentRunId), std::move(message), std::move(clientMessageId));
    };
    live.loadLateMessage = [&runs](QString threadId, QString firebaseUserID) {
        return runs.lateMessage(std::move(threadId), std::move(firebaseUserID));
    };
    live.startLateMessage = [&runs, &manager](QString threadId, QString requestMessageId, std::optional<QString> roleId,
                                QString firebaseUserID) {
        return chatLiveStartLateMessage(runs, manager, std::move(threadId), std::move(requestMessageId),
            std::move(roleId), std::move(firebaseUserID));
    };
    live.saveThreadClaude = [&threads](QString threadId, ThreadClaude settings) {
        return threads.saveThreadClaude(std::move(threadId), std::move(settings));
    };
    live.loadThreadAfterClaudeSaves = [&threads](QString threadId) {
        return chatLiveThreadAfterClaudeSaves(threads, std::move(threadId));
    };
    return live;
}

} // namespace quorell
