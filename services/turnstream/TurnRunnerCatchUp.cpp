/*
 * Turns the difference between two turn states into progress callbacks and tells the waiting
 * callbacks when a turn is suspended. A non-terminal snapshot passes the gate, is compared with
 * the last applied state, and then feeds the stall policy. The final snapshot goes straight to the
 * comparison, without the waiting reaction or the policy. The base of each comparison lives in the
 * run's state, so it outlasts a reconnect.
 */
#include "services/turnstream/TurnRunner.h"

#include "models/chat/RunRecords.h"
#include "models/turn/ProgressEvents.h"

#include <type_traits>
#include <variant>

namespace quorell {

QCoro::Task<void> TurnRunner::applyCatchUp(TurnStateSnapshot snapshot, RunState &run) const
{
    // A refused snapshot leaves the base and the stall policy as they were, so the next accepted
    // one is compared with the last state really applied.
    if (run.callbacks.shouldApplySnapshot) {
        const bool apply = co_await run.callbacks.shouldApplySnapshot(snapshot);
        if (!apply)
            co_return;
    }
    applyCatchUpState(snapshot.state, run);
    const TurnStallPolicy::Sample sample = TurnStallPolicy::sample(snapshot);
    if (std::holds_alternative<TurnStallPolicy::Suspending>(sample))
        runWaitingReaction(snapshot.status, snapshot.state, true, run.callbacks);
    run.policy.observe(sample);
}

void TurnRunner::runWaitingReaction(const QString &status, const TurnStateInner &state, bool fromSnapshot,
    const RunCallbacks &callbacks)
{
    if (callbacks.onSuspended)
        callbacks.onSuspended(status);
    // Any other waiting status ends with onSuspended.
    if (status != QLatin1String("awaiting_user"))
        return;
    if (state.approvalRequest && callbacks.onApprovalRequest)
        callbacks.onApprovalRequest(*state.approvalRequest);
    if (state.clarificationQuestion && !state.clarificationQuestion->isEmpty() && callbacks.onClarification)
        callbacks.onClarification(*state.clarificationQuestion, fromSnapshot);
}

void TurnRunner::applyCatchUpState(const TurnStateInner &state, RunState &run)
{
    const ProgressCallbacks &progress = run.progress;
    // While the facts own the answer, its text and resets are skipped here, or it would be shown
    // twice; planning, tools and tasks still go through.
    const bool owns = run.cursor.ownsAnswer;
    // A first snapshot that already holds an answer replaces whatever was shown.
    if (!owns && !run.previousCatchUpState && !state.answer.isEmpty())
        progress.onAnswerReset();

    // Points into the run's state, so the new base is stored only after the loop.
    const TurnStateInner *previous = run.previousCatchUpState ? &*run.previousCatchUpState : nullptr;
    for (const TurnProgressEvent &event : progressEvents(previous, state)) {
        std::visit(
            [&](const auto &e) {
                using Event = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<Event, progress::AnswerDelta>) {
                    if (!owns)
                        progress.onAnswerDelta(e.text);
                } else if constexpr (std::is_same_v<Event, progress::AnswerReset>) {
                    if (!owns)
                        progress.onAnswerReset();
                } else if constexpr (std::is_same_v<Event, progress::PlanningDelta>) {
                    progress.onPlanningDelta(e.text);
                } else if constexpr (std::is_same_v<Event, progress::ToolStarted>) {
                    progress.onToolEvent(TurnToolActivity{e.tool, TurnToolActivity::Phase::started, {}, {}});
                } else if constexpr (std::is_same_v<Event, progress::TasksUpdated>) {
                    progress.onScratchpadUpdate(e.tasks);
                }
                // A comparison of two states yields no other event.
            },
            event);
    }
    // Stored even when answer events were skipped, so the next comparison starts from this state.
    run.previousCatchUpState = state;
}

} // namespace quorell
