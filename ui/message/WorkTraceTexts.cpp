/*
 * Turns traces, steps and tasks into the words that the work trace view shows and speaks. The
 * functions are static and read only their arguments, so they need no view. Shown and spoken texts
 * are made separately where a sign would read badly aloud, as with the count of repeated calls.
 */
#include "ui/message/WorkTraceView.h"

#include "models/timeline/ElapsedPhrase.h"
#include "models/turn/TurnStatusLine.h"

namespace quorell {

namespace {

const QString workTraceDot = QStringLiteral(" \u00B7 ");

// " · <duration>", or nothing without a duration.
QString workTraceDurationSuffix(const WorkTrace::Step &step)
{
    return step.duration ? workTraceDot + elapsedPhrase(*step.duration) : QString();
}

bool showsNothing(const WorkTrace &trace)
{
    return trace.steps.isEmpty() && trace.reasoning.isEmpty() && trace.tasks.isEmpty();
}

} // namespace

QString WorkTraceView::summaryText(const std::optional<WorkTrace> &trace)
{
    if (!trace)
        return QStringLiteral("Nothing to show yet.");
    // A missing finish time is what marks a turn as still running.
    if (!trace->finishedAt)
        return QStringLiteral("Not finished \u00B7 updates live");
    // Without a usable interval between the two times, the line says only that the turn is
    // finished.
    const std::optional<double> worked = nonNegativeInterval(trace->startedAt, trace->finishedAt);
    if (!worked)
        return QStringLiteral("Finished");
    return QStringLiteral("Worked ") + elapsedPhrase(*worked);
}

std::optional<QString> WorkTraceView::placeholderText(const std::optional<WorkTrace> &trace)
{
    if (trace && !showsNothing(*trace))
        return std::nullopt;
    // An empty trace that is still running reads like a missing one, since steps may yet come;
    // only a finished one is said to have none.
    if (!trace || !trace->finishedAt)
        return QStringLiteral("Nothing to show yet.");
    return QStringLiteral("No steps were recorded.");
}

QString WorkTraceView::stepLabel(const WorkTrace::Step &step)
{
    switch (step.kind) {
    case WorkTrace::Step::Kind::update:
    case WorkTrace::Step::Kind::runMessage:
        return QStringLiteral("Update");
    case WorkTrace::Step::Kind::said:
        return QStringLiteral("Wrote");
    // Only tool steps go on to the outcome checks below.
    case WorkTrace::Step::Kind::tool:
        break;
    }
    // A running step is labelled without a duration, even if it carries one.
    if (step.outcome == TurnTraceStep::Outcome::running)
        return QStringLiteral("Tool \u00B7 running");
    if (step.outcome == TurnTraceStep::Outcome::failed) {
        // The number appears only when some of the calls went well: 2 of 5 gives "2 failed", while
        // 5 of 5, or a single failed call, gives just "failed".
        const QString failed = step.failedCount < step.count
            ? QString::number(step.failedCount) + QStringLiteral(" failed")
            : QStringLiteral("failed");
        return QStringLiteral("Tool") + workTraceDot + failed + workTraceDurationSuffix(step);
    }
    return QStringLiteral("Tool") + workTraceDurationSuffix(step);
}

QString WorkTraceView::stepText(const WorkTrace::Step &step)
{
    // A count of 0 or 1 adds nothing; "grep" with a count of 3 becomes "grep × 3".
    if (step.count < 2)
        return step.text;
    return step.text + QStringLiteral(" \u00D7 ") + QString::number(step.count);
}

QString WorkTraceView::stepAccessibilityLabel(const WorkTrace::Step &step)
{
    if (step.count < 2)
        return step.text;
    return step.text + QStringLiteral(", ") + QString::number(step.count) + QStringLiteral(" calls");
}

QString WorkTraceView::taskAccessibilityLabel(const AgentTask &task)
{
    return (task.completed ? QStringLiteral("Done") : QStringLiteral("Not done")) + QStringLiteral(": ") + task.title;
}

} // namespace quorell
