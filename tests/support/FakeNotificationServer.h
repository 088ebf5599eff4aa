#pragma once

#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace quorell::test {

// One Notify the server received.
struct ServerNotification
{
    uint id = 0;
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    // Key and label pairs, as sent.
    QStringList actions;
    // Each hint's value as text.
    QVariantMap hints;
    int expireTimeout = 0;
};

// The fake desktop notification server (tests/support/helpers/) as a child
// process on a bus: what it received, and the user's clicks and dismissals
// it sends. It ends with the object.
class FakeNotificationServer
{
public:
    struct Options
    {
        // The server says it reads bodies as markup.
        bool bodyMarkup = false;
        // Every Notify is answered with an error.
        bool refuse = false;
    };

    FakeNotificationServer() = default;
    FakeNotificationServer(const FakeNotificationServer &) = delete;
    FakeNotificationServer &operator=(const FakeNotificationServer &) = delete;
    ~FakeNotificationServer();

    // On the bus at the address, the session bus when it is empty; true once
    // the server owns its name.
    bool start(const QString &busAddress, Options options);
    bool start(const QString &busAddress) { return start(busAddress, {}); }

    const QList<ServerNotification> &notifications() const { return m_notifications; }
    // The ids asked to close, in order.
    const QList<uint> &closeRequests() const { return m_closeRequests; }
    // Runs the event loop until the server has received this many of each,
    // within the test deadline.
    bool waitForNotifications(qsizetype count);
    bool waitForCloseRequests(qsizetype count);

    // The user clicked the notification ("default") or one of its buttons.
    void invokeAction(uint id, const QString &actionKey);
    // The notification went away: 1 expired, 2 dismissed by the user.
    void close(uint id, uint reason);
    // Ends the server: its name leaves the bus, as on a desktop without one.
    void stop();

private:
    void readRecords();
    void send(const QByteArray &line);

    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
    QList<ServerNotification> m_notifications;
    QList<uint> m_closeRequests;
};

} // namespace quorell::test
