#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/TurnStateSnapshot.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingShared.h"
#include "services/streaming/ThreadEventHelpers.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class ActiveTurnReads;
class TurnPresence;
class TurnWorkspaceLookup;

// Brings the sessions in line with the turns the backend runs: the list of
// active turns creates or updates each thread's session, a session whose
// turn the complete list no longer holds gets its turn's state, and a turn
// is restored from its state and watched again. Part of the streaming
// manager, which makes it. Main thread only.
class StreamRehydrator
{
public:
    using SessionPtr = ChatStreamingManager::SessionPtr;
    using WeakSession = ChatStreamingManager::WeakSession;
    using AgentContext = ChatStreamingManager::AgentContext;
    using ObserveTurn = ChatStreamingManager::ObserveTurn;
    using UserTurnStateLoader = ChatStreamingManager::UserTurnStateLoader;

    // userId: the identity-service uid of the manager's account, the only
    // user whose turns it restores.
    StreamRehydrator(ChatStreamingManager &manager, StreamingShared shared, ActiveTurnReads &reads, QString userId,
        const TurnPresence &presence, const TurnWorkspaceLookup &workspace);

    // None when the listing failed (logged).
    QCoro::Task<std::optional<TurnsAPI::ActiveTurnListResponse>> fetchActiveTurns(std::optional<QString> threadId);
    QCoro::Task<void> rehydrateActiveTurns(QList<TurnsAPI::ActiveTurnSummary> turns, bool createMissingSessions,
        std::optional<QString> threadId, bool isAuthoritative, ObserveTurn observeTurn = {},
        TurnStateLoader turnStateLoader = {});

    QCoro::Task<TurnStateSnapshot> loadTurnState(QString turnId, QString expectedUserID);
    QCoro::Task<TurnStateSnapshot> defaultTurnStateLoader(QString turnId);
    SessionPtr sessionFromActiveTurn(const TurnsAPI::ActiveTurnSummary &summary);
    QCoro::Task<void> watchRehydratedTurn(WeakSession session, QString turnId, QString threadId,
        CancellationToken token);
    void resumeWatchingTurn(const QString &threadId);
    // Only while expectedUserID is the manager's signed-in user, before and
    // after the load. Empty loader and observer: loadTurnState, the
    // rehydrated-turn watch.
    QCoro::Task<bool> rehydrateTurnFromState(QString threadId, QString turnId, QString expectedUserID,
        std::optional<AgentContext> agent, bool startWatching, UserTurnStateLoader turnStateLoader = {},
        ObserveTurn observeTurn = {});
    std::optional<AgentContext> roleContextForActiveTurn(const TurnsAPI::ActiveTurnSummary &summary,
        const std::optional<QString> &fallbackWyrleId) const;

private:
    // A rebuilt session of the snapshot's thread and turn, and
    // watchRehydratedTurn run as the session's streaming task.
    SessionPtr sessionFromTurnState(const TurnStateSnapshot &snapshot);
    void startRehydratedWatch(const SessionPtr &session, const QString &turnId, const QString &threadId);

    ChatStreamingManager &m_manager;
    StreamingShared m_shared;
    ActiveTurnReads &m_reads;
    QString m_userId;
    const TurnPresence &m_presence;
    const TurnWorkspaceLookup &m_workspace;
};

} // namespace quorell
