#pragma once

#include "models/timeline/ChatTimelineBuilder.h"

namespace quorell {

struct MessageGroupMemo;

// The timeline builder: one pass over the messages into content groups (a
// message with its approvals and files, an asset, a hand-off, a fan-out), the
// groups in the server's content order, then the thread's files, the live
// answer, the turn's approvals, status line and run artifacts, the approvals
// left (by answer time) and the status cards, de-duplicated by id. Pure and
// stateless: the same input always gives the same list.
class DefaultChatTimelineBuilder final : public ChatTimelineBuilder
{
public:
    QList<ChatTimelineEntry> build(const ChatTimelineBuilderInput &input) const override;

    // The same list, taking over (and spending) the message groups previous
    // remembers where they cannot differ, or its list when only the live turn
    // changed, and remembering this build's in next when given. previous and
    // next are different memos.
    static QList<ChatTimelineEntry> buildReusing(const ChatTimelineBuilderInput &input, MessageGroupMemo *previous,
        MessageGroupMemo *next);
};

} // namespace quorell
