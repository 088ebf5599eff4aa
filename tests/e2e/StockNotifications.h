#pragma once

#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace quorell::e2e {

// A stock desktop notification daemon, Debian's dunst, on the session's
// private bus, drawing on a virtual display of its own (the app itself runs
// offscreen): what it showed, as a rule of its configuration that runs a
// script for every notification writes it down, and the person acting on
// the newest one with dunstctl, as its keyboard shortcut does. Both
// processes end with the object.
class StockNotifications
{
public:
    struct Shown
    {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
    };

    StockNotifications() = default;
    StockNotifications(const StockNotifications &) = delete;
    StockNotifications &operator=(const StockNotifications &) = delete;
    ~StockNotifications();

    // True once the daemon owns its name on the bus at the address.
    bool start(const QString &busAddress);

    // What it showed, oldest first.
    QList<Shown> shown() const;
    // Runs the event loop until it has shown this many, within the test
    // deadline.
    bool waitForShown(qsizetype count);
    // The person acts on the notification on top: its default action, the
    // click on the notification.
    bool actOnNewest();

private:
    QTemporaryDir m_folder;
    QProcess m_display;
    QProcess m_daemon;
    QString m_busAddress;
};

} // namespace quorell::e2e
