/*
 * Drives the workspace set-up screen's model against a fake store whose refreshes wait until the
 * test answers them. A typical test builds the model, starts an attempt through appeared() or
 * tryAgain(), then calls store.answer() with the refresh result, the ready flag and the failed
 * flag. The model reads those flags back through its dependencies, and the recorded announcements
 * show what the user was told. A screen going away is played by destroying the model while its
 * refresh is still open.
 */
#include "viewmodels/signin/SettingUpWorkspaceModel.h"

#include "tests/support/Async.h"
#include "tests/viewmodels/signin/SignInRouteFakes.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

class SettingUpWorkspaceModelTest : public ::testing::Test
{
protected:
    // The callbacks from dependencies() capture this object, so it must outlive the model. As a
    // fixture member it does: a model local to a test body goes first.
    test::SettingUpWorkspaceStore store;

    std::unique_ptr<SettingUpWorkspaceModel> makeModel(bool failed)
    {
        // Set before the model is built so that its starting value and what bootstrapFailed()
        // reports agree.
        store.failed = failed;
        return std::make_unique<SettingUpWorkspaceModel>(store.dependencies(), failed);
    }

    QStringList announcements() const { return store.announcer.texts(); }
};

const QString notReady = SettingUpWorkspaceModel::notReadyAnnouncement();

TEST_F(SettingUpWorkspaceModelTest, AFirstFailureIsAnnouncedOnceThroughTheRoute)
{
    const auto model = makeModel(false);
    model->appeared();
    ASSERT_EQ(store.refreshes.size(), 1);
    EXPECT_FALSE(model->isNotReady());

    // The store records the failure; the route hands it on before the
    // attempt hears its answer.
    store.failed = true;
    // The attempt began unfailed, so its failed answer below must not add a second announcement to
    // the one made here.
    model->setFailed(true);
    EXPECT_EQ(announcements(), QStringList{notReady});
    store.answer(false, false, true);
    EXPECT_EQ(announcements(), QStringList{notReady});
    EXPECT_TRUE(model->failed());
    EXPECT_FALSE(model->stalled());
}

TEST_F(SettingUpWorkspaceModelTest, ComingIntoViewFailedIsSilentAndAnotherFailureIsAnnouncedOnce)
{
    const auto model = makeModel(true);
    model->appeared();
    EXPECT_TRUE(announcements().isEmpty());
    ASSERT_EQ(store.refreshes.size(), 1);
    // The not-ready texts stay during the attempt; "Try Again" waits for the store.
    EXPECT_TRUE(model->isNotReady());
    // The fake raises its refreshing flag when a refresh is requested and lowers it in answer()
    // before finishing the completion.
    EXPECT_FALSE(model->canTryAgain());

    store.answer(false, false, true);
    EXPECT_EQ(announcements(), QStringList{notReady});
    EXPECT_TRUE(model->canTryAgain());

    // Each failed attempt while failed is announced by the attempt itself.
    model->tryAgain();
    ASSERT_EQ(store.refreshes.size(), 2);
    store.answer(false, false, true);
    EXPECT_EQ(announcements(), (QStringList{notReady, notReady}));
}

TEST_F(SettingUpWorkspaceModelTest, AStallIsAnnouncedAndTryAgainClearsItWhileItRuns)
{
    const auto model = makeModel(false);
    QSignalSpy changes(model.get(), &SettingUpWorkspaceModel::changed);
    model->appeared();
    // Not refreshed, not ready and not failed: the attempt ended without an outcome to show, which
    // counts as a stall.
    store.answer(false, false, false);
    EXPECT_TRUE(model->stalled());
    EXPECT_TRUE(model->isNotReady());
    EXPECT_EQ(announcements(), QStringList{notReady});
    EXPECT_GE(changes.size(), 1);

    model->tryAgain();
    EXPECT_FALSE(model->stalled());
    EXPECT_FALSE(model->isNotReady()) << "the wait shows again while the attempt runs";
    store.answer(false, false, false);
    EXPECT_TRUE(model->stalled());
    EXPECT_EQ(announcements(), (QStringList{notReady, notReady}));

    // A refresh that made the workspace ready leaves the screen to the route.
    model->tryAgain();
    store.answer(true, true, false);
    EXPECT_FALSE(model->isNotReady());
    EXPECT_EQ(announcements().size(), 2);
}

TEST_F(SettingUpWorkspaceModelTest, ARefreshThatAnswersFalseWithAReadyWorkspaceChangesNothing)
{
    const auto model = makeModel(false);
    model->appeared();
    // The same false result as in a stall, but the ready flag is set, and that is enough to
    // prevent one.
    store.answer(false, true, false);
    EXPECT_FALSE(model->stalled());
    EXPECT_TRUE(announcements().isEmpty());
}

TEST_F(SettingUpWorkspaceModelTest, AScreenGoneDuringItsFirstAttemptNeitherStallsNorAnnounces)
{
    auto model = makeModel(false);
    model->appeared();
    model->appeared();
    ASSERT_EQ(store.refreshes.size(), 1) << "one attempt per appearance";
    // The store holds its own copy of the completion, so the answer can still be given after the
    // screen is gone.
    model.reset();
    store.answer(false, false, false);
    test::pumpEvents();
    EXPECT_TRUE(announcements().isEmpty());
}

TEST_F(SettingUpWorkspaceModelTest, TryAgainOutlivesTheScreenWithoutWritingIntoIt)
{
    auto model = makeModel(true);
    model->tryAgain();
    ASSERT_EQ(store.refreshes.size(), 1);
    model.reset();
    store.answer(false, false, true);
    EXPECT_TRUE(announcements().isEmpty());
}

TEST_F(SettingUpWorkspaceModelTest, TryAgainFollowsTheStoresRefreshingFlag)
{
    const auto model = makeModel(true);
    QSignalSpy changes(model.get(), &SettingUpWorkspaceModel::changed);
    store.setRefreshing(true);
    EXPECT_FALSE(model->canTryAgain());
    store.setRefreshing(false);
    EXPECT_TRUE(model->canTryAgain());
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(SettingUpWorkspaceModelTest, AFailedSignOutIsDroppedQuietly)
{
    const auto model = makeModel(true);
    model->signOut();
    // The fake sign-out throws from inside its coroutine; pumping events lets queued continuations
    // run before the checks.
    test::pumpEvents();
    EXPECT_EQ(store.signOuts, 1);
    EXPECT_TRUE(model->failed());
    EXPECT_TRUE(announcements().isEmpty());
}

} // namespace
} // namespace quorell
