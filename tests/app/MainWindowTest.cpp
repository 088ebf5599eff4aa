/*
 * Checks the main window's sizes, its firstShown signal and its teardown, and how the desktop
 * layout holds up at its least width. All but the last test use a bare MainWindow. The last builds
 * the whole app root over a fake backend, opens a thread and the inspector, and measures the
 * columns while the window shrinks.
 */
#include "app/MainWindow.h"

#include "app/AppStartUp.h"
#include "tests/app/root/DemoHome.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/mobile/MobileRootView.h"
#include "ui/shell/DesktopLayout.h"
#include "ui/shell/ShellContentView.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QHideEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace quorell;

TEST(MainWindow, OpensWithItsIdentifierAndDefaultSize)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.size(), QSize(820, 620));
}

TEST(MainWindow, TellsOnlyItsFirstShow)
{
    MainWindow window;
    int shown = 0;
    QObject::connect(&window, &MainWindow::firstShown, [&] { ++shown; });
    window.show();
    // The hide makes the second show() a real one, since showing a window that is already visible
    // sends no show event.
    window.hide();
    window.show();
    EXPECT_EQ(shown, 1);
}

namespace {

// A page that builds a widget as it is hidden, as the overview does when the
// thread over it leaves the screen and its rows follow.
class BuildsAWidgetWhenHidden final : public QWidget
{
protected:
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // The new child joins the page's children during the hide, so the widget tree grows while
        // the window is being torn down.
        built = new QWidget(this);
    }

public:
    QPointer<QWidget> built;
};

} // namespace

TEST(MainWindow, ItsPagesMayBuildWidgetsAsTheWindowGoes)
{
    // Held by pointer so that the test decides when the window is destroyed and can look at the
    // page afterwards.
    auto window = std::make_unique<MainWindow>();
    auto *page = new BuildsAWidgetWhenHidden;
    // The window owns its central widget from here on, so the page is not deleted by hand.
    window->setCentralWidget(page);
    window->show();
    // Only a visible widget gets a hide event, so the page has to be on screen before the window
    // is destroyed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPointer<BuildsAWidgetWhenHidden> watched(page);
    window.reset();
    EXPECT_FALSE(watched);
}

TEST(MainWindow, RefusesAWidthBelowTheNarrowLayoutsAndOpensAtTheDesktopLayouts)
{
    MainWindow window;
    window.show();
    // Sidebar 220, content 262 + 2 × 18, inspector 260 and two hairlines.
    EXPECT_EQ(DesktopLayout::minimumWidth(), 780);
    // The window's own limit is that of the narrow layout. The desktop layout's larger minimum
    // must not become the window's, or the window could never shrink far enough to change layouts.
    EXPECT_EQ(window.minimumWidth(), MobileRootView::minimumWidth);
    EXPECT_GE(window.width(), DesktopLayout::minimumWidth()) << "the default is above the desktop layout's minimum";
    EXPECT_EQ(window.size(), MainWindow::defaultSize);

    // 300 is below the minimum, so the width is raised to it while the height stays as asked.
    window.resize(300, MainWindow::defaultSize.height());
    EXPECT_EQ(window.size(), QSize(MobileRootView::minimumWidth, MainWindow::defaultSize.height()));
    window.resize(MainWindow::defaultSize);
    EXPECT_EQ(window.size(), MainWindow::defaultSize);
}

// Shrunk to the desktop layout's least width with a thread and the inspector
// open, the window keeps every column whole and the next approval's card
// inside the content.
TEST(MainWindow, AtItsSmallestTheDesktopLayoutKeepsEveryColumnWhole)
{
    // The backend and the folder are declared before root and so are destroyed after it, which
    // keeps both available for as long as the app uses them.
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const std::unique_ptr<AppRoot> root = test::makeTestRoot(folder, test::demoKeys(backend));
    const QPointer<HomeView> home = test::openDemoHome(*root);
    ASSERT_TRUE(home);
    const QPointer<EnhancedChatView> thread = test::openWeeklyPlanning(*root, home->controller().navigator());
    ASSERT_TRUE(thread);
    QPointer<AlongsideApprovalsSlot> approval;
    // The card appears some time after the thread opens, so it is looked up again on each turn
    // until it is visible.
    ASSERT_TRUE(test::pumpUntil([&] {
        approval = thread->findChild<AlongsideApprovalsSlot *>();
        return approval && approval->isVisible();
    }));
    MainWindow &window = root->mainWindow();
    auto *layout = window.findChild<DesktopLayout *>();
    ASSERT_TRUE(layout);
    layout->detailsButton()->click();
    ASSERT_TRUE(layout->inspector()->isVisible());

    // The height of 200 is deliberately small: the width has to be met exactly, while the height
    // may stop at what the columns need, hence the larger of the two below.
    for (const QSize asked : {MainWindow::defaultSize, QSize(DesktopLayout::minimumWidth(), 200)}) {
        SCOPED_TRACE(asked.width());
        window.resize(asked);
        test::pumpEvents();
        EXPECT_EQ(window.width(), asked.width());
        // The same pointer as before shows that the layout was kept and not replaced and made
        // again during the resize.
        ASSERT_EQ(window.findChild<DesktopLayout *>(), layout) << "the desktop layout stays at its least width";
        EXPECT_GE(window.height(), std::max(asked.height(), layout->minimumSizeHint().height()))
            << "the columns' own layouts hold the height";
        EXPECT_GE(layout->sidebarColumn()->width(), DesktopLayout::sidebarMinimumWidth);
        EXPECT_GE(layout->content()->width(), DesktopLayout::contentMinimumWidth());
        EXPECT_GE(layout->inspector()->width(), DesktopInspector::minimumWidth);
        EXPECT_GE(approval->x(), 0) << "the card is whole";
        EXPECT_LE(approval->geometry().right(), approval->parentWidget()->width());
    }
    test::saveGrab(window, QStringLiteral("MainWindow-smallest"));
    // Signing out comes last, while the backend is still there to answer.
    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}
