#include "tests/e2e/AppUnderTest.h"

#include "tests/e2e/ShownWindows.h"

#include "app/AppRoot.h"
#include "app/LaunchHandOver.h"
#include "app/LaunchedApp.h"
#include "app/MainWindow.h"
#include "ui/design/ThemeManager.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace quorell::e2e {

namespace {

QString shotsRoot()
{
    return qEnvironmentVariableIsSet("QUORELL_E2E_SHOTS")
        ? qEnvironmentVariable("QUORELL_E2E_SHOTS")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-shots");
}

} // namespace

AppUnderTest::AppUnderTest(QSize windowSize, QString shotsName, std::chrono::milliseconds agentPause,
    NotificationDaemon daemon, fake::demo::GeneratedThreads generated)
    : m_windowSize(windowSize)
    , m_shotsFolder(
          QDir(shotsRoot())
              .filePath(QStringLiteral("%1-%2x%3").arg(shotsName).arg(windowSize.width()).arg(windowSize.height())))
    , m_agentPause(agentPause)
    , m_agentPieces(std::make_shared<fake::demo::PieceGate>())
    , m_backend(std::make_unique<fake::FakeBackend>())
    , m_checks(std::make_unique<LookChecks>(*m_backend))
{
    QDir(m_shotsFolder).removeRecursively();
    // As when a screen reader listens: the app tells what changes, and lists
    // keep the rows they tell of in step with their models.
    QAccessible::setActive(true);
    fake::serveDemo(*m_backend, agentPause, m_agentPieces, generated);
    if (!m_backend->listen())
        ADD_FAILURE() << "the demo backend does not listen: " << m_backend->errorString().toStdString();
    m_backendPort = m_backend->port();
    // The session's bus is its own (run-in-session.sh): the app's
    // notifications go to the fake server there, never to a desktop's.
    if (!qEnvironmentVariableIsSet("QUORELL_E2E_PRIVATE_BUS")
        || qEnvironmentVariable("QUORELL_E2E_PRIVATE_BUS") != qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"))
        ADD_FAILURE() << "the session bus is not the test session's own: run through tests/e2e/run-in-session.sh";
    else if (daemon == NotificationDaemon::stock) {
        if (!m_stockNotifications.start(qEnvironmentVariable("QUORELL_E2E_PRIVATE_BUS")))
            ADD_FAILURE() << "the stock notification daemon (dunst) did not start on the session bus";
    } else if (!m_notificationServer.start(qEnvironmentVariable("QUORELL_E2E_PRIVATE_BUS"))) {
        ADD_FAILURE() << "the fake notification server did not start on the session bus";
    }
    // The app's settings and folders live under its own names, as in the program.
    QCoreApplication::setOrganizationName(QStringLiteral("Quorell"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorell"));
    // What the run command tells a development build: the demo's API and identity service.
    const QByteArray url = m_backend->baseUrl().toString().toUtf8();
    qputenv("QUORELL_API_URL", url);
    qputenv("QUORELL_IDENTITY_ORIGIN", url);
    qputenv("QUORELL_IDENTITY_API_KEY", "demo");
    // The demo backend is also the model server detection finds where LM Studio listens.
    qputenv("QUORELL_LOCAL_PROVIDER_PORTS", "1234=" + QByteArray::number(m_backend->port()));
    // And its code host, the repository that skills are imported from.
    qputenv("QUORELL_SKILL_REPOSITORY_API_URL", url + "/code-host/api");
}

AppUnderTest::~AppUnderTest()
{
    end();
}

testing::AssertionResult AppUnderTest::launch()
{
    end();
    m_ended = false;
    AppRoot::Platform platform = AppRoot::systemPlatform();
    // The program's quit ends its main loop; here it is marked, and the
    // test takes the app down as the program's end would.
    platform.terminate = [this] { m_ended = true; };
    m_app = std::make_unique<LaunchedApp>(*qApp, std::move(platform), LaunchHandOver::defaultSocketPath(), QString());
    MainWindow &window = m_app->root().mainWindow();
    window.resize(m_windowSize);
    if (!waitUntilInFront(window))
        return testing::AssertionFailure() << "the main window did not come to the front";
    if (window.size() != m_windowSize) {
        return testing::AssertionFailure() << "the main window is " << window.width() << "x" << window.height()
                                           << ", not " << m_windowSize.width() << "x" << m_windowSize.height();
    }
    ++m_launches;
    m_person = std::make_unique<Person>(window,
        m_launches == 1 ? m_shotsFolder : m_shotsFolder + QStringLiteral("/launch-%1").arg(m_launches), *m_checks);
    return testing::AssertionSuccess();
}

void AppUnderTest::lookInTheOtherAppearance()
{
    // A road that stopped at a fault shows no screen worth reading again.
    if (!m_app || m_ended || testing::Test::HasFatalFailure())
        return;
    m_lookedInTheOtherAppearance = true;
    ThemeManager &theme = root().theme();
    const RoomAppearance was = theme.appearance();
    const RoomAppearance other = was == RoomAppearance::dark ? RoomAppearance::light : RoomAppearance::dark;
    m_person->lookInTheOtherAppearance([&](bool toOther) { theme.setAppearance(toOther ? other : was); });
}

void AppUnderTest::end()
{
    if (!m_app)
        return;
    if (!m_lookedInTheOtherAppearance)
        lookInTheOtherAppearance();
    m_person.reset();
    m_app.reset();
    // The program ends here: what was still queued for the event loop (work
    // resumed by the objects' ends) is dropped with the application, never
    // run. Deletions later were of the app's own objects.
    QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppUnderTest::takeBackendAway()
{
    m_backend->goAway();
}

testing::AssertionResult AppUnderTest::bringBackendBack()
{
    if (!m_backend->listen(m_backendPort))
        return testing::AssertionFailure()
            << "the demo backend does not listen again: " << m_backend->errorString().toStdString();
    return testing::AssertionSuccess();
}

void AppUnderTest::stopBackend()
{
    m_backend.reset();
}

void AppUnderTest::startBackendAgain()
{
    m_backend = std::make_unique<fake::FakeBackend>();
    fake::serveDemo(*m_backend, m_agentPause, m_agentPieces);
    if (!m_backend->listen(m_backendPort))
        ADD_FAILURE() << "the demo backend does not listen again: " << m_backend->errorString().toStdString();
    m_checks->follow(*m_backend);
}

AppRoot &AppUnderTest::root()
{
    return m_app->root();
}

} // namespace quorell::e2e
