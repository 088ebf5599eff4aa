#pragma once

#include "platform/push/PushMessagingClient.h"

namespace quorell {

// The desktop has no push-messaging service: no messaging token is ever
// made, so this computer is never registered for pushes.
class DesktopPushMessaging final : public PushMessagingClient
{
    Q_OBJECT

public:
    using PushMessagingClient::PushMessagingClient;

    // Nothing takes it.
    void setPlatformPushToken(const QByteArray &token) override;
    // Always fails with PushMessagingUnavailable.
    QCoro::Task<QString> fetchMessagingToken() override;
    // There is no token to delete: succeeds.
    QCoro::Task<void> deleteMessagingToken() override;
};

} // namespace quorell
