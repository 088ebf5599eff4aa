/*
 * Turns each deliver call straight into the matching signal, so directly connected receivers have
 * run before it returns; registering raises a counter and emits nothing.
 */
#include "platform/push/InProcessRemotePush.h"

namespace quorell {

void InProcessRemotePush::registerForRemoteNotifications()
{
    ++m_registrationRequests;
}

void InProcessRemotePush::deliverToken(const QByteArray &token)
{
    Q_EMIT tokenReceived(token);
}

void InProcessRemotePush::deliverRegistrationFailure(const QString &description)
{
    Q_EMIT registrationFailed(description);
}

void InProcessRemotePush::deliverNotification(const QVariantMap &userInfo)
{
    Q_EMIT notificationReceived(userInfo);
}

} // namespace quorell
