/*
 * Tests the model that opens threads from the On Me tab, and its handling of tab bar taps. Opening
 * a thread looks for its wyrle in stored first and falls back to fetchWyrles, whose answers the
 * test gives by hand through loads. The result is either a navigation request in opened or an open
 * error on the model. Tap and selection counts are compared with the first values received, so
 * make() sets both to zero before a test begins.
 */
#include "viewmodels/mobile/MobileOnMeModel.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

Wyrle onMeTestWyrle(const QString &id)
{
    Wyrle wyrle;
    wyrle.id = id;
    return wyrle;
}

// Takes an optional id because a thread may have no wyrle, a case in which nothing can be opened.
Thread onMeTestThread(std::optional<QString> wyrleId)
{
    Thread thread;
    thread.id = QStringLiteral("t1");
    thread.wyrleId = std::move(wyrleId);
    return thread;
}

class MobileOnMeModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A load still waiting ends with the model.
        model.reset();
        // Gives the cancelled coroutines a turn to unwind, so that the waiter counts below are
        // final.
        test::pumpEvents();
        for (const SharedCompletion<QList<Wyrle>> &load : loads)
            EXPECT_EQ(load.waiters(), 0);
    }

    MobileOnMeModel &make()
    {
        model = std::make_unique<MobileOnMeModel>(MobileOnMeModel::Dependencies{
            .analytics = analytics.service(),
            .wyrles = [this] { return stored; },
            .fetchWyrles = [this](CancellationToken token) -> QCoro::Task<QList<Wyrle>> {
                // Shares its state with the copy kept in loads, through which the test answers
                // this very call.
                SharedCompletion<QList<Wyrle>> load;
                loads.append(load);
                co_return co_await load.wait(std::move(token));
            },
            .openWyrle = [this](const AppState::WyrleNavigationRequest &request) { opened.append(request); },
        });
        // The first count of each kind is only a starting point and triggers nothing. With zero
        // set here, a later 1 is seen as a real tap or selection.
        model->setRootTaps(0);
        model->setTabBarSelections(0);
        return *model;
    }

    test::RecordedSurfaceViews analytics;
    // Read afresh at every lookup, so a test can fill it before or after make().
    QList<Wyrle> stored;
    QList<SharedCompletion<QList<Wyrle>>> loads;
    QList<AppState::WyrleNavigationRequest> opened;
    // Declared last so that it is destroyed before the members its callbacks use.
    std::unique_ptr<MobileOnMeModel> model;
};

TEST_F(MobileOnMeModelTest, AThreadOfAStoredWyrleOpensAtOnceInItsWorkspace)
{
    stored = {onMeTestWyrle(QStringLiteral("w1"))};
    MobileOnMeModel &onMe = make();
    onMe.openThread(onMeTestThread(QStringLiteral("w1")));

    // The wyrle was already stored, so no load starts and the request is out before openThread()
    // returns.
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_FALSE(onMe.isOpenPending());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].wyrle.id, QStringLiteral("w1"));
    EXPECT_EQ(opened[0].thread->id, QStringLiteral("t1"));
    EXPECT_TRUE(std::holds_alternative<AppState::WyrleNavigationRequest::Workspace>(opened[0].destination));
    EXPECT_EQ(opened[0].entryPoint, AnalyticsEntryPoint::inlineContent);
}

TEST_F(MobileOnMeModelTest, AThreadWithoutAWyrleOpensNothing)
{
    MobileOnMeModel &onMe = make();
    onMe.openThread(onMeTestThread(std::nullopt));
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(onMe.openError(), std::nullopt);
}

// A list that lacks the wyrle and a load that fails end the same way for the person: no navigation
// and the same message.
TEST_F(MobileOnMeModelTest, AWyrleTheStoreLacksIsLoadedOrEndsInTheAlert)
{
    const QString failure = QStringLiteral("Its wyrle couldn't be loaded. Try again in a moment.");
    struct Case
    {
        const char *name;
        std::function<void(SharedCompletion<QList<Wyrle>> &)> answer;
        bool navigates;
    };
    const QList<Case> cases{
        {"loaded with the wyrle", [](auto &load) { load.finish({onMeTestWyrle(QStringLiteral("w2"))}); }, true},
        {"loaded without it", [](auto &load) { load.finish({onMeTestWyrle(QStringLiteral("w3"))}); }, false},
        {"failed", [](auto &load) { load.fail(std::make_exception_ptr(test::SampleError())); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // Emptied for each case so that loads[0] is the load of this case's own model.
        loads.clear();
        MobileOnMeModel &onMe = make();
        onMe.openThread(onMeTestThread(QStringLiteral("w2")));
        ASSERT_EQ(loads.size(), 1);
        EXPECT_TRUE(onMe.isOpenPending());
        c.answer(loads[0]);
        ASSERT_TRUE(test::pumpUntil([&] { return !onMe.isOpenPending(); }));
        EXPECT_EQ(opened.size(), c.navigates ? 1 : 0);
        EXPECT_EQ(onMe.openError(), c.navigates ? std::nullopt : std::optional(failure));
    }
    // The last case ended in the error, so the model still holds one to dismiss; a successful case
    // placed last would leave this check empty.
    model->dismissOpenError();
    EXPECT_EQ(model->openError(), std::nullopt);
}

TEST_F(MobileOnMeModelTest, OnlyTheLatestOpenAppliesItsResult)
{
    MobileOnMeModel &onMe = make();
    onMe.openThread(onMeTestThread(QStringLiteral("w1")));
    onMe.openThread(onMeTestThread(QStringLiteral("w2")));
    ASSERT_EQ(loads.size(), 2);
    // The first list would open its wyrle and the second lacks its own.
    loads[0].finish({onMeTestWyrle(QStringLiteral("w1"))});
    // Gives the outdated answer time to arrive. It holds w1 and would open that thread if the
    // second open had not replaced the first.
    test::pumpEvents();
    EXPECT_TRUE(opened.isEmpty());
    loads[1].finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return !onMe.isOpenPending(); }));
    EXPECT_TRUE(opened.isEmpty());
    // The error can only come from the second load, whose list was empty, as the first one did
    // contain its wyrle.
    EXPECT_TRUE(onMe.openError().has_value());
}

TEST_F(MobileOnMeModelTest, AResultArrivingAfterTheTabLeftOpensNothingAndShowsNothing)
{
    MobileOnMeModel &onMe = make();
    onMe.openThread(onMeTestThread(QStringLiteral("w1")));
    ASSERT_EQ(loads.size(), 1);
    onMe.left();
    // An empty list would normally end in the error, so its absence shows that the answer was
    // dropped after left().
    loads[0].finish({});
    test::pumpEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(onMe.openError(), std::nullopt);
}

TEST_F(MobileOnMeModelTest, TheTabBarRecordsTheListAndASecondTapClosesAnOpenTask)
{
    MobileOnMeModel &onMe = make();
    // The selection reports the list, and the root tap that comes with it adds nothing because no
    // task is open.
    onMe.setTabBarSelections(1);
    onMe.setRootTaps(1);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("on_me tab_bar")}) << "a tap on the list records nothing";

    onMe.setOpenTaskId(QStringLiteral("task-1"));
    onMe.setTabBarSelections(2);
    EXPECT_EQ(analytics.take(), QStringList{}) << "a selection over an open task records nothing";
    // The selection was silent while the task covered the list. This tap closes the task, and only
    // then is the list on screen and reported.
    onMe.setRootTaps(2);
    EXPECT_EQ(onMe.openTaskId(), std::nullopt);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("on_me tab_bar")});
}

TEST_F(MobileOnMeModelTest, TheCountsAtFirstDisplayTriggerNothing)
{
    // Built without make(), which would already have used up the first counts. Here 3 and 4 are
    // the first values seen, so the open task stays and nothing is recorded.
    model = std::make_unique<MobileOnMeModel>(MobileOnMeModel::Dependencies{
        .analytics = analytics.service(),
        .wyrles = [] { return QList<Wyrle>{}; },
        .fetchWyrles = [](CancellationToken) -> QCoro::Task<QList<Wyrle>> { co_return {}; },
        .openWyrle = [](const AppState::WyrleNavigationRequest &) {},
    });
    model->setOpenTaskId(QStringLiteral("task-1"));
    model->setTabBarSelections(3);
    model->setRootTaps(4);
    EXPECT_EQ(model->openTaskId(), QStringLiteral("task-1"));
    EXPECT_EQ(analytics.take(), QStringList{});
}

} // namespace
