/*
 * Decides whether a turn is running by checking its start flag, then deriving a display status
 * from the caller's word and the state's flags.
 */
#include "models/timeline/ActiveRun.h"

#include "models/turn/RunDisplayStatus.h"
#include "models/turn/TurnRendererState.h"

namespace quorell {

bool isActivelyRunning(const TurnRendererState &state, QStringView status)
{
    if (!state.threadStateUpdateStarted)
        return false;
    return isActive(
        runDisplayStatus(status, state.isTerminal, state.failureReason, state.approvalRequest.has_value(), false));
}

} // namespace quorell
