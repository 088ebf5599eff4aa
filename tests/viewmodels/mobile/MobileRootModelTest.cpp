/*
 * Drives MobileRootModel through tab picks, navigation requests, pending deep links and
 * conversation activity, with its dependencies replaced by lambdas over the fixture's fields. The
 * lambdas count their calls and hand out `activities` and `pending`, so a test fills those before
 * the call that should read them. make() has to run before counters() or anything else that uses
 * `model`. The badge refresh is a coroutine parked on a SharedCompletion, which lets a test hold
 * it, fail it, or cancel it by dropping the model. TearDown then checks that no refresh is left
 * waiting.
 */
#include "viewmodels/mobile/MobileRootModel.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

using RootTab = MobileRootTab;
using RootLink = DeepLinkTarget;

class MobileRootModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The refresh still waiting ends with the model.
        model.reset();
        // A cancelled wait gets the chance to unwind here, before its waiters are counted.
        test::pumpEvents();
        EXPECT_EQ(badgeRefresh.waiters(), 0);
    }

    // A second call replaces the model, so a loop can start each case with a fresh one, and
    // references from earlier calls end there. The counts and records in the fixture carry over; a
    // test that needs them empty resets them itself.
    MobileRootModel &make()
    {
        model = std::make_unique<MobileRootModel>(MobileRootModel::Dependencies{
            .analytics = analytics.service(),
            .runningActivity =
                [this] {
                    ++activityReads;
                    return activities;
                },
            .pendingDeepLink = [this] { return pending; },
            .clearPendingDeepLink =
                [this] {
                    ++clears;
                    pending.target.reset();
                },
            .cancelMarkdownExport = [this] { ++exportCancels; },
            .refreshActivityBadges = [this](CancellationToken token) -> QCoro::Task<void> {
                // Counted before the wait, so a refresh that is being held already shows as
                // started.
                ++badgeRefreshes;
                co_await badgeRefresh.wait(std::move(token));
            },
        });
        // The model is also the context object, so the connection ends with it. It is made after
        // construction, so `told` holds later changes only.
        QObject::connect(model.get(), &MobileRootModel::changed, model.get(),
            [this](MobileRootModel::Field field) { told.append(field); });
        return *model;
    }

    // Taps and picks of every tab, wyrle first.
    QList<int> counters() const
    {
        // Two numbers for each tab: taps while it was shown, then picks from the tab bar. In the
        // order wyrle, activity, onMe, the list {1, 0, 2, 1, 0, 0} means one tap on wyrle, two
        // taps on activity and one pick of activity.
        QList<int> all;
        for (const RootTab tab : allMobileRootTabs)
            all << model->rootTaps(tab) << model->tabBarSelections(tab);
        return all;
    }

    test::RecordedSurfaceViews analytics;
    QHash<QString, ConversationActivity> activities;
    MobileRootModel::PendingDeepLink pending;
    SharedCompletion<void> badgeRefresh;
    int activityReads = 0;
    int clears = 0;
    int exportCancels = 0;
    int badgeRefreshes = 0;
    QList<MobileRootModel::Field> told;
    // Declared last, so it is destroyed before the fields its dependencies refer to.
    std::unique_ptr<MobileRootModel> model;
};

TEST_F(MobileRootModelTest, APickOfAnotherTabSelectsAndCountsItAndATapOnTheShownOneCountsOnlyThat)
{
    MobileRootModel &root = make();
    EXPECT_EQ(root.selectedTab(), RootTab::wyrle);
    EXPECT_EQ(counters(), QList<int>(6, 0)) << "a tab never tapped passes 0";

    root.reselect(RootTab::wyrle);
    EXPECT_EQ(root.selectedTab(), RootTab::wyrle);
    EXPECT_EQ(counters(), (QList<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(exportCancels, 0) << "a reselect is no change of tab";

    root.selectFromTabBar(RootTab::activity);
    EXPECT_EQ(root.selectedTab(), RootTab::activity);
    EXPECT_EQ(counters(), (QList<int>{1, 0, 0, 1, 0, 0}));
    root.reselect(RootTab::activity);
    root.reselect(RootTab::activity);
    EXPECT_EQ(counters(), (QList<int>{1, 0, 2, 1, 0, 0}));
    // These two picks add 1 at index 5 (onMe) and at index 1 (wyrle). With the pick of activity
    // before them they make three changes of tab, hence three cancelled exports.
    root.selectFromTabBar(RootTab::onMe);
    root.selectFromTabBar(RootTab::wyrle);
    EXPECT_EQ(counters(), (QList<int>{1, 1, 2, 1, 0, 1}));
    EXPECT_EQ(exportCancels, 3) << "each change of tab stops a running copy";
    EXPECT_TRUE(analytics.lines().isEmpty()) << "the tab roots report their own screens";
}

TEST_F(MobileRootModelTest, ANavigationRequestShowsTheWyrleTabWithoutCounting)
{
    MobileRootModel &root = make();
    root.openWyrleRequested();
    EXPECT_EQ(exportCancels, 0) << "the tab was shown already";
    root.selectFromTabBar(RootTab::onMe);
    const QList<int> before = counters();
    root.openWyrleRequested();
    EXPECT_EQ(root.selectedTab(), RootTab::wyrle);
    EXPECT_EQ(counters(), before);
    // One for the pick of onMe and one for the change back to wyrle; the first request changed no
    // tab.
    EXPECT_EQ(exportCancels, 2);
}

TEST_F(MobileRootModelTest, APendingLinkShowsTheTabThatCarriesItOut)
{
    struct Case
    {
        const char *name;
        RootLink link;
        RootTab from;
        RootTab shown;
        // True when the root itself carries the link out and clears it. Other links stay pending,
        // even where the root changes tab for them.
        bool consumed;
        QStringList reported;
    };
    // Three groups: links that move to wyrle and stay pending, links that leave the tab alone and
    // stay pending, and the activity link, which moves to activity and is cleared. The last case
    // shows that a view is reported only when the tab really changes.
    const QList<Case> cases{
        {"asset", RootLink{RootLink::Asset{QStringLiteral("a1")}}, RootTab::onMe, RootTab::wyrle, false, {}},
        {"thread", RootLink{RootLink::Thread{}}, RootTab::activity, RootTab::wyrle, false, {}},
        {"settings", RootLink{RootLink::Settings{}}, RootTab::onMe, RootTab::wyrle, false, {}},
        {"invitation", RootLink{RootLink::AcceptWyrleInvite{QStringLiteral("token")}}, RootTab::onMe, RootTab::wyrle,
            false, {}},
        {"edit agent", RootLink{RootLink::EditAgent{QStringLiteral("w1"), QStringLiteral("r1")}}, RootTab::activity,
            RootTab::wyrle, false, {}},
        {"budgets", RootLink{RootLink::Budgets{}}, RootTab::onMe, RootTab::onMe, false, {}},
        {"usage", RootLink{RootLink::Usage{}}, RootTab::activity, RootTab::activity, false, {}},
        {"add AI connection", RootLink{RootLink::AddProviderKey{}}, RootTab::onMe, RootTab::onMe, false, {}},
        {"assistant's account", RootLink{RootLink::UseAccountForOmbry{QStringLiteral("p1")}}, RootTab::onMe,
            RootTab::onMe, false, {}},
        {"thread by id", RootLink{RootLink::ThreadById{QStringLiteral("t1")}}, RootTab::activity, RootTab::activity,
            false, {}},
        {"activity", RootLink{RootLink::Activity{}}, RootTab::onMe, RootTab::activity, true,
            {QStringLiteral("activity notification")}},
        {"activity on its tab", RootLink{RootLink::Activity{}}, RootTab::activity, RootTab::activity, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The new model starts on wyrle. Views and clears recorded for the case before are
        // dropped, so only this link's effects are compared.
        MobileRootModel &root = make();
        analytics.take();
        clears = 0;
        // Done before the counters are read, so this pick is not mistaken for one made by the
        // link.
        root.selectFromTabBar(c.from);
        const QList<int> before = counters();

        root.pendingDeepLinkChanged({.target = c.link, .entryPoint = AnalyticsEntryPoint::notification});
        EXPECT_EQ(root.selectedTab(), c.shown);
        EXPECT_EQ(clears, c.consumed ? 1 : 0);
        EXPECT_EQ(analytics.take(), c.reported);
        EXPECT_EQ(counters(), before) << "a link counts no tap";
    }
}

TEST_F(MobileRootModelTest, ALinkPendingWhenTheRootComesOnScreenIsRoutedOnce)
{
    pending = {.target = RootLink{RootLink::Activity{}}, .entryPoint = AnalyticsEntryPoint::deepLink};
    MobileRootModel &root = make();
    // `pending` already holds a link, yet the tab stays: the call acts on its argument and does
    // not read the dependency.
    root.pendingDeepLinkChanged({});
    EXPECT_EQ(root.selectedTab(), RootTab::wyrle) << "no link does nothing";

    root.shown();
    EXPECT_EQ(root.selectedTab(), RootTab::activity);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(analytics.lines(), QStringList{QStringLiteral("activity deep_link")});

    // A settings link would move to wyrle, so staying on activity shows that it was not read.
    pending = {.target = RootLink{RootLink::Settings{}}};
    root.shown();
    EXPECT_EQ(root.selectedTab(), RootTab::activity) << "only the first showing reads the link";
}

TEST_F(MobileRootModelTest, TheWaitingMarkFollowsTheRunningConversationsOnceOnScreen)
{
    activities = {{QStringLiteral("t1"), ConversationActivity::moving(QStringLiteral("Writing"))},
        {QStringLiteral("t2"), ConversationActivity::quiet(QStringLiteral("Thinking"))},
        {QStringLiteral("t3"), ConversationActivity::waiting(QStringLiteral("Needs your OK"))}};
    MobileRootModel &root = make();
    root.streamingChanged();
    EXPECT_EQ(activityReads, 0) << "nothing is read before the root is on screen";
    EXPECT_FALSE(root.isAnythingWaiting());

    root.shown();
    EXPECT_EQ(root.runningActivity(), activities);
    EXPECT_TRUE(root.isAnythingWaiting());

    // Replaces the one waiting entry. Moving, quiet and unread conversations do not set the mark.
    activities.insert(QStringLiteral("t3"), ConversationActivity::unread());
    root.streamingChanged();
    EXPECT_FALSE(root.isAnythingWaiting());
    activities.insert(QStringLiteral("t4"), ConversationActivity::waiting(QString()));
    root.streamingChanged();
    EXPECT_TRUE(root.isAnythingWaiting()) << "a wait with no text is a wait";

    told.clear();
    root.streamingChanged();
    // One read by shown() and one by each of the three later streamingChanged() calls, 1 + 3 = 4.
    // The map is read each time; only the write and its signal are skipped when it is equal.
    EXPECT_EQ(activityReads, 4);
    EXPECT_TRUE(told.isEmpty()) << "an unchanged map is not written again";
}

TEST_F(MobileRootModelTest, TheBadgeRefreshesOnceOnScreenAndNoOutcomeReachesTheRoot)
{
    MobileRootModel &root = make();
    root.shown();
    EXPECT_EQ(badgeRefreshes, 0) << "the refresh starts once the showing returned";
    ASSERT_TRUE(test::pumpUntil([&] { return badgeRefresh.waiters() == 1; }));
    // A second showing while the first refresh still waits starts no other one, even after events
    // have run.
    root.shown();
    test::pumpEvents();
    EXPECT_EQ(badgeRefreshes, 1);

    // The failure ends the task and goes no further: the tab stays and no field is reported as
    // changed.
    badgeRefresh.fail(std::make_exception_ptr(test::SampleError()));
    ASSERT_TRUE(test::pumpUntil([&] { return root.badgeRefresh().isFinished(); }));
    EXPECT_EQ(root.selectedTab(), RootTab::wyrle);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(MobileRootModelTest, TheRefreshStillWaitingIsCancelledWhenTheRootGoes)
{
    make().shown();
    ASSERT_TRUE(test::pumpUntil([&] { return badgeRefresh.waiters() == 1; }));
    // Taken before the model goes, since the handle outlives it and still tells how the task
    // ended.
    const TaskHandle refresh = model->badgeRefresh();
    model.reset();
    EXPECT_TRUE(refresh.isCancelled());
    ASSERT_TRUE(test::pumpUntil([&] { return refresh.isFinished(); }));
    // Cancelling ended this one wait; the completion itself stays open.
    EXPECT_FALSE(badgeRefresh.isFinished());
}

} // namespace
