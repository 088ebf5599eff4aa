/*
 * Maps a tool activity to its progress event: a started phase gives ToolStarted, either end phase
 * gives ToolFinished, whose failed flag is set just for Phase::failed.
 */
#include "models/turn/TurnProgressEvent.h"

namespace quorell {

TurnProgressEvent progressEvent(const TurnToolActivity &activity)
{
    if (activity.phase == TurnToolActivity::Phase::started)
        return progress::ToolStarted{.tool = activity.tool, .at = activity.at, .turnId = activity.turnId};
    return progress::ToolFinished{
        .tool = activity.tool,
        .failed = activity.phase == TurnToolActivity::Phase::failed,
        .at = activity.at,
        .turnId = activity.turnId,
    };
}

} // namespace quorell
