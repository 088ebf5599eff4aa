/*
 * Rebuilds the display state of a finished turn by sending its facts through applyFact, with
 * callbacks that turn each one into a reducer event. The last snapshot's answer is put in first,
 * the facts are then applied in stream order, and a final step restores that answer if the facts
 * ended up writing another turn's.
 */
#include "models/turn/FinishedTurnReplay.h"

#include "base/time/Iso8601.h"
#include "models/turn/FactCursor.h"
#include "models/turn/FinishedTurn.h"
#include "models/turn/TurnFact.h"
#include "models/turn/TurnRendererReducer.h"

namespace quorell {

FinishedTurnReplay FinishedTurnReplay::of(const FinishedTurn &finished, const QString &turnId)
{
    FinishedTurnReplay replay;
    std::optional<QString> answerOwnerTurnId;
    const auto apply = [&replay](const TurnProgressEvent &event) { replay.state = applying(replay.state, {event}); };

    // This answer lasts only if no fact takes the answer over: the first non-terminal fact applied
    // triggers a reset that clears it.
    const QString answer = finished.last ? finished.last->state.answer : QString();
    if (!answer.isEmpty())
        apply(progress::AnswerDelta{answer});

    // The callbacks capture locals by reference, so they must not be kept beyond this call.
    const ProgressCallbacks callbacks{
        .onPlanningDelta = [&](const QString &text) { apply(progress::PlanningDelta{text}); },
        .onToolEvent = [&](const TurnToolActivity &activity) { apply(progressEvent(activity)); },
        .onScratchpadUpdate = [&](const QList<AgentTask> &tasks) { apply(progress::TasksUpdated{tasks}); },
        .onAnswerDelta = [&](const QString &text) { apply(progress::AnswerDelta{text}); },
        .onAnswerReset = [&] { apply(progress::AnswerReset{}); },
        .onStatusUpdate =
            [&](const QString &note, const std::optional<QDateTime> &at, const QString &id) {
                apply(progress::StatusUpdate{note, at, id});
            },
        .onThreadStateUpdateStarted = [&] { apply(progress::ThreadStateUpdateStarted{}); },
        .onSteeringReply = {},
        .onFactAnswerOwnership =
            [&](const QString &id) {
                // A later turn overwrites this, so after the loop it names the last turn that took
                // over.
                answerOwnerTurnId = id;
                apply(progress::FactStreamTookOver{id});
            },
        .onSnapshot = {},
        .onHeard = {},
    };

    const std::optional<TurnStateSnapshot> &start = finished.first ? finished.first : finished.last;
    FactCursor cursor = FactCursor::startingOn(start ? start->turnId : turnId);
    const std::optional<QDateTime> cancelRequestedAt =
        finished.last ? parseISO8601Timestamp(finished.last->cancelRequestedAt) : std::nullopt;
    for (const TurnFact &fact : finished.facts) {
        // Must run before applyFact, so that the copy leaves out the fact that came too late. With
        // a cancel request at 10:05 and facts at 10:04, 10:05 and 10:06, the trace is copied just
        // before the 10:06 fact and includes the 10:05 one. It is taken once and stays absent if
        // no fact is later than the request.
        if (cancelRequestedAt && !replay.stepsAtStop) {
            const std::optional<QDateTime> at = parseISO8601Timestamp(fact.at);
            if (at && *at > *cancelRequestedAt)
                replay.stepsAtStop = replay.state.trace;
        }
        applyFact(fact, cursor, callbacks);
    }

    // The facts wrote another turn's answer: the last snapshot's stands.
    if (answerOwnerTurnId && (!finished.last || *answerOwnerTurnId != finished.last->turnId)) {
        // The reset comes first because the answer is added as a delta, which would otherwise
        // follow the other turn's text.
        apply(progress::AnswerReset{});
        if (!answer.isEmpty())
            apply(progress::AnswerDelta{answer});
    }
    return replay;
}

} // namespace quorell
