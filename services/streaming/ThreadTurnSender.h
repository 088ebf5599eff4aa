#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/QueuedMessage.h"
#include "models/chat/SentStamp.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingShared.h"
#include "services/streaming/TurnSend.h"

#include <QCoro/QCoroTask>

#include <QtCore/QHash>
#include <QtCore/QString>

#include <exception>
#include <optional>
#include <utility>

namespace quorell {

class BackendUser;
class TurnQueueHandoff;
class TurnStartContext;
class TurnStarts;

// Sends a message that starts a turn on a thread, or steers the running
// one: the thread's new session at once, then a task that starts the turn
// on the backend and watches it. A start that fails hands the thread's
// queue on; one the backend refused because a turn ran is queued again.
// Part of the streaming manager, which makes it. Main thread only.
class ThreadTurnSender
{
public:
    using SessionPtr = ChatStreamingManager::SessionPtr;

    // backendUser: the person the sends are from.
    ThreadTurnSender(ChatStreamingManager &manager, StreamingShared shared, TurnStarts &starts, TurnQueueHandoff &queue,
        TurnStartContext &startContext, const BackendUser &backendUser);

    // The new session, or none when the send is refused (nothing changed).
    SessionPtr sendMessage(const TurnSend &send);
    // A send that steers the running turn steeredFromTurnId; steered sends
    // carry no analytics attempt and no queued message (leave them empty).
    SessionPtr steerMessage(const TurnSend &send, const QString &steeredFromTurnId);
    void failStart(const SessionPtr &session, const QString &threadId);

private:
    using WeakSession = ChatStreamingManager::WeakSession;

    // Stores a new sending session for a message sent now, in place of the
    // thread's finished one; none while agent sends are blocked or the
    // thread's session still sends. A queued message keeps its client
    // message id.
    SessionPtr storeSendingSession(const TurnSend &send);
    // The body of a send's streaming task: starts the turn (one immediate
    // retry), then watches it.
    QCoro::Task<void> startAndWatchTurn(WeakSession session, TurnSend send, CancellationToken token);
    void noteStartCancelled(StreamingSession &session);
    std::optional<QueuedMessage> refusedQueuedStart(const std::exception_ptr &error, StreamingSession &session);
    // The thread's draft sent stamp for this client message id: taken from
    // the draft sync the first time, the same one again after that.
    DraftsAPI::SentStamp sentStampOnce(const QString &threadId, const QString &clientMessageId);

    // The steered start task, holding the session weakly.
    QCoro::Task<void> runSteeredStart(WeakSession session, TurnSend send, QString steeredFromTurnId,
        CancellationToken token);
    void failSteeredStart(const SessionPtr &session);

    ChatStreamingManager &m_manager;
    StreamingShared m_shared;
    TurnStarts &m_starts;
    TurnQueueHandoff &m_queue;
    TurnStartContext &m_startContext;
    const BackendUser &m_backendUser;
    // Per thread, the client message id whose sent stamp was taken, with that stamp.
    QHash<QString, std::pair<QString, DraftsAPI::SentStamp>> m_sentStamps;
};

} // namespace quorell
