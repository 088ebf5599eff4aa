#include "models/timeline/IncrementalChatTimelineBuilder.h"

#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "models/timeline/MessageGroupMemo.h"

namespace quorell {

IncrementalChatTimelineBuilder::IncrementalChatTimelineBuilder()
    : m_memo(std::make_unique<MessageGroupMemo>())
{
}

IncrementalChatTimelineBuilder::~IncrementalChatTimelineBuilder() = default;

QList<ChatTimelineEntry> IncrementalChatTimelineBuilder::build(const ChatTimelineBuilderInput &input)
{
    auto memo = std::make_unique<MessageGroupMemo>();
    QList<ChatTimelineEntry> list = DefaultChatTimelineBuilder::buildReusing(input, m_memo.get(), memo.get());
    m_memo = std::move(memo);
    return list;
}

} // namespace quorell
