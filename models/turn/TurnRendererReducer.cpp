/*
 * Folds progress events, in order, into a copy of a turn's renderer state, with one apply overload
 * per event type chosen by std::visit. Deltas grow the text, while tool starts and notes first
 * close the open answer text into a said step, so the trace keeps the order in which text and
 * tools arrived. A tool's name leaves toolsInProgress only when no trace step of that name is
 * still running.
 */
#include "models/turn/TurnRendererReducer.h"

#include "base/text/Graphemes.h"
#include "base/text/StringOrder.h"
#include "models/turn/CurrentOperation.h"

#include <algorithm>

namespace quorell {

namespace {

using Kind = TurnTraceStep::Kind;
using Outcome = TurnTraceStep::Outcome;

bool isRunningTool(const TurnTraceStep &step, const QString &name)
{
    return step.kind == Kind::tool && step.text == name && step.outcome == Outcome::running;
}

void appendStep(TurnRendererState &state, Kind kind, const QString &text, const std::optional<QDateTime> &at,
    std::optional<Outcome> outcome, const std::optional<QString> &turnId)
{
    state.trace.append(TurnTraceStep{
        .id = state.trace.size(),
        .kind = kind,
        .text = text,
        .startedAt = at,
        .outcome = outcome,
        .turnId = turnId,
    });
}

// Closes the answer written since the last segment into a said step.
void closeAnswerSegment(TurnRendererState &state, const std::optional<QDateTime> &at,
    const std::optional<QString> &turnId)
{
    const QString segment = state.openAnswerSegment();
    if (!segment.isEmpty())
        appendStep(state, Kind::said, segment, at, std::nullopt, turnId);
    // Counted on the raw answer, not on the cleaned segment, and moved on even when cleaning left
    // nothing to append. After "Hi there" is closed the start is 8, and the next segment begins
    // with the ninth cluster.
    state.answerSegmentStart = text::graphemeCount(state.answer);
}

void apply(TurnRendererState &state, const progress::AnswerDelta &e)
{
    // This copy shares the old buffer, by whose address the memo recognises the text. Appending to
    // a shared string writes to a new buffer, so both texts stay intact for noteAppended.
    const QString before = state.answer;
    state.answer += e.text;
    state.openSegmentMemo.noteAppended(before, state.answer);
}

void apply(TurnRendererState &state, const progress::PlanningDelta &e)
{
    state.planning += e.text;
}

void apply(TurnRendererState &state, const progress::AnswerReset &)
{
    state.answer.clear();
    // Has to go back together with the answer, or the start would lie past the end of the new
    // text. Said steps already in the trace stay.
    state.answerSegmentStart = 0;
}

void apply(TurnRendererState &state, const progress::TasksUpdated &e)
{
    state.tasks = e.tasks;
}

void apply(TurnRendererState &state, const progress::ThreadStateUpdateStarted &)
{
    state.threadStateUpdateStarted = true;
}

void apply(TurnRendererState &state, const progress::ToolStarted &e)
{
    const bool alreadyRunning = std::any_of(state.trace.cbegin(), state.trace.cend(),
        [&](const TurnTraceStep &s) { return isRunningTool(s, e.tool); });
    // Undated starts come from snapshots: they add nothing the trace already
    // shows, nor anything once the fact stream owns the trace.
    if (!e.at && (alreadyRunning || state.factsOwnTrace))
        return;
    closeAnswerSegment(state, e.at, e.turnId);
    if (!state.toolsInProgress.contains(e.tool)) {
        state.toolsInProgress.append(e.tool);
        state.toolsInProgress = text::sortedStandard(state.toolsInProgress);
    }
    // A dated start of a tool that is already running still gets its own step, so two calls of one
    // tool make two steps but one name in toolsInProgress.
    appendStep(state, Kind::tool, e.tool, e.at, Outcome::running, e.turnId);
    state.currentOperation = usingToolText(e.tool);
}

void apply(TurnRendererState &state, const progress::ToolFinished &e)
{
    // Closes the oldest matching step only. With two running "search" steps and no turn id, the
    // first finish ends the first step and the name stays in toolsInProgress until the second
    // finish.
    for (TurnTraceStep &step : state.trace) {
        // A step without a turn id does not match an event that has one.
        if (isRunningTool(step, e.tool) && (!e.turnId || step.turnId == e.turnId)) {
            step.finishedAt = e.at;
            step.outcome = e.failed ? Outcome::failed : Outcome::succeeded;
            break;
        }
    }
    if (std::none_of(state.trace.cbegin(), state.trace.cend(),
            [&](const TurnTraceStep &s) { return isRunningTool(s, e.tool); }))
        state.toolsInProgress.removeAll(e.tool);
    // The line goes back to the running tool that started last. If none is left, it stays as it is
    // here.
    for (auto it = state.trace.crbegin(); it != state.trace.crend(); ++it) {
        if (it->kind == Kind::tool && it->outcome == Outcome::running) {
            state.currentOperation = usingToolText(it->text);
            break;
        }
    }
}

void apply(TurnRendererState &state, const progress::StatusUpdate &e)
{
    closeAnswerSegment(state, e.at, e.turnId);
    appendStep(state, Kind::update, e.note, e.at, std::nullopt, e.turnId);
}

// The fact stream replays its turn's steps with their real times, so its
// earlier copies, and every undated step from snapshots, make way.
void apply(TurnRendererState &state, const progress::FactStreamTookOver &e)
{
    state.factsOwnTrace = true;
    QList<TurnTraceStep> kept;
    QStringList running;
    for (const TurnTraceStep &step : std::as_const(state.trace)) {
        if (!step.startedAt || step.turnId == e.turnId)
            continue;
        TurnTraceStep renumbered = step;
        renumbered.id = kept.size();
        kept.append(renumbered);
        if (step.kind == Kind::tool && step.outcome == Outcome::running && !running.contains(step.text))
            running.append(step.text);
    }
    state.trace = kept;
    // Rebuilt from the steps that were kept, so a tool whose running steps were all dropped leaves
    // the list until the stream reports it again.
    state.toolsInProgress = text::sortedStandard(running);
}

} // namespace

TurnRendererState applying(const TurnRendererState &state, const QList<TurnProgressEvent> &events)
{
    TurnRendererState result = state;
    for (const TurnProgressEvent &event : events)
        std::visit([&result](const auto &e) { apply(result, e); }, event);
    // While tools run, their events keep the line.
    if (result.toolsInProgress.isEmpty())
        result.currentOperation = operationText(result);
    return result;
}

} // namespace quorell
