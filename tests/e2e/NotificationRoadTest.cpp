#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <string>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class NotificationRoad : public testing::TestWithParam<QSize>
{};

const QString notificationOffer = QStringLiteral("Get a notification when ");

// What the desktop showed, for a failure to tell.
std::string shownOnTheDesktop(const StockNotifications &desktop)
{
    QStringList lines;
    for (const StockNotifications::Shown &shown : desktop.shown())
        lines << QStringLiteral("%1 \u201c%2\u201d: %3").arg(shown.appName, shown.summary, shown.body);
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// A person turns notifications on when the app offers them. While they work
// in another thread, an agent that finishes there only marks its thread (in
// front, the desktop is not interrupted for that), but one that asks for an
// approval is told on the desktop, and the notification takes them to it.
// One they saw asked, and left unanswered, is told once they look away. The
// desktop's notification daemon is the stock one, dunst.
TEST_P(NotificationRoad, AnApprovalAskedElsewhereIsNotifiedAndItsNotificationOpensTheThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("notification-road"), 150ms, AppUnderTest::NotificationDaemon::stock);
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    // The first reply ends out of sight, and the app offers to tell them.
    ASSERT_TRUE(askThenLookElsewhere(app, QStringLiteral("What matters most this week?")));
    ASSERT_TRUE(person.waitToSeeContaining(notificationOffer));
    person.look(QStringLiteral("offer"));
    ASSERT_TRUE(person.click(QStringLiteral("Turn on")));
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(notificationOffer); },
        QStringLiteral("the offer gone once taken")));

    // An approval the agent asks for there is told on the desktop, by the
    // agent, with what it asks.
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("What matters most this week?")));
    ASSERT_TRUE(askThenLookElsewhere(app, QStringLiteral("Please approve a search of my notes")));
    StockNotifications &desktop = app.stockNotifications();
    ASSERT_TRUE(desktop.waitForShown(1));
    const StockNotifications::Shown shown = desktop.shown().constLast();
    EXPECT_EQ(shown.appName, QStringLiteral("Quorell")) << shownOnTheDesktop(desktop);
    EXPECT_FALSE(shown.summary.isEmpty()) << "the agent's name: " << shownOnTheDesktop(desktop);
    EXPECT_TRUE(shown.body.contains(QStringLiteral("Search your notes"))) << shownOnTheDesktop(desktop);
    person.look(QStringLiteral("notified"));

    // Acting on it brings the thread back, where the approval waits first.
    ASSERT_TRUE(desktop.actOnNewest());
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Please approve a search of my notes")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Search your notes?")));
    person.look(QStringLiteral("opened-from-notification"));

    // They approve it there, and ask for another. This time they read the
    // thread until the agent asks, and leave it unanswered: the desktop
    // tells them once they look at another thread.
    const QList<QWidget *> approve = person.seenWithText(QStringLiteral("Approve"));
    ASSERT_EQ(approve.size(), 1);
    ASSERT_TRUE(person.click(approve.first()));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("You approved")));
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Please approve one more search")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Needs your OK")));
    person.look(QStringLiteral("asked-in-sight"));
    EXPECT_EQ(desktop.shown().size(), 1) << "not while they look at the thread: " << shownOnTheDesktop(desktop);
    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(desktop.waitForShown(2)) << shownOnTheDesktop(desktop);
    EXPECT_TRUE(desktop.shown().constLast().body.contains(QStringLiteral("Search your notes")))
        << shownOnTheDesktop(desktop);
    EXPECT_EQ(desktop.shown().size(), 2) << "the finished replies raised no desktop notification: "
                                         << shownOnTheDesktop(desktop);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, NotificationRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
