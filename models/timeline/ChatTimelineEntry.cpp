#include "models/timeline/ChatTimelineEntry.h"

namespace quorell {

const ChatTimelineEntry::Value &ChatTimelineEntry::emptyValue()
{
    static const Value empty;
    return empty;
}

const QString &ChatTimelineEntry::id() const
{
    return std::visit([](const auto &viewModel) -> const QString & { return viewModel.id; }, value());
}

} // namespace quorell
