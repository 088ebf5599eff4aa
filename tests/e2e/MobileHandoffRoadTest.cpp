#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileHandoffRoad : public testing::TestWithParam<QSize>
{};

// A person reading a thread on the desktop narrows the window: the narrow
// layout opens on the same thread. Back leads to its wyrle's overview, and
// widened again the desktop shows that wyrle.
TEST_P(MobileHandoffRoad, TheOpenThreadAndItsWyrleCarryAcrossBothLayouts)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-handoff-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    const QString threadText = QStringLiteral("press Ctrl to compare");
    person.look(QStringLiteral("desktop-thread"));

    person.resizeWindow(QSize(420, GetParam().height()));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("sidebar-column")).isEmpty(); },
        QStringLiteral("the narrow layout in place of the sidebar")));
    ASSERT_TRUE(person.waitToSeeContaining(threadText)) << "the narrow layout opens on the same thread";
    EXPECT_EQ(person.countShowing(threadText), 1);
    EXPECT_TRUE(person.seesText(QStringLiteral("Back")));
    person.look(QStringLiteral("narrow-thread"));

    ASSERT_TRUE(person.click(QStringLiteral("Back")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty(); },
        QStringLiteral("the wyrle's overview")));
    EXPECT_FALSE(person.seesTextContaining(threadText));
    EXPECT_TRUE(person.seesText(QStringLiteral("Personal"))) << "the header names the thread's wyrle";
    person.look(QStringLiteral("narrow-overview"));

    person.resizeWindow(GetParam());
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("sidebar-column")).isEmpty(); },
        QStringLiteral("the desktop sidebar back")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Wyrle: Personal"))) << "the desktop stands at the same wyrle";
    EXPECT_TRUE(person.seesText(QStringLiteral("Weekly planning"))) << "its threads are listed";
    EXPECT_TRUE(person.seesText(QStringLiteral("Earlier"))) << "at its overview, as the narrow layout left it";
    EXPECT_FALSE(person.seesTextContaining(threadText));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("MobileRootView")).isEmpty());
    person.look(QStringLiteral("widened"));
}

// It starts on the desktop, which a window that opens narrow never shows.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileHandoffRoad, desktopRoadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
