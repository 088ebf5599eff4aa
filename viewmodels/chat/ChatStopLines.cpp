#include "viewmodels/chat/ChatStopLines.h"

namespace quorell {

void ChatStopLines::reconcileMessages()
{
}

void ChatStopLines::syncSessionSettledState()
{
}

ChatViewModel::StopRequests ChatStopLines::stopRequestedTurnIds() const
{
    return {};
}

} // namespace quorell
