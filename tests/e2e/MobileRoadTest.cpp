#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "ui/design/StonePalette.h"
#include "ui/shell/DesktopLayout.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::e2e {
namespace {

class MobileRoad : public testing::TestWithParam<QSize>
{};

// The narrow layout's tab bar item seen with that title.
QAbstractButton *tabItemSeen(const Person &person, const QString &title)
{
    for (QWidget *seen : person.seenWithText(title)) {
        auto *item = qobject_cast<QAbstractButton *>(seen);
        if (item && Person::around(item, QStringLiteral("StoneTabBar")))
            return item;
    }
    return nullptr;
}

// The tab's root, which shows nothing of its own yet: the person sees it fill
// the space above the tab bar.
bool seesTabRoot(const Person &person, const QString &rootName)
{
    const QList<QWidget *> seen = person.seenNamed(rootName);
    return seen.size() == 1 && person.seenRect(*seen.first()).width() == person.window().width();
}

// The item is painted in the accent colour: the tab a person sees is on.
bool drawnInTheAccent(const Person &person, const QWidget &item)
{
    const QRect seen = person.seenRect(item);
    const QImage picture = person.window().grab(seen).toImage();
    const QColor accent = stoneColor(StoneColor::accent, item);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor drawn = picture.pixelColor(x, y);
            inked += std::abs(drawn.red() - accent.red()) + std::abs(drawn.green() - accent.green())
                        + std::abs(drawn.blue() - accent.blue())
                    < 24
                ? 1
                : 0;
        }
    }
    return inked > 10;
}

// A person narrows the window below what the desktop layout needs: the
// narrow layout shows its three tabs at the foot of the window, each tab
// shows its own root when clicked, a click on the shown tab keeps it, and
// the desktop layout comes back once the window is wide again.
TEST_P(MobileRoad, APersonNarrowsTheWindowAndMovesBetweenItsTabs)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    person.resizeWindow(QSize(420, GetParam().height()));
    ASSERT_TRUE(person.waitUntil([&] { return tabItemSeen(person, QStringLiteral("On me")) != nullptr; },
        QStringLiteral("the narrow layout's tabs")));
    person.look(QStringLiteral("narrowed"));
    EXPECT_EQ(person.window().width(), 420);
    EXPECT_TRUE(person.seenNamed(QStringLiteral("sidebar-column")).isEmpty()) << "the desktop sidebar stays";

    // Three tabs side by side along the foot of the window, each whole.
    QList<QAbstractButton *> items;
    for (const QString &title : {QStringLiteral("Wyrle"), QStringLiteral("Activity"), QStringLiteral("On me")}) {
        QAbstractButton *item = tabItemSeen(person, title);
        ASSERT_TRUE(item) << title.toStdString();
        EXPECT_EQ(person.seenRect(*item).size(), item->size()) << title.toStdString() << " is cut";
        EXPECT_GE(person.contrastOf(*item), 3.0) << title.toStdString();
        items.append(item);
    }
    EXPECT_LE(person.seenRect(*items[0]).right(), person.seenRect(*items[1]).left());
    EXPECT_LE(person.seenRect(*items[1]).right(), person.seenRect(*items[2]).left());
    EXPECT_EQ(person.seenRect(*items[2]).bottom(), person.window().height() - 1) << "the bar stands at the foot";
    EXPECT_TRUE(seesTabRoot(person, QStringLiteral("MobileChatsRootView")));
    // The Studio's announcement waits for the person's approval: the
    // activity item carries the mark once the app knows of its turn.
    EXPECT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WaitingMark")).isEmpty(); },
        QStringLiteral("the waiting mark on the activity item")));
    EXPECT_TRUE(drawnInTheAccent(person, *items[0]));
    EXPECT_FALSE(drawnInTheAccent(person, *items[1]));
    // Tab reaches the tabs as well as the page above them, and the search
    // field is named for a screen reader.
    EXPECT_TRUE(tabGoesRoundTheWindow(person));

    ASSERT_TRUE(person.click(items[1]));
    ASSERT_TRUE(person.waitUntil([&] { return seesTabRoot(person, QStringLiteral("MobileActivityRootView")); },
        QStringLiteral("the activity tab's root")));
    EXPECT_FALSE(seesTabRoot(person, QStringLiteral("MobileChatsRootView")));
    EXPECT_TRUE(drawnInTheAccent(person, *items[1]));
    EXPECT_FALSE(drawnInTheAccent(person, *items[0]));
    person.look(QStringLiteral("activity"));

    // The tab shows what waits; the budget alert opens the usage settings
    // over it, and Back returns to the page.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Waiting for you")));
    person.look(QStringLiteral("activity-waiting"));
    const QList<QWidget *> sections = person.seenNamed(QStringLiteral("activitySections"));
    ASSERT_EQ(sections.size(), 1);
    QPointer<QWidget> budgetAlert;
    ASSERT_TRUE(person.scrollUntil(
        sections.first(), -1,
        [&] {
            const QList<QWidget *> cards = person.seenNamed(QStringLiteral("BudgetAlertCard"));
            budgetAlert = cards.isEmpty() ? nullptr : cards.first();
            return budgetAlert && person.seesFully(*budgetAlert);
        },
        QStringLiteral("the budget alert on the activity page")));
    ASSERT_TRUE(person.click(budgetAlert));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("UsageSettingsView")).isEmpty(); },
        QStringLiteral("the usage settings over the activity page")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Usage")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Waiting for you")));
    person.look(QStringLiteral("activity-usage"));
    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    // The page as it was left, where the alert was.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return person.seenNamed(QStringLiteral("UsageSettingsView")).isEmpty()
                && !person.seenNamed(QStringLiteral("BudgetAlertCard")).isEmpty();
        },
        QStringLiteral("the activity page back")));

    // A click on the tab shown keeps it.
    ASSERT_TRUE(person.click(items[1]));
    person.look(QStringLiteral("activity-again"));
    EXPECT_TRUE(seesTabRoot(person, QStringLiteral("MobileActivityRootView")));
    EXPECT_TRUE(drawnInTheAccent(person, *items[1]));

    // An agent's reply listed there opens its thread in the Wyrle tab.
    ASSERT_TRUE(person.scrollUntil(
        person.seenNamed(QStringLiteral("activitySections")).value(0), -1,
        [&] { return person.seesTextContaining(QStringLiteral("I added the two essays")); },
        QStringLiteral("the agent's reply on the activity page")));
    const QList<QWidget *> reply =
        person.seenNamed(QStringLiteral("activity-finished:c1d2e3f4-0002-4a00-8000-000000000002"));
    ASSERT_EQ(reply.size(), 1);
    ASSERT_TRUE(person.click(reply.first()));
    // The reading list's thread: the one last visited on 2 March.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return seesTabRoot(person, QStringLiteral("MobileChatsRootView")) && person.seesText(QStringLiteral("Back"))
                && person.seesTextContaining(QStringLiteral("You were last here on 2 March 2025"));
        },
        QStringLiteral("the reply's thread in the Wyrle tab")));
    EXPECT_TRUE(drawnInTheAccent(person, *items[0]));
    person.look(QStringLiteral("activity-opened-thread"));

    // On me shows the tasks on the person under its title.
    ASSERT_TRUE(person.click(items[2]));
    ASSERT_TRUE(person.waitUntil([&] { return seesTabRoot(person, QStringLiteral("MobileOnMeView")); },
        QStringLiteral("the on-me tab's root")));
    EXPECT_EQ(person.seenNamed(QStringLiteral("TasksView")).size(), 1);
    EXPECT_EQ(person.seenNamed(QStringLiteral("mobile-on-me-title")).size(), 1);
    // The page's check of the connected apps brings the GitHub mention, whose
    // text wraps at this width.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("@demo can you check the copy on the pricing page before Thursday?")));
    person.look(QStringLiteral("on-me"));

    ASSERT_TRUE(person.click(items[0]));
    ASSERT_TRUE(person.waitUntil([&] { return seesTabRoot(person, QStringLiteral("MobileChatsRootView")); },
        QStringLiteral("the wyrle tab's root")));
    person.look(QStringLiteral("wyrle"));

    // Wide again, the desktop layout is back (a window that opened narrow
    // is widened to the desktop layout's least width).
    person.resizeWindow(QSize(std::max(GetParam().width(), DesktopLayout::minimumWidth()), GetParam().height()));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("sidebar-column")).isEmpty(); },
        QStringLiteral("the desktop sidebar back")));
    EXPECT_FALSE(tabItemSeen(person, QStringLiteral("On me")));
    person.look(QStringLiteral("widened"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
