#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetLinkRoad : public testing::TestWithParam<QSize>
{};

// A person copies the link of the board the agent made in the planning
// thread, and opens the link from outside the app: the board's wyrle opens
// its assets on the board.
TEST_P(AssetLinkRoad, AnAssetsLinkFromAThreadOpensTheAsset)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-link-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Copy Reference"))));
    const QString link = QGuiApplication::clipboard()->text();
    EXPECT_EQ(link, QStringLiteral("quorell://assets/a55e7c0d-0001-4e00-8000-000000000001"));
    person.look(QStringLiteral("copied"));

    ASSERT_TRUE(openLinkFromOutside(person, link));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AssetDetailView")).isEmpty(); },
        QStringLiteral("the board opened among the assets")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Planning board layout")));
    person.look(QStringLiteral("opened"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetLinkRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
