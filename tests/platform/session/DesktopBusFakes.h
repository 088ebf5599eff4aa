#pragma once

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

namespace quorell::test {

// The few members of the desktop's D-Bus services that the session events
// follow, served from the test process. Each counts the reads of its starting
// state, so a test knows when the signals it sends next are subscribed to.

class FakeLogindManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QString sessionPath;
    QStringList askedFor;

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString &id)
    {
        askedFor.append(id);
        return QDBusObjectPath(sessionPath);
    }

Q_SIGNALS:
    void PrepareForSleep(bool start);
};

class FakeLogindSession final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
    Q_PROPERTY(bool Active READ active)

public:
    bool locked = false;
    bool isActive = true;
    mutable int reads = 0;

    bool lockedHint() const
    {
        ++reads;
        return locked;
    }
    bool active() const { return isActive; }

Q_SIGNALS:
    void Lock();
    void Unlock();
};

class FakeScreenSaver final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    bool isActive = false;
    int reads = 0;

public Q_SLOTS:
    bool GetActive()
    {
        ++reads;
        return isActive;
    }

Q_SIGNALS:
    void ActiveChanged(bool active);
};

class FakeDisplayConfig final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.DisplayConfig")
    Q_PROPERTY(int PowerSaveMode READ powerSaveMode)

public:
    int mode = 0;
    mutable int reads = 0;

    int powerSaveMode() const
    {
        ++reads;
        return mode;
    }
};

// Sends the properties' change as the services do; Qt sends none for
// exported properties by itself.
inline bool sendPropertiesChanged(QDBusConnection bus, const QString &path, const QString &interface,
    const QVariantMap &changed)
{
    auto signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    return bus.send(signal);
}

} // namespace quorell::test
