#pragma once

#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/TurnReplies.h"
#include "models/timeline/ShownTurn.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

class ChatStreamingManager;
class StreamingSession;

// The thread's session when it runs the turn now or ran it earlier; else none.
std::shared_ptr<StreamingSession> sessionHoldingTurn(const ChatStreamingManager &streaming, const QString &threadId,
    const QString &turnId);

// One card per running turn, then one per waiting turn, in their orders. A
// turn a live session holds is described from the session, with its status
// line; one without from the server's records. localAgentHint: this computer's
// agent id while agents are off here. Reads no clock.
QList<ShownTurn> makeShownTurns(const QList<TurnsAPI::ActiveTurnSummary> &running,
    const QList<TurnsAPI::WaitingTurn> &waiting, const std::optional<QString> &localAgentHint,
    const ChatStreamingManager &streaming);

// The listed waiting turns that do not run, then the cards still waiting for
// the user whose turn the backend does not list: kept while their session
// waits on the user, or, with no session, until the waiting list has been
// listed once.
QList<TurnsAPI::WaitingTurn> mergeWaitingTurns(const QSet<QString> &runningTurnIds,
    const QList<TurnsAPI::WaitingTurn> &listed, bool hasListed, const QList<ShownTurn> &cards,
    const ChatStreamingManager &streaming);

} // namespace quorell
