#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/SharedOptional.h"
#include "models/turn/FinishedTurn.h"
#include "models/workspace/LatestTurn.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StopConfirmations.h"
#include "services/streaming/StreamingShared.h"
#include "services/streaming/ThreadTurnRecords.h"

#include <QCoro/QCoroTask>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class TurnCancels;

// Stops turns: the user's stop, the stop request and the polls that
// confirm the turn's end with a growing wait, the stop of a thread-state
// update that queued messages wait for, and the stop lines and completed
// turns rebuilt from a turn's history. It keeps the stop confirmations. Part
// of the streaming manager, which makes it. Main thread only.
class TurnStopper
{
public:
    using SessionPtr = ChatStreamingManager::SessionPtr;
    // Loads what a turn left behind, for a rebuild.
    using FinishedTurnLoader = std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)>;

    TurnStopper(ChatStreamingManager &manager, StreamingShared shared, TurnCancels &cancels);

    // The one observation per stopped turn; the manager cancels them all
    // when its sessions end.
    StopConfirmations &confirmations() { return m_confirmations; }
    const StopConfirmations &confirmations() const { return m_confirmations; }

    void stopTurn(const QString &threadId);
    // Stops the thread's turn only while it is sending (an archive or a
    // delete of the thread); nothing for a thread without a session.
    void stopTurnIfSending(const QString &threadId);
    // Starts, or joins, the observation that sends the stop and confirms it.
    void observeCancellation(const SessionPtr &session, const QString &turnId, bool sendCancel);
    void stopThreadStateUpdateIfQueued(const QString &threadId);

    // Rebuilds a stop line from the turn's history; runs on the caller's task.
    static QCoro::Task<void> rebuildStoppedTurn(QPointer<ChatStreamingManager> manager,
        FinishedTurnLoader loadFinishedTurn, QString turnId, QString threadId, std::optional<ChatMessage> message,
        QString agentName);
    // Reads back the trace and artifacts of a turn that ended completed
    // before this client saw it end; runs on the caller's task. The caller
    // marks the turn as being rebuilt first.
    static QCoro::Task<void> rebuildCompletedTurn(QPointer<ChatStreamingManager> manager,
        FinishedTurnLoader loadFinishedTurn, QString turnId, QString threadId, std::optional<QString> answerMessageId);
    // The latest-turn summary, or none when it still shows a turn running
    // whose end the records saw.
    static SharedOptional<LatestTurn> reconciledLatestTurn(const ThreadTurnRecords &records,
        const SharedOptional<LatestTurn> &latestTurn);

private:
    QCoro::Task<void> confirmCancellation(SessionPtr session, QString turnId, bool sendCancel, QUuid generation,
        CancellationToken token);
    QCoro::Task<bool> applyStopSnapshot(TurnStateSnapshot snapshot, SessionPtr session, QString turnId,
        bool mayStopStream, CancellationToken token);

    ChatStreamingManager &m_manager;
    StreamingShared m_shared;
    TurnCancels &m_cancels;
    StopConfirmations m_confirmations;
};

} // namespace quorell
