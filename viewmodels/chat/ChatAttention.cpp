#include "viewmodels/chat/ChatAttention.h"

namespace quorell {

QCoro::Task<void> ChatAttention::refreshLastHere(QDateTime lastVisit)
{
    co_return;
}

void ChatAttention::reportRenderedReplies(bool isVisible)
{
}

} // namespace quorell
