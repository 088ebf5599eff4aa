#pragma once

#include "models/chat/ChatMessage.h"
#include "models/turn/StoppedTurn.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// How stopped turns show in a thread: as stop lines that carry the partial
// answer, if any, and the stop notice. Pure; the inputs are not changed.

// The first record, in list order, whose turn ids hold the message's
// "turn_id"; none without a "turn_id" text.
std::optional<StoppedTurn> stoppedTurnMatching(const ChatMessage &message, const QList<StoppedTurn> &stoppedTurns);

// Cancelled replies with a record become its stop line in place; those
// without one go, unless their turn is one of stoppedByOthers; records that
// met no reply insert their stop line by date. Stop lines are shown once:
// a reply whose stop line an earlier one already shows goes.
QList<ChatMessage> mergeStoppedTurns(const QList<StoppedTurn> &stoppedTurns, const QList<ChatMessage> &messages,
    const QSet<QString> &stoppedByOthers);

} // namespace quorell
