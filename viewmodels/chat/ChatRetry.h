#pragma once

#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// Sends a failed turn's source request again, after checking that it is the
// user's own, readable and that nothing moved on meanwhile.
class ChatRetry final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    bool isResolvingFailureRetry() const { return m_isResolvingFailureRetry; }
    void retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
        const std::optional<QDateTime> &movedAt);
    bool isRetryStillCurrent(const std::optional<QDateTime> &movedAt, const FailedTurnRetryIdentity &identity) const;

private:
    bool m_isResolvingFailureRetry{false};
};

} // namespace quorell
