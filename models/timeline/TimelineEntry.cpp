/*
 * Hands out, by reference, the id of whichever view model the entry holds.
 */
#include "models/timeline/TimelineEntry.h"

namespace quorell {

const QString &ChatTimelineEntry::id() const
{
    return std::visit([](const auto &viewModel) -> const QString & { return viewModel.id; }, value);
}

} // namespace quorell
