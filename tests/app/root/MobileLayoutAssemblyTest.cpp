#include "app/AppRoot.h"

#include "models/workspace/WorkspaceTab.h"
#include "services/appstate/AppState.h"
#include "viewmodels/shell/HomeState.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/mobile/MobileActivityRootView.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileOnMeView.h"
#include "ui/mobile/MobileRootView.h"
#include "ui/mobile/StoneTabBar.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo home, loaded, in a window narrower than the desktop layout.
class MobileLayoutAssembly : public ::testing::Test
{
protected:
    void openNarrowDemoHome()
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        ASSERT_TRUE(test::pumpUntil([&] { return home->controller().state().didLoadInitialData(); }));
        root->mainWindow().resize(420, 700);
        ASSERT_TRUE(test::pumpUntil([&] { return (narrow = qobject_cast<MobileRootView *>(home->layoutView())); }));
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
    QPointer<MobileRootView> narrow;
};

// The demo home in a window narrower than the desktop layout: the narrow
// root, its chats tab made over the session and handed the tab bar's counts.
TEST_F(MobileLayoutAssembly, TheNarrowRootHandsTheChatsTabItsInputsAndTakesTheActivityLinkItself)
{
    ASSERT_NO_FATAL_FAILURE(openNarrowDemoHome());
    EXPECT_FALSE(home->controller().usesDesktopShell());
    auto *chats = qobject_cast<MobileChatsRootView *>(narrow->tabRoot(MobileRootTab::wyrle));
    ASSERT_TRUE(chats);
    MobileChatsRootModel &tab = chats->model();
    EXPECT_TRUE(tab.isSelected());

    StoneTabBar &bar = *narrow->tabBar();
    // Shown and laid out, as the person sees it.
    ASSERT_TRUE(test::pumpUntil([&] { return bar.isVisible() && bar.item(MobileRootTab::onMe)->x() > 0; }));
    test::clickThroughWindow(*bar.item(MobileRootTab::activity));
    EXPECT_FALSE(tab.isSelected());
    test::clickThroughWindow(*bar.item(MobileRootTab::wyrle));
    test::clickThroughWindow(*bar.item(MobileRootTab::wyrle));
    EXPECT_TRUE(tab.isSelected());
    EXPECT_EQ(tab.tabBarSelections(), 1);
    EXPECT_EQ(tab.rootTaps(), 1);
    test::saveGrab(root->mainWindow(), QStringLiteral("MobileLayoutAssembly-narrow"));

    // The content root routes an activity link as it comes and clears it; the
    // narrow root still hears which link it was.
    AppState &appState = root->appState();
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    EXPECT_EQ(narrow->model().selectedTab(), MobileRootTab::activity);
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_FALSE(tab.isSelected());
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Settings{}}, AnalyticsEntryPoint::notification);
    EXPECT_EQ(narrow->model().selectedTab(), MobileRootTab::wyrle);

    root->mainWindow().resize(1100, 700);
    ASSERT_TRUE(test::pumpUntil([&] { return !narrow; }));
    EXPECT_TRUE(home->controller().usesDesktopShell());
    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

// The activity and on-me tabs over the session: a thread either opens goes to
// the wyrle tab, and a wyrle the loaded list lacks ends in the alert.
TEST_F(MobileLayoutAssembly, TheActivityAndOnMeTabsOpenThreadsInTheWyrleTab)
{
    ASSERT_NO_FATAL_FAILURE(openNarrowDemoHome());
    auto *activity = qobject_cast<MobileActivityRootView *>(narrow->tabRoot(MobileRootTab::activity));
    auto *onMe = qobject_cast<MobileOnMeView *>(narrow->tabRoot(MobileRootTab::onMe));
    ASSERT_TRUE(activity && onMe);

    Thread thread;
    thread.id = QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002");
    thread.wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    // First the alert, while nothing else moves the tabs.
    narrow->model().selectFromTabBar(MobileRootTab::onMe);
    Thread elsewhere = thread;
    elsewhere.wyrleId = QStringLiteral("00000000-0000-4000-8000-00000000dead");
    onMe->model().openThread(elsewhere);
    EXPECT_TRUE(onMe->model().isOpenPending());
    ASSERT_TRUE(test::pumpUntil([&] { return onMe->model().openError().has_value(); }));
    EXPECT_EQ(narrow->model().selectedTab(), MobileRootTab::onMe);
    onMe->model().dismissOpenError();

    onMe->model().openThread(thread);
    EXPECT_EQ(narrow->model().selectedTab(), MobileRootTab::wyrle);

    narrow->model().selectFromTabBar(MobileRootTab::activity);
    activity->model().openTab(WorkspaceTabType::thread(thread), AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(narrow->model().selectedTab(), MobileRootTab::wyrle);

    root->mainWindow().resize(1100, 700);
    ASSERT_TRUE(test::pumpUntil([&] { return !narrow; }));
    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

} // namespace
} // namespace quorell
