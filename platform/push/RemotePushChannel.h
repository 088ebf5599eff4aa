#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace quorell {

// The platform's remote push service as the application sees it: a request
// for this device's push token, and what the service hands back (the token,
// a failed registration, a notification that arrived). Main thread only.
class RemotePushChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks the platform for this device's push token; the answer, if the
    // platform gives one, is `tokenReceived` or `registrationFailed`.
    virtual void registerForRemoteNotifications() = 0;

Q_SIGNALS:
    // The platform's device token, as bytes.
    void tokenReceived(const QByteArray &token);
    // Registration failed; the platform's description of the error.
    void registrationFailed(const QString &description);
    // A remote notification's user info.
    void notificationReceived(const QVariantMap &userInfo);
};

} // namespace quorell
