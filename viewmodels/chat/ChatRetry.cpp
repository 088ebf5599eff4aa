#include "viewmodels/chat/ChatRetry.h"

namespace quorell {

void ChatRetry::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId, const std::optional<QDateTime> &movedAt)
{
}

bool ChatRetry::isRetryStillCurrent(const std::optional<QDateTime> &movedAt, const FailedTurnRetryIdentity &identity) const
{
    return {};
}

} // namespace quorell
