#pragma once

#include "api/workspaceevents/WorkspaceEventsAPI.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/FinishedTurn.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace quorell {

class AgentRunMessages;
class ChatService;
class ChatStreamingManager;
class WorkspaceEventService;
class WorkspaceStore;

// The 23 operations a thread screen's view model reaches the rest of the app
// through, in this order, and the account it works for. Every asynchronous one may fail except
// invalidateThreadLoads; the synchronous ones run on the main thread. A
// firebaseUserID argument binds the request to that account: the API client
// refuses it once somebody else is signed in.
struct ChatViewModelDependencies
{
    std::function<QCoro::Task<QList<ChatMessage>>(QString threadId, int limit, std::optional<QString> before)>
        loadMessages;
    std::function<QCoro::Task<ChatMessage>(QString messageId)> loadMessage;
    // The stored message.
    std::function<QCoro::Task<ChatMessage>(QString threadId, QString content, std::optional<QString> parentMessageId,
        QStringList fileAttachmentIds)>
        postUserMessage;
    std::function<QCoro::Task<QList<Role>>(QString wyrleId)> loadRoles;
    std::function<QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse>(QString threadId, QString audioFileId,
        QString firebaseUserID)>
        sendVoiceEvent;
    std::function<QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>>(QString threadId)> loadActiveTurns;
    std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString threadId, qint64 afterSequence)>
        loadThreadEvents;
    std::function<QCoro::Task<TurnsAPI::ThreadActivityListResponse>(QString threadId, qint64 afterId)>
        loadThreadActivity;
    std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)> loadTurnState;
    std::function<QCoro::Task<FinishedTurn>(QString turnId)> loadFinishedTurn;
    std::function<QCoro::Task<void>(QString threadId, QString firebaseUserID)> markThreadAsRead;
    std::function<void(const QString &threadId, const QString &firebaseUserID)> clearThreadNotifications;
    // None (not an empty list) for a thread never stored, or while the store
    // holds another account's data.
    std::function<std::optional<QList<ChatMessage>>(const QString &threadId)> cachedMessages;
    std::function<std::optional<WorkspaceAccountMutationContext>()> messageCacheContext;
    std::function<void(const QString &threadId, const QList<ChatMessage> &messages,
        const WorkspaceAccountMutationContext &context)>
        storeMessages;
    std::function<QCoro::Task<void>(QString threadId)> invalidateThreadLoads;
    // Returns at once; the refresh runs in a task of its own.
    std::function<void(const QString &wyrleId, const QString &threadId)> refreshThreadList;
    std::function<QCoro::Task<std::optional<QString>>(QString threadId)> loadThreadSummary;
    // The account the view model is made for; it goes with that account's
    // session, so nothing it does is ever for anybody else.
    QString accountId;
    std::function<QCoro::Task<TurnsAPI::SteeringResponse>(QString agentRunId, QString message, QString clientMessageId)>
        steerRun;
    std::function<QCoro::Task<TurnsAPI::LateMessageResponse>(QString threadId, QString firebaseUserID)> loadLateMessage;
    std::function<QCoro::Task<void>(QString threadId, QString requestMessageId, std::optional<QString> roleId,
        QString firebaseUserID)>
        startLateMessage;
    std::function<QCoro::Task<ClaudeSaveResult>(QString threadId, ThreadClaude settings)> saveThreadClaude;
    // The thread once none of its Claude-settings saves is pending.
    std::function<QCoro::Task<Thread>(QString threadId)> loadThreadAfterClaudeSaves;

    // What the live operations are bound to; all outlive the view model.
    struct LiveServices
    {
        ChatService &chat;
        // The account's steering and held-message calls.
        AgentRunMessages &runMessages;
        ChatStreamingManager &streamingManager;
        ThreadService &threads;
        WorkspaceStore &store;
        WorkspaceEventService &workspaceEvents;
        QString accountId;
        // The thread's read mark, bound to the account; the activity service's.
        std::function<QCoro::Task<void>(QString threadId, QString firebaseUserID)> markThreadRead;
        // Removes the account's delivered notifications of the thread and the
        // application's badge label.
        std::function<void(const QString &threadId)> clearDeliveredNotifications;
        // The wyrle's agents, without forcing a refresh; the role service's.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId)> loadRoles;
    };

    // Each operation wired to the service that does it.
    static ChatViewModelDependencies live(const LiveServices &services);
};

} // namespace quorell
