#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class OverviewRoad : public testing::TestWithParam<QSize>
{};

testing::AssertionResult waitForOverviewRow(Person &person, const QString &title)
{
    return person.waitUntil([&] { return bool(lookForOverviewRow(person, {title})); },
        QStringLiteral("the overview's row \"") + title + QStringLiteral("\""));
}

// Chooses item from the menu a right click on the overview's row opens.
testing::AssertionResult chooseFromRowMenu(Person &person, const QString &title, const QString &item)
{
    if (auto opened = openOverviewRowMenu(person, title); !opened)
        return opened;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    for (QAction *action : menu->actions()) {
        if (action->text() != item)
            continue;
        if (!action->isEnabled())
            return testing::AssertionFailure() << "\"" << item.toStdString() << "\" is disabled";
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return testing::AssertionSuccess();
    }
    menu->close();
    return testing::AssertionFailure() << "no \"" << item.toStdString() << "\" in the row's menu";
}

// A person opens their wyrle's overview, sees its threads, opens one, asks a
// new question from the ask area and renames a thread from its row's menu.
TEST_P(OverviewRoad, APersonOpensStartsAndRenamesThreadsFromTheOverview)
{
    AppUnderTest app(GetParam(), QStringLiteral("overview-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    // The demo's turn waiting for the person's approval marks the sidebar's
    // Activity as waiting, over its unread replies' dot, once the turn is
    // restored, and a screen reader hears it too; the narrow layout's
    // Activity tab marks only what waits for the person.
    if (!seesTheNarrowLayout(person)) {
        QWidget *activity = shownNamed<QWidget>(QStringLiteral("sidebar-activity"));
        ASSERT_TRUE(activity);
        EXPECT_TRUE(
            person.waitUntil([&] { return accessibleReading(*activity).contains(QStringLiteral("Waiting for you")); },
                QStringLiteral("Activity read with its waiting mark")))
            << accessibleReading(*activity).toStdString();
    }

    // The overview lists the wyrle's threads, the other wyrle's none.
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(waitForOverviewRow(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(waitForOverviewRow(person, QStringLiteral("Weekly planning")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Earlier")) || person.seesText(QStringLiteral("Still open")));
    EXPECT_FALSE(overviewThreadRow(person, QStringLiteral("Launch checklist"))) << "a thread of the Studio wyrle";
    person.look(QStringLiteral("overview"));
    // The wyrle's agents, which arrive after its threads, reach the ask
    // area: its picker offers them, addressed to the first.
    QWidget *ask = shownNamed<QWidget>(QStringLiteral("NewThreadComposer"));
    ASSERT_TRUE(ask);
    EXPECT_TRUE(person.waitUntil([&] { return !person.seenWithTextInside(*ask, QStringLiteral("To Ombry")).isEmpty(); },
        QStringLiteral("the wyrle's agents in the ask area")));
    // The keyboard goes round the overview and the sidebar, each stop named
    // for a screen reader, whose headings read as their texts.
    EXPECT_TRUE(tabGoesRoundTheWindow(person));
    EXPECT_TRUE(everyHeadingIsNamed(person.window()));
    int headings = 0;
    for (const QString &title :
        {QStringLiteral("Still open"), QStringLiteral("Earlier"), QStringLiteral("While you were away")}) {
        for (QWidget *seen : person.seenWithText(title)) {
            EXPECT_TRUE(readsAsHeading(*seen));
            ++headings;
        }
    }
    EXPECT_GE(headings, 2) << "the overview's section titles";

    // A row opens its thread.
    ASSERT_TRUE(clickOverviewRow(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(person.waitUntil([&] { return !overviewThreadRow(person, QStringLiteral("Reading list")); },
        QStringLiteral("the thread in place of the overview")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Thread Actions")));
    person.look(QStringLiteral("opened-from-overview"));
    // The thread opens with the keyboard in its composer, which Tab leaves.
    EXPECT_TRUE(tabGoesRoundTheWindow(person));

    // The ask area starts a thread and opens it.
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(waitForOverviewRow(person, QStringLiteral("Weekly planning")));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(QStringLiteral("Plan a picnic for Saturday"));
    person.look(QStringLiteral("asking"));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitUntil([&] { return !overviewThreadRow(person, QStringLiteral("Weekly planning")); },
        QStringLiteral("the new thread in place of the overview")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Plan a picnic for Saturday")));
    person.look(QStringLiteral("asked"));

    // Renaming from a row's menu, through the shell's sheet.
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(chooseFromRowMenu(person, QStringLiteral("Weekly planning"), QStringLiteral("Rename…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Rename Thread")));
    person.press(QKeySequence::SelectAll);
    person.type(QStringLiteral("Week ahead"));
    person.look(QStringLiteral("rename"));
    ASSERT_TRUE(person.click(QStringLiteral("Rename")));
    EXPECT_TRUE(waitForOverviewRow(person, QStringLiteral("Week ahead")));
    person.look(QStringLiteral("renamed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, OverviewRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
