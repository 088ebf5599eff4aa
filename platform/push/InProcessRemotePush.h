#pragma once

#include "platform/push/RemotePushChannel.h"

namespace quorell {

// The desktop has no remote push service: registration asks nobody and no
// token ever comes from outside. What the channel delivers comes from inside
// the process, through the deliver calls.
class InProcessRemotePush final : public RemotePushChannel
{
    Q_OBJECT

public:
    using RemotePushChannel::RemotePushChannel;

    // Counted, and otherwise nothing: there is nobody to ask.
    void registerForRemoteNotifications() override;
    int registrationRequests() const { return m_registrationRequests; }

    void deliverToken(const QByteArray &token);
    void deliverRegistrationFailure(const QString &description);
    void deliverNotification(const QVariantMap &userInfo);

private:
    int m_registrationRequests = 0;
};

} // namespace quorell
