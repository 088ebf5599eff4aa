#include "ui/mobile/MobileRootView.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "ui/mobile/MobileOnMeView.h"
#include "ui/mobile/StoneTabBar.h"
#include "ui/sidebar/ActivityMarks.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using RootViewTab = MobileRootTab;

class MobileRootViewTest : public ::testing::Test
{
protected:
    // Builds the view at its least width and waits until it is on screen, since the tests press
    // through the window and ask for visibility. The callbacks capture the fixture, which
    // therefore has to outlive the view.
    MobileRootView &show()
    {
        view = std::make_unique<MobileRootView>(
            MobileRootModel::Dependencies{
                .analytics = analytics.service(),
                .runningActivity = [this] { return activities; },
                .pendingDeepLink = [] { return MobileRootModel::PendingDeepLink{}; },
                .clearPendingDeepLink = [] {},
                .cancelMarkdownExport = [this] { ++exportCancels; },
                .refreshActivityBadges = [](CancellationToken) -> QCoro::Task<void> { co_return; },
            },
            MobileRootView::TabRoots{
                .chats = [](QWidget *parent) { return rootViewPlaceholder("chats", parent); },
                .activity = [](QWidget *parent) { return rootViewPlaceholder("activity", parent); },
                .onMe =
                    [this](QWidget *parent) {
                        // With no wyrles and an empty fetch the view has nothing to load, which
                        // leaves the open task and the analytics as the only things that matter
                        // here.
                        return new MobileOnMeView(
                            {
                                .model = {
                                    .analytics = analytics.service(),
                                    .wyrles = [] { return QList<Wyrle>{}; },
                                    .fetchWyrles = [](CancellationToken) -> QCoro::Task<QList<Wyrle>> { co_return {}; },
                                    .openWyrle = [](const AppState::WyrleNavigationRequest &) {},
                                },
                                .makeTasksPage = [](MobileOnMeModel &,
                                                     QWidget *page) { return rootViewPlaceholder("TasksView", page); },
                            },
                            parent);
                    },
            });
        view->resize(MobileRootView::minimumWidth, 560);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    void TearDown() override
    {
        view.reset();
        // Lets events left over from the view run now, while the members its callbacks use still
        // exist.
        test::pumpEvents();
    }

    static QWidget *rootViewPlaceholder(const char *name, QWidget *parent)
    {
        auto *widget = new QWidget(parent);
        widget->setObjectName(QLatin1StringView(name));
        return widget;
    }

    test::AppTheme theme;
    test::RecordedSurfaceViews analytics;
    // One conversation is waiting from the start, so the mark is expected as soon as the view is
    // shown.
    QHash<QString, ConversationActivity> activities{
        {QStringLiteral("t1"), ConversationActivity::waiting(QStringLiteral("Needs your OK"))}};
    int exportCancels = 0;
    std::unique_ptr<MobileRootView> view;
};

TEST_F(MobileRootViewTest, TheTabBarSwitchesTheShownRootAndHandsEachRootItsCounts)
{
    MobileRootView &root = show();
    QWidget *chats = root.tabRoot(RootViewTab::wyrle);
    QWidget *activity = root.tabRoot(RootViewTab::activity);
    // The cast gives null for any other widget, and the ASSERT below guards every later use of the
    // model.
    auto *onMe = qobject_cast<MobileOnMeView *>(root.tabRoot(RootViewTab::onMe));
    ASSERT_NE(onMe, nullptr);
    EXPECT_EQ(chats->objectName(), QStringLiteral("chats"));
    EXPECT_EQ(activity->objectName(), QStringLiteral("activity"));
    EXPECT_TRUE(chats->isVisible());
    EXPECT_FALSE(activity->isVisible());
    // The bar lies under the page, across the whole width.
    EXPECT_EQ(root.tabBar()->geometry().bottom(), root.height() - 1);
    EXPECT_EQ(root.tabBar()->width(), root.width());
    // The page's last row plus one is the bar's first row, so there is neither a gap nor an
    // overlap.
    EXPECT_EQ(root.pages()->geometry().bottom() + 1, root.tabBar()->y());

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::activity));
    EXPECT_TRUE(activity->isVisible());
    EXPECT_FALSE(chats->isVisible());
    // Changing to another tab cancels a running export. The count is checked again at the end of
    // the test.
    EXPECT_EQ(exportCancels, 1);

    // On me hears the selection once, and a second tap while a task is open.
    analytics.take();
    // Set before On me is first pressed. With a task open, selecting the tab records nothing. The
    // second press closes the task and records the one entry.
    onMe->model().setOpenTaskId(QStringLiteral("task-1"));
    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::onMe));
    EXPECT_TRUE(onMe->isVisible());
    EXPECT_EQ(analytics.take(), QStringList{});
    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::onMe));
    EXPECT_EQ(onMe->model().openTaskId(), std::nullopt);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("on_me tab_bar")});

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::wyrle));
    EXPECT_TRUE(chats->isVisible());
    // Four presses but three cancels: to activity, to On me and back to wyrle. The second press on
    // On me changed no tab and so adds none.
    EXPECT_EQ(exportCancels, 3);
    test::saveGrab(root, QStringLiteral("MobileRootView-wyrle"));
}

TEST_F(MobileRootViewTest, OnScreenTheTabBarMarksAWaitingConversation)
{
    MobileRootView &root = show();
    EXPECT_TRUE(root.tabBar()->waitingMark()->isVisible());

    // Emptying the hash alone tells nobody. The model reads it again through runningActivity when
    // streamingChanged() is called.
    activities.clear();
    root.model().streamingChanged();
    EXPECT_FALSE(root.tabBar()->waitingMark()->isVisible());
}

} // namespace
} // namespace quorell
