/*
 * Turns D-Bus signals and property values into `occurred` events. Calling start() subscribes to
 * each source and asks for its present state without blocking. Those answers pass through
 * reportStarting(), which drops the states assumed by default, while later signals reach the slots
 * and are emitted unfiltered. The logind session takes one step more, because its object path must
 * be fetched before its signals can be followed. Sources are not merged, so one lock can be
 * reported more than once.
 */
#include "platform/session/DBusSessionEvents.h"

#include "platform/logging/LoggingCategory.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcSessionEvents, "session.events")

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString logindSession = QStringLiteral("org.freedesktop.login1.Session");
// Also serves as the interface name in the calls below, as does displayConfigService.
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString displayConfigService = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString displayConfigPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString propertiesChanged = QStringLiteral("PropertiesChanged");

// The states taken for granted at the start. An event added to SessionEvent counts as worth
// reporting unless it is listed here.
bool isStartingDefault(SessionEvent event)
{
    return event == SessionEvent::displaysDidWake || event == SessionEvent::screenDidUnlock
        || event == SessionEvent::sessionDidBecomeActive;
}

// Property values arrive wrapped when they were read one by one.
QVariant unwrapped(const QVariant &value)
{
    // A value that is not wrapped is returned as it is, so callers can pass properties from either
    // kind of reply.
    return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// Calls `onValue` with the reply's value, unless the call failed (a desktop
// without the service: its events never come) or the context is gone.
template <typename T, typename OnValue>
void whenAnswered(QObject *context, const QDBusPendingCall &call, OnValue onValue)
{
    // Owned by the context, so destroying the context also destroys the watcher, and the answer is
    // then never delivered.
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [onValue = std::move(onValue)](QDBusPendingCallWatcher *finished) {
            // Deleted later because the watcher is still emitting this signal; the reply below is
            // read from it first.
            finished->deleteLater();
            const QDBusPendingReply<T> reply(*finished);
            // Also true when the reply's type is not T, so onValue never sees a value of the wrong
            // type.
            if (reply.isError()) {
                qCDebug(lcSessionEvents).noquote() << "session source unavailable:" << reply.error().name();
                return;
            }
            onValue(reply.value());
        });
}

} // namespace

QList<SessionEvent> logindSessionEvents(const QVariantMap &properties)
{
    QList<SessionEvent> events;
    const QVariant locked = unwrapped(properties.value(QStringLiteral("LockedHint")));
    // A property missing from the map gives an invalid QVariant, which fails this test and adds no
    // event. That matters for change signals, which may carry just one of the two: {"Active":
    // false} yields only sessionDidResignActive.
    if (locked.metaType() == QMetaType::fromType<bool>())
        events.append(locked.toBool() ? SessionEvent::screenDidLock : SessionEvent::screenDidUnlock);
    const QVariant active = unwrapped(properties.value(QStringLiteral("Active")));
    if (active.metaType() == QMetaType::fromType<bool>())
        events.append(active.toBool() ? SessionEvent::sessionDidBecomeActive : SessionEvent::sessionDidResignActive);
    return events;
}

std::optional<SessionEvent> displayPowerEvent(const QVariantMap &properties)
{
    const QVariant mode = unwrapped(properties.value(QStringLiteral("PowerSaveMode")));
    // Covers both a missing property and one that is not a 32-bit signed integer. Without this
    // check, toInt() would turn a missing value into 0 and report the displays as awake.
    if (mode.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    // Mode 0 gives displaysDidWake; mode 1 or 3 gives displaysDidSleep.
    return mode.toInt() == 0 ? SessionEvent::displaysDidWake : SessionEvent::displaysDidSleep;
}

DBusSessionEvents::DBusSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : SessionEvents(parent)
    , m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
{
}

void DBusSessionEvents::start()
{
    if (m_started)
        return;
    // Set before the buses are checked, so a later call does not try again even if neither bus was
    // connected.
    m_started = true;
    // Each signal is subscribed to before its starting state is asked for,
    // so no change falls between the two.
    if (m_systemBus.isConnected())
        followLogind();
    // Checked apart from the system bus, so either one can be missing without stopping the other's
    // sources.
    if (m_sessionBus.isConnected()) {
        followScreenSaver();
        followDisplayConfig();
    }
}

void DBusSessionEvents::followLogind()
{
    // Belongs to the manager and not to a session, so sleep is followed even when the GetSession
    // call below fails.
    m_systemBus.connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
        SLOT(machinePreparingForSleep(bool)));
    // "auto" is the caller's own session, or else the user's graphical one.
    auto message =
        QDBusMessage::createMethodCall(logindService, logindPath, logindManager, QStringLiteral("GetSession"));
    message << QStringLiteral("auto");
    whenAnswered<QDBusObjectPath>(this, m_systemBus.asyncCall(message), [this](const QDBusObjectPath &session) {
        if (!session.path().isEmpty())
            followLogindSession(session.path());
    });
}

// Runs only once GetSession has answered with a path, as the session's signals come from that
// object and not from the manager's.
void DBusSessionEvents::followLogindSession(const QString &path)
{
    // This signal belongs to the generic properties interface, so it can also announce changes of
    // the object's other interfaces; the slot sorts those out.
    m_systemBus.connect(logindService, path, propertiesInterface, propertiesChanged, this,
        SLOT(logindSessionChanged(QString, QVariantMap, QStringList)));
    m_systemBus.connect(logindService, path, logindSession, QStringLiteral("Lock"), this, SLOT(logindLocked()));
    m_systemBus.connect(logindService, path, logindSession, QStringLiteral("Unlock"), this, SLOT(logindUnlocked()));
    auto message = QDBusMessage::createMethodCall(logindService, path, propertiesInterface, QStringLiteral("GetAll"));
    message << logindSession;
    // GetAll returns the properties in one map, the same shape a change signal carries, so
    // logindSessionEvents() serves both.
    whenAnswered<QVariantMap>(this, m_systemBus.asyncCall(message),
        [this](const QVariantMap &properties) { reportStarting(logindSessionEvents(properties)); });
}

void DBusSessionEvents::followScreenSaver()
{
    m_sessionBus.connect(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("ActiveChanged"), this,
        SLOT(screenSaverActiveChanged(bool)));
    const auto message = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverService,
        QStringLiteral("GetActive"));
    whenAnswered<bool>(this, m_sessionBus.asyncCall(message), [this](bool active) {
        // An inactive screen saver matches the assumed unlocked state, so there is nothing to
        // report.
        if (active)
            reportStarting({SessionEvent::screenDidLock});
    });
}

void DBusSessionEvents::followDisplayConfig()
{
    m_sessionBus.connect(displayConfigService, displayConfigPath, propertiesInterface, propertiesChanged, this,
        SLOT(displayConfigChanged(QString, QVariantMap, QStringList)));
    auto message = QDBusMessage::createMethodCall(displayConfigService, displayConfigPath, propertiesInterface,
        QStringLiteral("Get"));
    message << displayConfigService << QStringLiteral("PowerSaveMode");
    whenAnswered<QDBusVariant>(this, m_sessionBus.asyncCall(message), [this](const QDBusVariant &mode) {
        // Get returns the bare value, so it is put back under its property name to go through the
        // same conversion as a change signal.
        if (const auto event = displayPowerEvent({{QStringLiteral("PowerSaveMode"), mode.variant()}}))
            reportStarting({*event});
    });
}

void DBusSessionEvents::reportStarting(const QList<SessionEvent> &events)
{
    // For a session that is unlocked but inactive, screenDidUnlock is dropped and only
    // sessionDidResignActive is emitted.
    for (const SessionEvent event : events) {
        if (!isStartingDefault(event))
            Q_EMIT occurred(event);
    }
}

void DBusSessionEvents::logindSessionChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    // Guards against a property of the same name on another interface of this object.
    if (interface != logindSession)
        return;
    // Nothing is filtered here, unlike at the start: an unlock or a return to the session ends an
    // earlier state and must be reported.
    for (const SessionEvent event : logindSessionEvents(changed))
        Q_EMIT occurred(event);
}

void DBusSessionEvents::logindLocked()
{
    Q_EMIT occurred(SessionEvent::screenDidLock);
}

void DBusSessionEvents::logindUnlocked()
{
    Q_EMIT occurred(SessionEvent::screenDidUnlock);
}

void DBusSessionEvents::machinePreparingForSleep(bool sleeping)
{
    // logind sends true just before the machine sleeps and false after it resumes.
    Q_EMIT occurred(sleeping ? SessionEvent::displaysDidSleep : SessionEvent::displaysDidWake);
}

void DBusSessionEvents::screenSaverActiveChanged(bool active)
{
    Q_EMIT occurred(active ? SessionEvent::screenDidLock : SessionEvent::screenDidUnlock);
}

void DBusSessionEvents::displayConfigChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (interface != displayConfigService)
        return;
    // Changes of other display properties arrive here too and give no event.
    if (const auto event = displayPowerEvent(changed))
        Q_EMIT occurred(*event);
}

} // namespace quorell
