#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The push-messaging layer over the platform's push service: it takes the
// platform's push token and derives the messaging token the backend sends
// pushes to. Main thread only.
class PushMessagingClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The platform's push token, as its service handed it over.
    virtual void setPlatformPushToken(const QByteArray &token) = 0;
    // The current messaging token; throws when there is none to be had.
    virtual QCoro::Task<QString> fetchMessagingToken() = 0;
    // Forgets the current messaging token, so the next fetch makes a new one.
    virtual QCoro::Task<void> deleteMessagingToken() = 0;

Q_SIGNALS:
    // The layer has a new messaging token (none: it lost the one it had).
    void messagingTokenReceived(const std::optional<QString> &token);
};

} // namespace quorell
