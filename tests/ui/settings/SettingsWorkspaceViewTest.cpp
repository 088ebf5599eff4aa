/*
 * Drives a settings view's tabs with real mouse clicks and checks which pane shows, what reaches
 * analytics, how the tabs fit their bar, and what happens to a pane's stack when a request arrives
 * or a page is pushed onto it. The fixture holds one view over shared app state, a window visit
 * and recorded analytics. Reading the analytics with take() also empties them, so an expectation
 * covers what happened since the previous take(). Tests address tabs by position, and the first
 * test pins down those positions.
 */
#include "ui/settings/SettingsWorkspaceView.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/ui/NamedSheets.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "viewmodels/shell/UncataloguedPushes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace quorell {
namespace {

// The panes in an open settings window's visit, on screen at a fixed size.
class SettingsWorkspaceViewTest : public test::AppStateFixture
{
protected:
    // The view is shown before the visit is told that the window opened. Whatever that reports is
    // taken and dropped here, so a test's first take() starts from its own clicks.
    SettingsWorkspaceViewTest()
    {
        view.resize(900, 560);
        view.show();
        visit.windowOpened();
        analytics.take();
    }

    void clickTab(int index)
    {
        QTabBar &bar = *view.tabs().tabBar();
        // The tab's rectangle is in the bar's own coordinates, so the bar is the click's target.
        // Going through the mouse rather than setCurrentIndex exercises the path a user's pick
        // takes.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
    }

    // Declaration order matters from here down: the view is handed the state, analytics, storage
    // and visit, so they must be built before it and destroyed after it.
    AppState &appState = makeState();
    test::RecordedSurfaceViews analytics;
    test::FakeUserDefaults storage;
    SettingsWindowRoot visit{appState, {.showsSettings = true, .accountId = QStringLiteral("uid-1")}};
    SettingsWorkspaceView view{{.appState = appState,
                                   .analytics = analytics.service(),
                                   .defaults = storage,
                                   .windowScope = SettingsWorkspaceModel::settingsWindowScope,
                                   .windowVisit = visit},
        std::nullopt, test::namedSettingsPanes()};
};

TEST_F(SettingsWorkspaceViewTest, ShowsOneTabPerPaneAndReportsThePaneTheUserPicks)
{
    // Comparing the whole list fixes the order as well as the names. The other tests rely on it: 0
    // is AI, 3 is Usage, 4 is This Computer and 8 is About.
    QStringList titles;
    for (int index = 0; index < view.tabs().count(); ++index)
        titles << view.tabs().tabText(index);
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("AI"), QStringLiteral("Apps"), QStringLiteral("Learning"), QStringLiteral("Usage"),
            QStringLiteral("This Computer"), QStringLiteral("Appearance"), QStringLiteral("Notifications"),
            QStringLiteral("Account"), QStringLiteral("About")}));
    EXPECT_EQ(view.currentPage().objectName(), QStringLiteral("SettingsPaneView"));
    EXPECT_EQ(view.currentPage().property("pane"), QStringLiteral("aiConnections"));

    clickTab(3);
    EXPECT_EQ(view.currentPage().property("pane"), QStringLiteral("usage"));
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_usage inline")});
    // A click on the tab already showing is not a new pick, so nothing more may be reported.
    clickTab(3);
    EXPECT_TRUE(analytics.take().isEmpty());
    test::saveGrab(view, QStringLiteral("settings-workspace-usage"));
}

TEST_F(SettingsWorkspaceViewTest, ThisComputerSaysOnceWhenTheKernelCannotConfineCommands)
{
    // Builds a second view, separate from the fixture's, because the shell boundary status is
    // given at construction. It comes back with This Computer, tab 4, already clicked, and the
    // caller owns it.
    const auto panes = [this](const LocalAgentShellHelper::ShellBoundaryStatus &status) {
        auto panesView =
            std::make_unique<SettingsWorkspaceView>(SettingsWorkspaceModel::Dependencies{.appState = appState,
                                                        .analytics = analytics.service(),
                                                        .defaults = storage,
                                                        .windowScope = SettingsWorkspaceModel::mainWindowScope,
                                                        .shellBoundary = status},
                std::nullopt, test::namedSettingsPanes());
        panesView->resize(900, 560);
        panesView->show();
        QTabBar &bar = *panesView->tabs().tabBar();
        // This click goes to the native window, so the tab's centre is mapped from the bar's
        // coordinates to those of the top-level view.
        QTest::mouseClick(panesView->windowHandle(), Qt::LeftButton, {},
            bar.mapTo(panesView.get(), bar.tabRect(4).center()));
        return panesView;
    };

    // ENOSYS is the error Linux gives for a system call the kernel doesn't have, which here means
    // no Landlock at all.
    const std::unique_ptr<SettingsWorkspaceView> withoutLandlock = panes({.landlockError = ENOSYS});
    ASSERT_EQ(withoutLandlock->currentPage().property("pane"), QStringLiteral("thisMac"));
    const QList<QLabel *> notices = withoutLandlock->findChildren<QLabel *>(QStringLiteral("SettingsPaneNotice"));
    // Checks for exactly one notice, and stops the test otherwise, since first() on an empty list
    // is invalid.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first()->isVisible());
    EXPECT_EQ(notices.first()->textFormat(), Qt::PlainText);
    EXPECT_EQ(notices.first()->text(),
        QStringLiteral("This Linux kernel has no Landlock: commands agents run on this "
                       "computer are checked before they run, but not kept to the "
                       "allowed folders."));
    test::saveGrab(*withoutLandlock, QStringLiteral("settings-this-computer-without-landlock"));

    const std::unique_ptr<SettingsWorkspaceView> withLandlock = panes({.landlockABI = 3});
    // The pane is asserted first: an empty list of notices would prove nothing if another pane
    // were showing.
    ASSERT_EQ(withLandlock->currentPage().property("pane"), QStringLiteral("thisMac"));
    EXPECT_TRUE(withLandlock->findChildren<QLabel *>(QStringLiteral("SettingsPaneNotice")).isEmpty());
}

// The darkest drawn pixel of a tab's symbol in light, the lightest in dark: its ink.
QColor tabSymbolInk(const QTabWidget &tabs, ColorScheme scheme)
{
    // The fixed 32-bit format gives every pixel a plain alpha value to test, whatever format the
    // icon was drawn in.
    const QImage image = tabs.tabIcon(0).pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32);
    std::optional<QColor> ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly transparent pixels, such as smoothed edges, are skipped, so that the ink is
            // read from solid strokes.
            if (pixel.alpha() < 255)
                continue;
            // The first opaque pixel is taken as it is, and later ones replace it when they are
            // more extreme. With lightnesses 200, 40 and 90, light ends on 40 and dark on 200.
            if (!ink
                || (scheme == ColorScheme::light ? pixel.lightness() < ink->lightness()
                                                 : pixel.lightness() > ink->lightness()))
                ink = pixel;
        }
    // An icon without a single opaque pixel gives an invalid QColor.
    return ink.value_or(QColor());
}

TEST_F(SettingsWorkspaceViewTest, TheTabSymbolsFollowTheAppearance)
{
    test::AppTheme appTheme;
    // One view lives through both schemes, so the symbol read in the second pass must have been
    // redrawn after the change, not just built in the right colour.
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        appTheme.setScheme(scheme);
        EXPECT_TRUE(test::nearColor(tabSymbolInk(view.tabs(), scheme), stoneColor(StoneColor::text, scheme)))
            << tabSymbolInk(view.tabs(), scheme).name().toStdString();
    }
}

// A window too narrow for the nine titles shortens the longest of them: every
// tab stays within the bar, the short titles stay whole, each keeps its title.
TEST_F(SettingsWorkspaceViewTest, ANarrowWindowShortensTheLongestTabsAndKeepsEveryTabInSight)
{
    QTabBar &bar = *view.tabs().tabBar();
    // The widths at 1400 are the yardstick for what counts as shortened below. Events are
    // processed so that the resize has reached the tab layout before it is measured.
    view.resize(1400, 560);
    QCoreApplication::processEvents();
    QList<int> wide;
    for (int i = 0; i < bar.count(); ++i)
        wide.append(bar.tabRect(i).width());

    view.resize(640, 560);
    QCoreApplication::processEvents();
    // The bar must span the whole window, or the bounds checked below would not be the window's
    // edges.
    ASSERT_EQ(bar.width(), 640);
    int shortened = 0;
    for (int i = 0; i < bar.count(); ++i) {
        const QRect tab = bar.tabRect(i);
        EXPECT_GE(tab.left(), 0) << i;
        // QRect::right() is the last pixel inside the rectangle, so a tab that ends flush with a
        // 640 wide bar has a right of 639.
        EXPECT_LE(tab.right(), bar.width() - 1) << bar.tabText(i).toStdString() << " is out of sight";
        shortened += tab.width() < wide[i] ? 1 : 0;
        // The tab's text stays the full title while its width shrinks, and the tooltip repeats it
        // for a reader who sees it cut.
        EXPECT_EQ(bar.tabToolTip(i), bar.tabText(i));
    }
    // Some tabs must give way but not all of them: squeezing every tab evenly would also fit the
    // bar and would fail here.
    EXPECT_GT(shortened, 0);
    EXPECT_LT(shortened, bar.count());
    EXPECT_EQ(bar.tabText(0), QStringLiteral("AI"));
    EXPECT_EQ(bar.tabRect(0).width(), wide[0]) << "the shortest title is cut too";
    EXPECT_LT(bar.tabRect(4).width(), wide[4]) << "This Computer, the longest, is left whole";
    test::saveGrab(view, QStringLiteral("settings-workspace-narrow"));
}

TEST_F(SettingsWorkspaceViewTest, ARequestRebuildsItsPanesStackWithTheRequestAndDropsPushedPages)
{
    clickTab(3);
    // A QPointer turns null when its object is destroyed, which is how the test sees the old stack
    // go.
    const QPointer<QStackedWidget> before = &view.stack(SettingsPane::usage);
    auto *detail = new QWidget;
    // Marked before it is added and shown, so that the stack already finds the mark when the page
    // comes up. The stack then owns the page.
    marksUncataloguedPush(*detail);
    before->setCurrentIndex(before->addWidget(detail));
    EXPECT_TRUE(view.model().pushes(SettingsPane::usage).hasLiveEntry());
    // Moves to About, so that finding tab 3 current at the end shows the request brought Usage
    // forward.
    clickTab(8);
    analytics.take();

    appState.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
    appState.flows().setRequestedSettingsPane(WorkspaceTabType::budget());

    // The new stack is in place as soon as the flow values are set, with no turn of the event loop
    // between.
    EXPECT_NE(before.data(), &view.stack(SettingsPane::usage));
    // Deferred deletions are sent by hand, since no event loop is running here to deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    QStackedWidget &stack = view.stack(SettingsPane::usage);
    EXPECT_EQ(stack.property("identity"), QStringLiteral("usage-1"));
    // Just the pane's own page is left, so the pushed one went with the old stack.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_TRUE(stack.isVisible());
    EXPECT_EQ(view.tabs().currentIndex(), 3);
    EXPECT_EQ(view.currentPage().property("request").value<std::optional<WorkspaceTabType>>(),
        WorkspaceTabType::budget());
    EXPECT_FALSE(view.model().pushes(SettingsPane::usage).hasLiveEntry());
}

TEST_F(SettingsWorkspaceViewTest, APageMarkedInsideAPaneSilencesThatPanesReport)
{
    // The page is pushed while another tab is current, so its stack isn't visible yet and there is
    // nothing to register until About is clicked.
    QStackedWidget &about = view.stack(SettingsPane::about);
    auto *legalPage = new QWidget;
    marksUncataloguedPush(*legalPage);
    about.setCurrentIndex(about.addWidget(legalPage));
    EXPECT_FALSE(view.model().pushes(SettingsPane::about).hasLiveEntry()) << "registered once it shows";

    clickTab(8);
    EXPECT_TRUE(view.model().pushes(SettingsPane::about).hasLiveEntry());
    EXPECT_TRUE(analytics.take().isEmpty());

    // Popped: the pane itself shows again and is reported.
    about.setCurrentIndex(0);
    // Deleting the page also takes it out of the stack, after index 0 has been made current again.
    delete legalPage;
    // About is already the current tab, so the test has to leave it and come back for a new
    // report. That is why the AI pane's report comes first in the list.
    clickTab(0);
    clickTab(8);
    EXPECT_EQ(analytics.take(),
        (QStringList{QStringLiteral("settings_ai_connections inline"), QStringLiteral("settings_about inline")}));
}

} // namespace
} // namespace quorell
