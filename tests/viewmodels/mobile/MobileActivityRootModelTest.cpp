/*
 * Drives the activity page's navigation model through tab requests, path changes, tap counts and
 * activation, then compares the resulting path, the recorded surface views and the links handed
 * out. Usage and budget tabs end up on the model's own path, while threads leave through the
 * openPendingDeepLink callback. The tap and selection setters take running counts, so an effect
 * comes from a count that differs from the one before.
 */
#include "viewmodels/mobile/MobileActivityRootModel.h"

#include "models/workspace/WorkspaceTab.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

using ActivityPath = QList<MobilePersonalDestination>;

class MobileActivityRootModelTest : public ::testing::Test
{
protected:
    // Replaces the fixture's model, so a reference from an earlier call dangles afterwards; the
    // table test therefore takes a new one in each pass. The recorder and the link list are kept
    // across calls.
    MobileActivityRootModel &make()
    {
        model = std::make_unique<MobileActivityRootModel>(MobileActivityRootModel::Dependencies{
            .analytics = analytics.service(),
            .openPendingDeepLink =
                [this](const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint) {
                    links.append({target, entryPoint});
                },
        });
        model->setActive(true);
        // The first count given is just a baseline. Setting zero here lets a test's later 1 count
        // as a tap or a selection.
        model->setRootTaps(0);
        model->setTabBarSelections(0);
        return *model;
    }

    test::RecordedSurfaceViews analytics;
    QList<std::pair<DeepLinkTarget, AnalyticsEntryPoint>> links;
    // Declared last so that it is destroyed first, while the recorder and the list its callbacks
    // use still exist.
    std::unique_ptr<MobileActivityRootModel> model;
};

TEST_F(MobileActivityRootModelTest, BudgetAndUsagePushTheUsagePageAndRecordOnlyWithAnEntryPoint)
{
    struct Case
    {
        const char *name;
        WorkspaceTabType type;
        std::optional<AnalyticsEntryPoint> entryPoint;
        QStringList recorded;
    };
    const QList<Case> cases{
        {"usage from a card", WorkspaceTabType::usage(), AnalyticsEntryPoint::inlineContent,
            {QStringLiteral("settings_usage inline")}},
        {"budget from a card", WorkspaceTabType::budget(), AnalyticsEntryPoint::inlineContent,
            {QStringLiteral("settings_usage inline")}},
        {"usage from nowhere named", WorkspaceTabType::usage(), std::nullopt, {}},
        {"another page", WorkspaceTabType::settings(), AnalyticsEntryPoint::inlineContent, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MobileActivityRootModel &activity = make();
        activity.openTab(c.type, c.entryPoint);
        // Budget and usage share one destination, so both rows expect the same path and the same
        // record. The row without an entry point still pushes but records nothing.
        const bool pushes = c.type.kind() != WorkspaceTabType::Kind::settings;
        EXPECT_EQ(activity.navPath(), pushes ? ActivityPath{MobilePersonalDestination::budget} : ActivityPath{});
        // Taking the records also empties the recorder, so each check sees just what happened
        // since the previous one.
        EXPECT_EQ(analytics.take(), c.recorded);
    }
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(MobileActivityRootModelTest, GoingBackRecordsWhatShowsAndPushesRecordNothing)
{
    MobileActivityRootModel &activity = make();
    activity.setNavPath({MobilePersonalDestination::budget, MobilePersonalDestination::budget});
    // Setting an equal path again must not pass for a step back.
    activity.setNavPath({MobilePersonalDestination::budget, MobilePersonalDestination::budget});
    EXPECT_EQ(analytics.take(), QStringList{});
    // Going from two entries to one uncovers the budget page, recorded as settings_usage; going to
    // none uncovers the root, recorded as activity. Neither step names an entry point, hence
    // "unknown".
    activity.setNavPath({MobilePersonalDestination::budget});
    activity.setNavPath({});
    EXPECT_EQ(analytics.take(),
        (QStringList{QStringLiteral("settings_usage unknown"), QStringLiteral("activity unknown")}));
}

TEST_F(MobileActivityRootModelTest, ASecondTapReturnsToThePageOnceAndTheTabBarRecordsWhatShows)
{
    MobileActivityRootModel &activity = make();
    activity.setRootTaps(1);
    EXPECT_EQ(analytics.take(), QStringList{}) << "a tap on the page records nothing";

    activity.openTab(WorkspaceTabType::usage(), std::nullopt);
    // A selection reports the page on top, here the pushed one, and leaves the path alone.
    activity.setTabBarSelections(1);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_usage tab_bar")});
    // With a page pushed, the tap empties the path, and the return is recorded as tab_bar, not as
    // the "unknown" of a plain step back.
    activity.setRootTaps(2);
    EXPECT_TRUE(activity.navPath().isEmpty());
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("activity tab_bar")});
    activity.setTabBarSelections(2);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("activity tab_bar")});
}

TEST_F(MobileActivityRootModelTest, TheCountsAtFirstDisplayTriggerNothing)
{
    // Built without make(), whose zero baselines would turn the 2 and 3 below into increases: the
    // tap would then empty the path and the selection would be recorded.
    model = std::make_unique<MobileActivityRootModel>(MobileActivityRootModel::Dependencies{
        .analytics = analytics.service(),
        .openPendingDeepLink = [](const DeepLinkTarget &, AnalyticsEntryPoint) {},
    });
    model->openTab(WorkspaceTabType::usage(), std::nullopt);
    model->setTabBarSelections(2);
    model->setRootTaps(3);
    EXPECT_EQ(model->navPath().size(), 1);
    EXPECT_EQ(analytics.take(), QStringList{});
}

TEST_F(MobileActivityRootModelTest, ThePageIsExplicitlyVisibleOnlyWhileSelectedWithNothingPushed)
{
    MobileActivityRootModel &activity = make();
    int told = 0;
    QObject::connect(&activity, &MobileActivityRootModel::changed, [&](MobileActivityRootModel::Field field) {
        // Adds 1 when the comparison holds. The connection comes after make(), so activation is
        // not counted; the push, the return and the deactivation give the expected 3.
        told += field == MobileActivityRootModel::Field::explicitlyVisible;
    });
    EXPECT_TRUE(activity.isExplicitlyVisible());
    activity.openTab(WorkspaceTabType::usage(), std::nullopt);
    EXPECT_FALSE(activity.isExplicitlyVisible());
    activity.setNavPath({});
    EXPECT_TRUE(activity.isExplicitlyVisible());
    activity.setActive(false);
    EXPECT_FALSE(activity.isExplicitlyVisible());
    EXPECT_EQ(told, 3);
}

// The app state's own reaction keeps the entry point handed with the link.
TEST_F(MobileActivityRootModelTest, AThreadBecomesThePendingLinkWithItsEntryPoint)
{
    MobileActivityRootModel &activity = make();
    Thread thread;
    thread.id = QStringLiteral("t1");
    thread.wyrleId = QStringLiteral("w1");
    // No entry point is given here, and the link must carry AnalyticsEntryPoint::unknown instead
    // of being dropped.
    activity.openTab(WorkspaceTabType::thread(thread), std::nullopt);
    activity.openTab(WorkspaceTabType::thread(thread), AnalyticsEntryPoint::notification);

    // Stops the test on a wrong size, since the checks below index into the list.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].first, DeepLinkTarget{DeepLinkTarget::Thread{thread}});
    EXPECT_EQ(links[0].second, AnalyticsEntryPoint::unknown);
    EXPECT_EQ(links[1].second, AnalyticsEntryPoint::notification);
    EXPECT_TRUE(activity.navPath().isEmpty());
    EXPECT_EQ(analytics.take(), QStringList{});
}

} // namespace
