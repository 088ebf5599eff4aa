/*
 * Answers id and equality through the carried view model, whatever its case.
 */
#include "models/timeline/ChatTimelineEntry.h"

namespace quorell {

const DateSeparatorViewModel &ChatTimelineEntry::emptyDate()
{
    static const DateSeparatorViewModel empty;
    return empty;
}

const QString &ChatTimelineEntry::id() const
{
    // Without the spelled-out reference type the lambda would return a copy, leaving id() with a
    // dangling reference.
    return visit([](const auto &viewModel) -> const QString & { return viewModel.id; });
}

bool ChatTimelineEntry::operator==(const ChatTimelineEntry &other) const
{
    if (m_node == other.m_node)
        return true;
    return visit([&other](const auto &viewModel) {
        // An entry without a node still equals one holding a blank date separator, since as()
        // falls back to emptyDate().
        const auto *theirs = other.as<std::remove_cvref_t<decltype(viewModel)>>();
        return theirs && *theirs == viewModel;
    });
}

} // namespace quorell
