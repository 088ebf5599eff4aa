#pragma once

#include "viewmodels/tasks/TaskHandoff.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

class StreamingSession;
struct TurnStateSnapshot;

// How a hand-off turn stands, from the two places that know. None: nothing
// to show.

// From the backend's state of the last turn of the hand-off's chain: a
// completed turn is finished even with an approval left in it; a failed or
// cancelled one shows nothing.
std::optional<TaskHandoff> handoffOfTurnState(const TurnStateSnapshot &lastTurn);

// From the thread's live session on this computer, when it follows turnId
// now or did earlier (then the state of the turn it follows now). A turn
// whose end the session already holds is left to the backend.
std::optional<TaskHandoff> handoffOfLiveSession(const StreamingSession &session, const QString &turnId);

} // namespace quorell
