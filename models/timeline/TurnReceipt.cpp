/*
 * Builds the one-line receipt of a finished turn from its work trace, or none when the trace holds
 * nothing to report.
 */
#include "models/timeline/TurnReceipt.h"

#include "models/timeline/ElapsedPhrase.h"
#include "models/turn/TurnStatusLine.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

std::optional<TurnReceipt> TurnReceipt::fromTrace(const WorkTrace &trace)
{
    // True for an empty list of steps too, so a trace without steps, reasoning or a late stop gets
    // no receipt.
    const bool onlyRunMessages = std::all_of(trace.steps.cbegin(), trace.steps.cend(),
        [](const WorkTrace::Step &s) { return s.kind == WorkTrace::Step::Kind::runMessage; });
    if (!trace.finishedDespiteStop && onlyRunMessages && trace.reasoning.isEmpty())
        return std::nullopt;

    QStringList parts;
    // The late stop takes the place of the duration; the two are never shown together.
    if (trace.finishedDespiteStop) {
        parts.append(QStringLiteral("Finished before your stop reached it"));
    } else if (const auto duration = nonNegativeInterval(trace.startedAt, trace.finishedAt)) {
        parts.append(QStringLiteral("Worked ") + elapsedPhrase(*duration));
    } else {
        parts.append(QStringLiteral("Worked"));
    }
    // A count of 0 adds nothing; without a usable interval, one tool gives "Worked · 1 step".
    if (trace.toolCount >= 1) {
        parts.append(QStringLiteral("%1 %2")
                         .arg(trace.toolCount)
                         .arg(trace.toolCount == 1 ? QStringLiteral("step") : QStringLiteral("steps")));
    }
    return TurnReceipt{.turnId = trace.turnId, .label = parts.join(QStringLiteral(" · "))};
}

} // namespace quorell
