#include "models/timeline/ChatTimelineEntry.h"

namespace quorell {

const QString &ChatTimelineEntry::id() const
{
    return std::visit([](const auto &viewModel) -> const QString & { return viewModel.id; }, value);
}

} // namespace quorell
