#pragma once

#include "models/turn/TurnProgressEvent.h"

#include <QtCore/QList>

namespace quorell {

struct TurnStateInner;

// The events that lead from one snapshot's inner state to the next: answer
// events, planning events, tool starts (in the map's order), then the task
// list. A null previous state counts as empty; new text is cleaned of agent
// markup.
QList<TurnProgressEvent> progressEvents(const TurnStateInner *previous, const TurnStateInner &current);

} // namespace quorell
