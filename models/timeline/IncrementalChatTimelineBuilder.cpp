#include "models/timeline/IncrementalChatTimelineBuilder.h"

#include "models/timeline/ChatTimelineBuilderInput.h"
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
    if (m_lastInput && *m_lastInput == input)
        return m_lastList;
    auto memo = std::make_unique<MessageGroupMemo>();
    m_lastList = DefaultChatTimelineBuilder::buildReusing(input, m_memo.get(), memo.get());
    m_memo = std::move(memo);
    m_lastInput = std::make_unique<ChatTimelineBuilderInput>(input);
    return m_lastList;
}

} // namespace quorell
