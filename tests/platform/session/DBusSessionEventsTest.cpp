/*
 * Checks first how property maps turn into session events, by plain function calls, and then the
 * live object against fake services on a private bus. The fixture opens two connections to that
 * bus: one serves the fakes, the other is handed to the events object as both of its buses.
 * Reported events collect in m_seen, which expectEvents() compares and empties, so a step is
 * judged by its own events alone. A test that waits for the starting state must register the fakes
 * first, because that wait counts the reads made of them.
 */
#include "platform/session/DBusSessionEvents.h"

#include "tests/platform/PrivateBus.h"
#include "tests/platform/session/DesktopBusFakes.h"
#include "tests/support/Async.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace quorell;

namespace {

using E = SessionEvent;

TEST(DBusSessionEvents, PropertiesMapToEvents)
{
    // Builds a map with a single property, so an expectation below shows the effect of one key
    // alone.
    const auto property = [](const char *name, QVariant value) {
        return QVariantMap{{QString::fromLatin1(name), std::move(value)}};
    };
    EXPECT_EQ(logindSessionEvents(property("LockedHint", true)), QList<E>{E::screenDidLock});
    EXPECT_EQ(logindSessionEvents(property("LockedHint", false)), QList<E>{E::screenDidUnlock});
    EXPECT_EQ(logindSessionEvents(property("Active", false)), QList<E>{E::sessionDidResignActive});
    // Both properties in one map give two events, the lock first. A QVariantMap iterates by key,
    // which would put "Active" before "LockedHint", so the expected order is not simply the map's
    // own.
    EXPECT_EQ(logindSessionEvents({{QStringLiteral("Active"), true}, {QStringLiteral("LockedHint"), true}}),
        (QList<E>{E::screenDidLock, E::sessionDidBecomeActive}));
    // Wrapped as when read one by one; other properties and wrong types are no event.
    EXPECT_EQ(logindSessionEvents(property("Active", QVariant::fromValue(QDBusVariant(true)))),
        QList<E>{E::sessionDidBecomeActive});
    EXPECT_EQ(logindSessionEvents(property("IdleHint", true)), QList<E>());
    // QVariant would convert the string "true" to a true bool, so this holds only if the stored
    // type itself is checked.
    EXPECT_EQ(logindSessionEvents(property("LockedHint", QStringLiteral("true"))), QList<E>());

    EXPECT_EQ(displayPowerEvent(property("PowerSaveMode", 0)), E::displaysDidWake);
    for (const int mode : {1, 2, 3})
        EXPECT_EQ(displayPowerEvent(property("PowerSaveMode", mode)), E::displaysDidSleep) << mode;
    EXPECT_EQ(displayPowerEvent(property("PowerSaveMode", QVariant::fromValue(QDBusVariant(3)))), E::displaysDidSleep);
    // A bool converts to the int 1, which would read as asleep; it has to give no event instead.
    EXPECT_EQ(displayPowerEvent(property("PowerSaveMode", true)), std::nullopt);
    EXPECT_EQ(displayPowerEvent({}), std::nullopt);
}

TEST(DBusSessionEvents, WithoutABusNothingIsFollowed)
{
    // A QDBusConnection made from a name that was never connected is a disconnected handle, so
    // start() runs without a bus on either side.
    DBusSessionEvents events(QDBusConnection(QStringLiteral("cfelig-none")),
        QDBusConnection(QStringLiteral("cfelig-none")));
    QList<E> seen;
    QObject::connect(&events, &SessionEvents::occurred, [&](E event) { seen.append(event); });
    events.start();
    test::pumpEvents();
    EXPECT_TRUE(seen.isEmpty());
}

// The services on a private bus, which stands for both the system and the
// session bus.
class DBusSessionEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_bus.start())
            GTEST_SKIP() << "needs dbus-daemon";
        // Two connection names give two separate peers on the bus, so calls and signals pass
        // through the daemon as they would between two programs.
        m_service = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("cfelig-service"));
        m_client = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("cfelig-client"));
        ASSERT_TRUE(m_service.isConnected());
        ASSERT_TRUE(m_client.isConnected());
        // GetSession() replies with this path, so it has to be set before the events object asks
        // for its session.
        m_manager.sessionPath = sessionPath;
        m_events = std::make_unique<DBusSessionEvents>(m_client, m_client);
        // Connected before a test can call start(), so that no early event is missed.
        QObject::connect(m_events.get(), &SessionEvents::occurred, [this](E event) { m_seen.append(event); });
    }
    void TearDown() override
    {
        // Every handle goes before the connections close.
        m_events.reset();
        // Qt keeps a connection open while a QDBusConnection still refers to it, so the members
        // let go before the names are disconnected. This also runs after a skip in SetUp(), when
        // m_events is still null and its reset() does nothing.
        m_service = m_client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("cfelig-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("cfelig-client"));
    }

    void serveLogind()
    {
        const auto exported =
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
        ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_manager, exported));
        ASSERT_TRUE(m_service.registerObject(sessionPath, &m_session, exported));
        // The name is claimed after the objects are registered, so a client that reacts to the
        // name finds the objects already there.
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    void serveDesktop()
    {
        const auto exported =
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
        ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_screenSaver, exported));
        ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/gnome/Mutter/DisplayConfig"), &m_display, exported));
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.gnome.Mutter.DisplayConfig")));
    }
    // Starts the events and waits until every starting state has been read.
    void startAndWaitForTheStartingState()
    {
        // Started twice on purpose: if the second call read or subscribed anew, the exact lists
        // that the tests compare would hold duplicates.
        m_events->start();
        m_events->start();
        // Waits on all three fakes, so both serveLogind() and serveDesktop() must have run, or a
        // count stays at 0 and the wait fails. A failed ASSERT leaves this helper but not the test
        // that called it.
        ASSERT_TRUE(
            test::pumpUntil([&] { return m_session.reads > 0 && m_screenSaver.reads > 0 && m_display.reads > 0; }));
        // Their replies, and what they report, come a moment later.
        test::pumpEvents();
    }
    // Waits for exactly the expected events since the last call.
    void expectEvents(const QList<E> &expected)
    {
        // The result of the wait is ignored, because after a timeout the comparison below fails
        // and shows what did arrive. The extra pump lets a surplus event come in, so that it fails
        // the comparison too.
        test::pumpUntil([&] { return m_seen.size() >= expected.size(); });
        test::pumpEvents();
        EXPECT_EQ(std::exchange(m_seen, {}), expected);
    }

    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
    test::PrivateBus m_bus;
    // QDBusConnection has no default constructor, so the handles need some name until SetUp()
    // assigns the real connections.
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
    test::FakeLogindManager m_manager;
    test::FakeLogindSession m_session;
    test::FakeScreenSaver m_screenSaver;
    test::FakeDisplayConfig m_display;
    std::unique_ptr<DBusSessionEvents> m_events;
    QList<E> m_seen;
};

TEST_F(DBusSessionEventsTest, ReportsOnlyAStartingStateThatIsNotTheDefault)
{
    serveLogind();
    serveDesktop();
    startAndWaitForTheStartingState();
    // One entry although start() was called twice: the session is looked up a single time.
    EXPECT_EQ(m_manager.askedFor, QStringList{QStringLiteral("auto")});
    EXPECT_EQ(m_seen, QList<E>());
}

TEST_F(DBusSessionEventsTest, ReportsALockedInactiveSleepingStart)
{
    m_session.locked = true;
    m_session.isActive = false;
    m_screenSaver.isActive = true;
    m_display.mode = 3;
    serveLogind();
    serveDesktop();
    startAndWaitForTheStartingState();
    // The helper waits for reads and not for events, so all four are awaited here. The lock counts
    // twice, once from the session's LockedHint and once from the screen saver, as the sources are
    // not merged.
    ASSERT_TRUE(test::pumpUntil([&] { return m_seen.size() >= 4; }));
    test::pumpEvents();
    // The services answer in any order.
    QList<E> expected{E::screenDidLock, E::sessionDidResignActive, E::screenDidLock, E::displaysDidSleep};
    std::sort(expected.begin(), expected.end());
    std::sort(m_seen.begin(), m_seen.end());
    EXPECT_EQ(m_seen, expected);
}

TEST_F(DBusSessionEventsTest, FollowsEverySourceAfterStart)
{
    serveLogind();
    serveDesktop();
    startAndWaitForTheStartingState();
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    const QString display = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    const QString displayPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
    const auto changed = [](const char *name, QVariant value) {
        return QVariantMap{{QString::fromLatin1(name), std::move(value)}};
    };
    const struct
    {
        const char *name;
        std::function<void()> send;
        QList<E> expected;
    } steps[] = {
        {"LockedHint",
            [&] { test::sendPropertiesChanged(m_service, sessionPath, session, changed("LockedHint", true)); },
            {E::screenDidLock}},
        {"Active", [&] { test::sendPropertiesChanged(m_service, sessionPath, session, changed("Active", false)); },
            {E::sessionDidResignActive}},
        {"Active again", [&] { test::sendPropertiesChanged(m_service, sessionPath, session, changed("Active", true)); },
            {E::sessionDidBecomeActive}},
        {"another interface's change, then Unlock",
            [&] {
                // The path is the session's but the interface named in the signal is the
                // display's. If that name were ignored, this change would report an unlock and
                // Unlock() a second one, giving two events where one is expected.
                test::sendPropertiesChanged(m_service, sessionPath, display, changed("LockedHint", false));
                Q_EMIT m_session.Unlock();
            },
            {E::screenDidUnlock}},
        {"Lock", [&] { Q_EMIT m_session.Lock(); }, {E::screenDidLock}},
        {"PrepareForSleep", [&] { Q_EMIT m_manager.PrepareForSleep(true); }, {E::displaysDidSleep}},
        {"resumed", [&] { Q_EMIT m_manager.PrepareForSleep(false); }, {E::displaysDidWake}},
        {"screen saver on", [&] { Q_EMIT m_screenSaver.ActiveChanged(true); }, {E::screenDidLock}},
        {"screen saver off", [&] { Q_EMIT m_screenSaver.ActiveChanged(false); }, {E::screenDidUnlock}},
        {"displays off",
            [&] { test::sendPropertiesChanged(m_service, displayPath, display, changed("PowerSaveMode", 3)); },
            {E::displaysDidSleep}},
        {"displays on",
            [&] { test::sendPropertiesChanged(m_service, displayPath, display, changed("PowerSaveMode", 0)); },
            {E::displaysDidWake}},
    };
    for (const auto &step : steps) {
        step.send();
        expectEvents(step.expected);
        // Stops at the first step that fails, because the steps share one object and a late event
        // would spill into the next comparison.
        if (HasFailure())
            FAIL() << step.name;
    }
}

TEST_F(DBusSessionEventsTest, AScreenSaverThatAppearsLaterIsFollowed)
{
    m_events->start();
    test::pumpEvents();
    serveDesktop();
    ASSERT_TRUE(m_client.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver")));
    // The fake's isActive stays false, so the one lock event can come only from this signal and
    // not from a read of the state.
    Q_EMIT m_screenSaver.ActiveChanged(true);
    expectEvents({E::screenDidLock});
}

} // namespace
