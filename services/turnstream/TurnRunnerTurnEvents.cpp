#include "services/turnstream/TurnRunner.h"

#include "models/turn/ProgressEvents.h"
#include "models/turn/TurnStreamEvent.h"

namespace quorell {

QCoro::Task<std::optional<bool>> TurnRunner::applyTurnEvent(TurnStreamEvent event, RunState &run) const
{
    if (!event.type)
        co_return std::nullopt;
    const QString &type = *event.type;
    const ProgressCallbacks &progress = run.progress;

    // Streamed pieces keep their edge whitespace: trimmed, "Hello" and " word"
    // would read "Helloword".
    if (type == QLatin1String("answer_chunk") && event.content) {
        progress.onAnswerDelta(cleanedPiece(*event.content));
        run.policy.recordProgress();
    } else if (type == QLatin1String("answer_reset")) {
        progress.onAnswerReset();
        run.policy.recordProgress();
    } else if (type == QLatin1String("planning_delta") && event.content) {
        progress.onPlanningDelta(cleanedPiece(*event.content));
        run.policy.recordProgress();
    } else if (type == QLatin1String("tool_started") && event.name) {
        progress.onToolEvent(TurnToolActivity{*event.name, TurnToolActivity::Phase::started, {}, {}});
        run.policy.recordProgress();
    } else if (type == QLatin1String("scratchpad_update") && event.tasks) {
        progress.onScratchpadUpdate(*event.tasks);
        run.policy.recordProgress();
    } else if (type == QLatin1String("clarification_needed") && event.content && !event.content->isEmpty()) {
        run.policy.recordSuspension();
        if (run.callbacks.onClarification)
            run.callbacks.onClarification(*event.content, false);
        if (run.callbacks.onSuspended)
            run.callbacks.onSuspended(QStringLiteral("awaiting_user"));
    } else if (type == QLatin1String("status_changed")) {
        co_return co_await reloadStatus(run);
    }
    co_return std::nullopt;
}

} // namespace quorell
