#pragma once

#include "models/timeline/ChatTimelineEntry.h"

#include <QtCore/QList>

namespace quorell {

struct ChatTimelineBuilderInput;

// Turns one thread's input into the entries its timeline shows, in order.
class ChatTimelineBuilder
{
public:
    virtual ~ChatTimelineBuilder() = default;
    virtual QList<ChatTimelineEntry> build(const ChatTimelineBuilderInput &input) const = 0;
};

} // namespace quorell
