#pragma once

#include "models/timeline/ChatTimelineEntry.h"

#include <QtCore/QList>

#include <memory>

namespace quorell {

struct ChatTimelineBuilderInput;
struct MessageGroupMemo;

// The timeline of one thread rebuilt on every change of its input (the caller
// skips equal inputs). Each build takes over the previous build's groups of
// the leading messages that are unchanged (while receipts and approvals are),
// so a streamed message or a growing live answer makes only the thread's tail
// again, and those of all its messages behind a page of older ones put in
// front, which makes only that page's; a change of the live turn alone makes
// only the entries after the thread's content, in the list it gave last, once
// the caller has let go of that list. Gives exactly what
// DefaultChatTimelineBuilder gives for the same input.
class IncrementalChatTimelineBuilder
{
public:
    IncrementalChatTimelineBuilder();
    ~IncrementalChatTimelineBuilder();
    IncrementalChatTimelineBuilder(const IncrementalChatTimelineBuilder &) = delete;
    IncrementalChatTimelineBuilder &operator=(const IncrementalChatTimelineBuilder &) = delete;

    QList<ChatTimelineEntry> build(const ChatTimelineBuilderInput &input);

private:
    std::unique_ptr<MessageGroupMemo> m_memo;
    // The memo before it, spent and emptied; the next build fills it.
    std::unique_ptr<MessageGroupMemo> m_spareMemo;
};

} // namespace quorell
