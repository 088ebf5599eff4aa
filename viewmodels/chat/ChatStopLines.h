#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// After each change of the message list: asks the streaming manager to
// rebuild the stop lines of turns that ended stopped elsewhere, and keeps a
// restored session's wait-ended flag in step with the timeline.
class ChatStopLines final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    void reconcileMessages();
    void syncSessionSettledState();
    ChatViewModel::StopRequests stopRequestedTurnIds() const;
};

} // namespace quorell
