/*
 * Rebuilds what a completed turn leaves behind by replaying its recorded history into a state and
 * building the work trace from that.
 */
#include "models/turn/CompletedTurn.h"

#include "base/time/Iso8601.h"
#include "models/turn/FinishedTurn.h"
#include "models/turn/FinishedTurnReplay.h"

namespace quorell {

std::optional<CompletedTurn> CompletedTurn::rebuild(const QString &turnId,
    const std::optional<QString> &answerMessageId, const FinishedTurn &finished, const QDateTime &now)
{
    if (finished.terminalOutcome() != QLatin1String("completed"))
        return std::nullopt;
    FinishedTurnReplay replay = FinishedTurnReplay::of(finished, turnId);
    // Both fields are set before WorkTrace::build receives the state, whatever status the replay
    // ended with.
    replay.state.status = QStringLiteral("completed");
    replay.state.isTerminal = true;
    // Asked to stop, it completed all the same.
    const bool finishedDespiteStop = finished.last && parseISO8601Timestamp(finished.last->cancelRequestedAt);
    const WorkTrace trace = WorkTrace::build(turnId, finished.otherTurnIds(turnId), replay.state,
        finished.runStartedAt(), finished.finishedAt().value_or(now), finishedDespiteStop, answerMessageId);
    // Artifacts are kept even when the trace shows no work and is dropped; without a last record
    // their list is empty.
    return CompletedTurn{
        .trace = trace.showsWork() ? std::optional<WorkTrace>(trace) : std::nullopt,
        .artifacts = finished.last ? finished.last->state.artifacts : QList<RunArtifact>(),
    };
}

} // namespace quorell
