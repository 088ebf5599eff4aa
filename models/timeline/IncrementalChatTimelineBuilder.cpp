/*
 * Keeps two memos: each build reads the one the last build filled and fills the other.
 */
#include "models/timeline/IncrementalChatTimelineBuilder.h"

#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "models/timeline/MessageGroupMemo.h"

#include <utility>

namespace quorell {

IncrementalChatTimelineBuilder::IncrementalChatTimelineBuilder()
    : m_memo(std::make_unique<MessageGroupMemo>())
    , m_spareMemo(std::make_unique<MessageGroupMemo>())
{
}

// Defaulted here because the header only declares MessageGroupMemo, and unique_ptr needs the whole
// type to delete it.
IncrementalChatTimelineBuilder::~IncrementalChatTimelineBuilder() = default;

QList<ChatTimelineEntry> IncrementalChatTimelineBuilder::build(const ChatTimelineBuilderInput &input)
{
    QList<ChatTimelineEntry> list = DefaultChatTimelineBuilder::buildReusing(input, m_memo.get(), m_spareMemo.get());
    // Swapped after the build, so the memo just filled is the next one read.
    std::swap(m_memo, m_spareMemo);
    return list;
}

} // namespace quorell
