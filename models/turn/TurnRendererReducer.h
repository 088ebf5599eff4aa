#pragma once

#include "models/turn/TurnProgressEvent.h"
#include "models/turn/TurnRendererState.h"

#include <QtCore/QList>

namespace quorell {

// The state after applying events in order: answer and planning grow, tools
// in flight and the trace follow tool events, answer segments close into said
// steps before each tool start and note, and the current-operation line is
// refreshed. Status, version and the other snapshot fields are left alone.
TurnRendererState applying(const TurnRendererState &state, const QList<TurnProgressEvent> &events);

} // namespace quorell
