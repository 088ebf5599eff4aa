#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tests/support/StockTray.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class TrayRoad : public testing::TestWithParam<QSize>
{};

// The item's name on the bus, as the tray lists it (a path may follow).
QString listedService(const QString &listed)
{
    return listed.section(QLatin1Char('/'), 0, 0);
}

// A person lets agents work on this computer, and the desktop's tray, which
// started after the app, shows Quorell with the local tools' state. Later
// an agent finishes a reply in a thread they are not reading: the tray item
// asks for their attention, and reading that thread puts it back at rest.
// The tray's watcher is the stock one; the test reads the item as the tray
// does.
TEST_P(TrayRoad, TheTrayShowsQuorellAndAReplyFinishedElsewhereAsksForAttention)
{
    AppUnderTest app(GetParam(), QStringLiteral("tray-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    test::StockTrayWatcher tray;
    ASSERT_TRUE(tray.start(qEnvironmentVariable("QUORELL_E2E_PRIVATE_BUS")));
    EXPECT_TRUE(tray.registeredItems().isEmpty()) << "nothing in the tray while local tools are off";

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("This Computer")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Let agents work on this computer")));
    ASSERT_TRUE(person.click(QStringLiteral("Let agents work on this computer")));
    auto *agentStatus = shownNamed<QLabel>(QStringLiteral("thisMac.agentStatus"));
    ASSERT_TRUE(agentStatus);
    ASSERT_TRUE(person.waitUntil([&] { return agentStatus->text() == QStringLiteral("Connected"); },
        QStringLiteral("the local agent connected")));
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Notifications")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Turn on notifications")));
    ASSERT_TRUE(person.click(QStringLiteral("Turn on notifications")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Turn on notifications")); },
        QStringLiteral("notifications on")));
    person.press(Qt::Key_Escape);

    ASSERT_TRUE(
        person.waitUntil([&] { return tray.registeredItems().size() == 1; }, QStringLiteral("Quorell in the tray")));
    const auto item = std::make_unique<test::TrayHostView>(qEnvironmentVariable("QUORELL_E2E_PRIVATE_BUS"),
        listedService(tray.registeredItems().constFirst()));
    EXPECT_EQ(item->property(QStringLiteral("Title")).toString(), QStringLiteral("Quorell"));
    EXPECT_EQ(item->toolTip().title, QStringLiteral("Quorell"));
    EXPECT_EQ(item->toolTip().text, QStringLiteral("Local tools: Connected"));
    EXPECT_TRUE(item->dumpedMenu().contains(QStringLiteral("Open Quorell")));
    EXPECT_EQ(item->status(), QStringLiteral("Active"));

    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(askThenLookElsewhere(app, QStringLiteral("What matters most this week?")));
    EXPECT_TRUE(item->waitForStatus(QStringLiteral("NeedsAttention")))
        << "the reply finished in a thread they are not reading: " << item->status().toStdString();
    person.look(QStringLiteral("reply-finished-elsewhere"));

    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("What matters most this week?")));
    EXPECT_TRUE(item->waitForStatus(QStringLiteral("Active"))) << "seen: " << item->status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TrayRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
