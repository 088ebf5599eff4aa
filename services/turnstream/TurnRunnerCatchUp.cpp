#include "services/turnstream/TurnRunner.h"

#include "models/turn/ProgressEvents.h"

#include <type_traits>

namespace quorell {

void TurnRunner::applyCatchUpState(const TurnStateInner &state, RunState &run)
{
    const ProgressCallbacks &progress = run.progress;
    const bool owns = run.cursor.ownsAnswer;
    // A first snapshot that already holds an answer replaces whatever was shown.
    if (!owns && !run.previousCatchUpState && !state.answer.isEmpty())
        progress.onAnswerReset();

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
    run.previousCatchUpState = state;
}

} // namespace quorell
