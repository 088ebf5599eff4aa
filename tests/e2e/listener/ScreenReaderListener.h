#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace quorell::e2e {

// Registers a screen reader's events with the registry of the accessibility
// bus, so that the applications' bridges send them, and writes what it hears
// to stdout, one JSON object a line:
//
//   {"event":"ready"}              registered; events from now on are heard
//   {"event":"app"}                an application joined the desktop
//   {"event":"name","object":…,"name":…,"count":n,"repeated":b}
//                                  an accessible-name change: the name read,
//                                  how often this object was told this name,
//                                  and whether it already had that name
//   {"event":"focus","object":…,"name":…,"role":…,"window":…,"windowRole":…}
//                                  an object took the focus, inside the
//                                  window (frame, dialog or window) of that
//                                  name that a reader tells with it
//   {"event":"announcement","object":…,"role":…,"name":…}
//                                  a notification or an alert became showing,
//                                  with its role name and the name then read
class ScreenReaderListener : public QObject
{
    Q_OBJECT

public:
    explicit ScreenReaderListener(QDBusConnection bus);

    // False, with the reason on stderr, when the registry would not have it.
    bool listen();
    // Takes its events back from the registry, as a screen reader that quits
    // does: the applications then stop sending them.
    void leave();

private Q_SLOTS:
    void heard(const QDBusMessage &message);
    void lookAtDesktop();

private:
    void hearShown(const QDBusMessage &message);
    QString accessibleProperty(const QDBusMessage &of, const QString &name);
    // The window around the object, found through its parents as a screen
    // reader does: its name and role, empty when there is none.
    QJsonObject windowAround(const QString &service, const QString &path);

    QDBusConnection m_bus;
    QTimer m_desktopPoll;
    // The name each object was last heard to have.
    QHash<QString, QString> m_names;
    // Events per object and name.
    QHash<QString, int> m_counts;
    // Objects whose name was just read: a change told while it was read
    // arrives after the read and is in it. A screen reader folds such
    // events into one too.
    QSet<QString> m_justRead;
};

// One line of what was heard.
void say(const QJsonObject &line);

} // namespace quorell::e2e
