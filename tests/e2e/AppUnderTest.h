#pragma once

#include "tests/e2e/Person.h"
#include "tests/e2e/StockNotifications.h"
#include "tests/e2e/checks/LookChecks.h"
#include "tests/support/FakeNotificationServer.h"
#include "tools/fakebackend/demo/GeneratedThreads.h"

#include <QtCore/QSize>
#include <QtCore/QString>

#include <chrono>
#include <memory>

namespace quorell {
class AppRoot;
class LaunchedApp;
namespace fake {
class FakeBackend;
namespace demo {
class PieceGate;
}
} // namespace fake
} // namespace quorell

namespace quorell::e2e {

// The whole app as a person starts it on this computer, against the demo
// backend on loopback: the program's own launch over the user's settings,
// keyring and folders (the session the test runs in gives it a fresh home
// and a throwaway keyring), its main window at one size. The demo agent
// answers at the pace given, but for the pieces of its replies while the
// test holds them (agentPieces).
class AppUnderTest
{
public:
    // Which notification server the session's bus has: our own, which the
    // test reads and answers for the person, or the desktop's stock daemon.
    enum class NotificationDaemon { fake, stock };

    // generated: threads the demo's first wyrle gains (long ones, for a road
    // that reads back through one).
    AppUnderTest(QSize windowSize, QString shotsName, std::chrono::milliseconds agentPause = 150ms,
        NotificationDaemon daemon = NotificationDaemon::fake, fake::demo::GeneratedThreads generated = {});
    AppUnderTest(const AppUnderTest &) = delete;
    AppUnderTest &operator=(const AppUnderTest &) = delete;
    ~AppUnderTest();

    fake::FakeBackend &backend() { return *m_backend; }
    // The desktop's notification server on the session's private bus: what
    // the app posted, and the person's clicks on it.
    test::FakeNotificationServer &notificationServer() { return m_notificationServer; }
    // The stock daemon instead, when asked for.
    StockNotifications &stockNotifications() { return m_stockNotifications; }
    // Open unless the test holds it.
    fake::demo::PieceGate &agentPieces() { return *m_agentPieces; }

    // Starts the app as the program's entry does, its window at the size
    // and in front; false when it did not come up. Again after an end, over
    // the same home and keyring.
    testing::AssertionResult launch();
    // The launched app asked to end (its quit went through).
    bool hasEnded() const { return m_ended; }
    // Takes the app down, as the program's end after its main loop does.
    void end();

    // Takes the backend off the network (its port closes, every connection
    // drops), then back as it was, knowing what it knew.
    void takeBackendAway();
    testing::AssertionResult bringBackendBack();
    // Takes the backend down as its process ending would: its port closes
    // and every connection drops.
    void stopBackend();
    // Starts it again on the same port, as a new process: what it issued
    // before (the identity tokens among them) it no longer knows.
    void startBackendAgain();

    AppRoot &root();
    Person &person() { return *m_person; }
    // What every look of the road checks, and what the road says of it.
    LookChecks &checks() { return *m_checks; }
    // Looks at the screen once more in the app's other appearance (dark
    // after light), as every road does once before the app ends.
    void lookInTheOtherAppearance();
    QSize windowSize() const { return m_windowSize; }

private:
    QSize m_windowSize;
    QString m_shotsFolder;
    std::chrono::milliseconds m_agentPause;
    std::shared_ptr<fake::demo::PieceGate> m_agentPieces;
    std::unique_ptr<fake::FakeBackend> m_backend;
    quint16 m_backendPort = 0;
    std::unique_ptr<LookChecks> m_checks;
    test::FakeNotificationServer m_notificationServer;
    StockNotifications m_stockNotifications;
    std::unique_ptr<LaunchedApp> m_app;
    std::unique_ptr<Person> m_person;
    bool m_ended = false;
    bool m_lookedInTheOtherAppearance = false;
    int m_launches = 0;
};

} // namespace quorell::e2e
