#pragma once

#include <QtCore/QString>

namespace quorell {

struct TurnRendererState;

// Whether a turn is visibly working right now: its thread-state update has
// started and its displayed status is one of the active ones. The status word
// is the caller's; the state's own status is not read.
bool isActivelyRunning(const TurnRendererState &state, QStringView status);

} // namespace quorell
