#include "ui/mobile/MobileRootView.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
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
            [](QWidget *parent) {
                auto *chats = new QWidget(parent);
                chats->setObjectName(QStringLiteral("chats"));
                return chats;
            });
        view->resize(MobileRootView::minimumWidth, 560);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    void TearDown() override
    {
        view.reset();
        test::pumpEvents();
    }

    static int intProperty(const QWidget *widget, const char *name) { return widget->property(name).toInt(); }

    test::AppTheme theme;
    test::RecordedSurfaceViews analytics;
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
    QWidget *onMe = root.tabRoot(RootViewTab::onMe);
    EXPECT_EQ(chats->objectName(), QStringLiteral("chats"));
    EXPECT_EQ(activity->objectName(), QStringLiteral("MobileActivityRootView"));
    EXPECT_EQ(onMe->objectName(), QStringLiteral("MobileOnMeView"));
    EXPECT_TRUE(chats->isVisible());
    EXPECT_FALSE(activity->isVisible());
    // The bar lies under the page, across the whole width.
    EXPECT_EQ(root.tabBar()->geometry().bottom(), root.height() - 1);
    EXPECT_EQ(root.tabBar()->width(), root.width());
    EXPECT_EQ(root.pages()->geometry().bottom() + 1, root.tabBar()->y());

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::activity));
    EXPECT_TRUE(activity->isVisible());
    EXPECT_FALSE(chats->isVisible());
    EXPECT_TRUE(activity->property("isActive").toBool());
    EXPECT_EQ(intProperty(activity, "tabBarSelections"), 1);
    EXPECT_EQ(exportCancels, 1);

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::activity));
    EXPECT_EQ(intProperty(activity, "rootTaps"), 1);
    EXPECT_EQ(intProperty(activity, "tabBarSelections"), 1);

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::onMe));
    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::onMe));
    EXPECT_TRUE(onMe->isVisible());
    EXPECT_EQ(intProperty(onMe, "tabBarSelections"), 1);
    EXPECT_EQ(intProperty(onMe, "rootTaps"), 1);
    EXPECT_FALSE(activity->property("isActive").toBool());

    test::clickThroughWindow(*root.tabBar()->item(RootViewTab::wyrle));
    EXPECT_TRUE(chats->isVisible());
    EXPECT_EQ(exportCancels, 3);
    test::saveGrab(root, QStringLiteral("MobileRootView-wyrle"));
}

TEST_F(MobileRootViewTest, OnScreenTheTabBarMarksAWaitingConversation)
{
    MobileRootView &root = show();
    EXPECT_TRUE(root.tabBar()->waitingMark()->isVisible());

    activities.clear();
    root.model().streamingChanged();
    EXPECT_FALSE(root.tabBar()->waitingMark()->isVisible());
}

} // namespace
} // namespace quorell
