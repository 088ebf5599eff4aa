#pragma once

#include "platform/session/SessionEvents.h"

#include <QtCore/QList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

#include <optional>

namespace quorell {

// The events that the changed properties of a logind session stand for:
// "LockedHint" locks or unlocks the screen, "Active" switches the session.
QList<SessionEvent> logindSessionEvents(const QVariantMap &properties);
// The event that the display configuration's "PowerSaveMode" stands for:
// any mode but 0 (on) means the displays sleep.
std::optional<SessionEvent> displayPowerEvent(const QVariantMap &properties);

// Session events from the desktop's D-Bus services, each followed where it
// exists:
// - on the system bus, logind: the caller's session ("LockedHint" and
//   "Active", the Lock and Unlock signals) and the machine's sleep
//   (PrepareForSleep), which puts the displays to sleep;
// - on the session bus, the screen saver (ActiveChanged locks and unlocks)
//   and the display configuration of GNOME's compositor ("PowerSaveMode").
// The starting state is read once and reported only where it is asleep,
// locked or inactive. A missing bus or service is no error: its events simply
// never come.
class DBusSessionEvents final : public SessionEvents
{
    Q_OBJECT

public:
    DBusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);

    // A second call changes nothing.
    void start() override;

private Q_SLOTS:
    void logindSessionChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void logindLocked();
    void logindUnlocked();
    void machinePreparingForSleep(bool sleeping);
    void screenSaverActiveChanged(bool active);
    void displayConfigChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void followLogind();
    void followLogindSession(const QString &path);
    void followScreenSaver();
    void followDisplayConfig();
    // Reports the starting state where it differs from the awake, unlocked
    // and active one the monitor assumes.
    void reportStarting(const QList<SessionEvent> &events);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    bool m_started = false;
};

} // namespace quorell
