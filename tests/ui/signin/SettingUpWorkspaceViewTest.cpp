/*
 * Checks the screen shown while a workspace is being set up, in its waiting, stalled and
 * failed-route forms. A fake store counts the refresh attempts the view starts and holds each one
 * until the test answers it, so the state in mid-attempt can be inspected.
 */
#include "ui/signin/SettingUpWorkspaceView.h"

#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/signin/SignInRouteFakes.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class SettingUpWorkspaceViewTest : public ::testing::Test
{
protected:
    // The store and the view get the same flag, so they agree at the start. Events are processed
    // before returning because the first attempt begins once the window is on screen.
    SettingUpWorkspaceView &show(bool failed)
    {
        store.failed = failed;
        view = std::make_unique<SettingUpWorkspaceView>(store.dependencies(), failed);
        view->resize(820, 620);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        test::pumpEvents();
        return *view;
    }

    // Dereferenced without a check, so the title label must exist in every state.
    QString title() const { return view->findChild<QLabel *>(QStringLiteral("settingUpTitle"))->text(); }
    // A missing part and a hidden one both count as not shown.
    bool shows(const char *name) const
    {
        const auto *part = view->findChild<QWidget *>(QLatin1String(name));
        return part && part->isVisibleTo(view.get());
    }
    QAbstractButton *button(const char *name) const { return view->findChild<QAbstractButton *>(QLatin1String(name)); }

    // A destructor body runs before the members are destroyed, so the view's leftover events are
    // handled while the store still exists.
    ~SettingUpWorkspaceViewTest() override
    {
        view.reset();
        test::pumpEvents();
    }

    test::SettingUpWorkspaceStore store;
    std::unique_ptr<SettingUpWorkspaceView> view;
};

TEST_F(SettingUpWorkspaceViewTest, WaitingShowsProgressAndNoButtonsHoweverLongItTakes)
{
    show(false);
    ASSERT_EQ(store.refreshes.size(), 1) << "the attempt starts once it is on screen";
    EXPECT_EQ(title(), QStringLiteral("Setting up your workspace"));
    EXPECT_TRUE(shows("settingUpProgress"));
    // The progress indicator has no text of its own, so assistive technology needs the title's
    // words as its name.
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("settingUpProgress"))->accessibleName(),
        QStringLiteral("Setting up your workspace"));
    EXPECT_FALSE(shows("settingUpExplanation"));
    EXPECT_FALSE(shows("settingUpTryAgain"));
    EXPECT_FALSE(shows("settingUpSignOut"));
    test::saveGrab(*view, QStringLiteral("SettingUpWorkspaceView-Waiting"));
}

TEST_F(SettingUpWorkspaceViewTest, AStallShowsWhyAndTryAgainShowsTheWaitWhileItRuns)
{
    show(false);
    store.answer(false, false, false);
    EXPECT_EQ(title(), QStringLiteral("Your workspace isn't ready"));
    EXPECT_TRUE(shows("settingUpExplanation"));
    EXPECT_FALSE(shows("settingUpProgress"));
    EXPECT_TRUE(button("settingUpTryAgain")->isEnabled());
    // The stall is announced exactly once, when the attempt ends.
    EXPECT_EQ(store.announcer.texts(), QStringList{SettingUpWorkspaceModel::notReadyAnnouncement()});
    test::saveGrab(*view, QStringLiteral("SettingUpWorkspaceView-NotReady"));

    QTest::mouseClick(button("settingUpTryAgain"), Qt::LeftButton);
    // The click must start a second attempt at once, and the explanation gives way to progress
    // until it is answered.
    ASSERT_EQ(store.refreshes.size(), 2);
    EXPECT_EQ(title(), QStringLiteral("Setting up your workspace"));
    EXPECT_TRUE(shows("settingUpProgress"));
    EXPECT_FALSE(shows("settingUpTryAgain"));
}

TEST_F(SettingUpWorkspaceViewTest, AFailedRouteKeepsTheTextsDuringItsAttemptWithTryAgainDisabled)
{
    // An attempt starts here too, but the failure texts stay up. The disabled button shows that it
    // is running, and nothing is announced until it ends.
    show(true);
    ASSERT_EQ(store.refreshes.size(), 1);
    EXPECT_TRUE(store.announcer.texts().isEmpty());
    EXPECT_EQ(title(), QStringLiteral("Your workspace isn't ready"));
    EXPECT_FALSE(button("settingUpTryAgain")->isEnabled());
    store.answer(false, false, true);
    EXPECT_TRUE(button("settingUpTryAgain")->isEnabled());
    EXPECT_EQ(store.announcer.texts().size(), 1);

    // The route's failure clearing keeps this same screen, waiting again.
    view->setFailed(false);
    EXPECT_EQ(title(), QStringLiteral("Setting up your workspace"));
    EXPECT_FALSE(shows("settingUpSignOut"));
    view->setFailed(true);
    // Clicked right after setFailed(true) with no events processed between, so the button must be
    // usable as soon as that call returns.
    QTest::mouseClick(button("settingUpSignOut"), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_EQ(store.signOuts, 1);
    // Signing out leaves the failure text in place and does not go back to the waiting title.
    EXPECT_EQ(title(), QStringLiteral("Your workspace isn't ready"));
}

} // namespace
} // namespace quorell
