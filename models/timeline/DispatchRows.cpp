#include "models/timeline/DispatchRows.h"

#include <algorithm>

namespace quorell {

QString FanoutDispatchTimelineViewModel::headline() const
{
    const bool allStarted =
        std::all_of(children.cbegin(), children.cend(), [](const Child &child) { return child.turnId.has_value(); });
    // The noun stays plural whatever the count, as the row has always read.
    return (allStarted ? QStringLiteral("Sent to %1 agents") : QStringLiteral("Asked %1 agents")).arg(children.size());
}

QString FanoutDispatchTimelineViewModel::accessibilityLabel() const
{
    return headline() + QStringLiteral(". ")
        + (sourceReviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"))
        + QStringLiteral(". Each agent works in its own thread.");
}

} // namespace quorell
