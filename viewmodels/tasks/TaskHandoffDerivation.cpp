/*
 * Maps a turn's state to a hand-off, from either a backend snapshot or a live session. Both entry
 * points first sort out the turns that have ended, then pass the approval flag and the status text
 * to one shared helper, so a running turn reads the same from both sources.
 */
#include "viewmodels/tasks/TaskHandoffDerivation.h"

#include "models/chat/TurnStateSnapshot.h"
#include "services/streaming/StreamingSession.h"

namespace quorell {
namespace {

// What a turn that has not ended waits for, by its status.
TaskHandoff unfinishedTaskHandoff(bool waitsForApproval, const QString &status)
{
    // An open approval outranks the status: a "paused" turn with a request gives needsOK.
    if (waitsForApproval)
        return TaskHandoff::needsOK;
    if (status == QLatin1StringView("awaiting_user"))
        return TaskHandoff::needsAnswer;
    if (status == QLatin1StringView("paused") || status == QLatin1StringView("held"))
        return TaskHandoff::paused;
    // Any other status text, also an unknown or empty one, counts as working.
    return TaskHandoff::working;
}

} // namespace

std::optional<TaskHandoff> handoffOfTurnState(const TurnStateSnapshot &lastTurn)
{
    const QString &status = lastTurn.status;
    if (status == QLatin1StringView("completed"))
        return TaskHandoff::finished;
    if (status == QLatin1StringView("failed") || status == QLatin1StringView("cancelled"))
        return std::nullopt;
    return unfinishedTaskHandoff(lastTurn.state.approvalRequest.has_value(), status);
}

std::optional<TaskHandoff> handoffOfLiveSession(const StreamingSession &session, const QString &turnId)
{
    if (session.turnId() != turnId && !session.earlierTurnIds.contains(turnId))
        return std::nullopt;
    if (session.turnSessionStore().terminalState())
        return std::nullopt;
    return unfinishedTaskHandoff(session.approvalRequest.has_value(), session.turnStatus);
}

} // namespace quorell
