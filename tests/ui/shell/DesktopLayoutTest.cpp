// The desktop window layout on screen: its toolbar, columns, inspector,
// window title, failed-thread-action alert, local tools banner and the menu
// commands it publishes, over a real layout model, navigator and content.

#include "ui/shell/DesktopLayout.h"

#include "models/navigation/ShellSidebarItem.h"
#include "models/timeline/WorkTraceTarget.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/shell/ShellContentFixture.h"
#include "tests/ui/NamedShellPanes.h"
#include "ui/composer/ComposerSendSlot.h"
#include "ui/design/StoneSidebarToggle.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/focus/FocusedValues.h"
#include "ui/message/ErrorBannerView.h"
#include "ui/shell/DesktopInspector.h"
#include "ui/shell/LocalAgentErrorBanner.h"
#include "ui/shell/OpenWorkTraceKey.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/ShellContentView.h"
#include "ui/sidebar/ThreadsSectionHeader.h"
#include "viewmodels/shell/DesktopLayoutModel.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/LayoutHandoff.h"
#include "viewmodels/shell/ShellCommandActions.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorell;

using test::contentWyrle;
using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;

namespace {

using PersonPlace = ShellNavigator::PersonPlace;

// The name is set after contentWyrle builds the rest, so each window title in these tests shows
// which wyrle it came from, as in "Alpha — Overview".
Wyrle desktopWyrle(const QString &id, const QString &name, bool isDefault = false)
{
    Wyrle wyrle = contentWyrle(id, WyrleType::personal, isDefault);
    wyrle.name = name;
    return wyrle;
}

// The layout at its test size over a real navigator and content model; the
// main content's operations are recorded as lines, and its loads end at once.
class DesktopLayoutTest : public test::ShellContentFixture
{
protected:
    // The base set-up runs first, since the model and the layout are built over the fixture's
    // navigator, analytics, store and exporter. The wyrles are in the state before either is made,
    // and Alpha carries the default flag, so a test that shows the layout without selecting
    // anything ends up on navW1.
    void SetUp() override
    {
        ShellContentFixture::SetUp();
        state.setWyrles(
            {desktopWyrle(navW1, QStringLiteral("Alpha"), true), desktopWyrle(navW2, QStringLiteral("Beta"))});
        const auto record = [this](QString line) { calls.append(std::move(line)); };
        // The callbacks that no test looks at do nothing, and the coroutines return at once, so no
        // load is left running when a test checks the screen. Only startNewThread and
        // proposalTitle reach back into the test.
        model = std::make_unique<DesktopLayoutModel>(state, *navigator, handoff,
            DesktopLayoutModel::Dependencies{
                .analytics = *analytics,
                .placeStore = *store,
                .startNewThread =
                    [=](std::optional<AnalyticsEntryPoint> entry) {
                        // An empty entry point compares unequal to toolbar and is recorded as
                        // "other", so the line "startNewThread toolbar" proves that the button
                        // passed its own entry point on.
                        record(QStringLiteral("startNewThread ")
                            + (entry == AnalyticsEntryPoint::toolbar ? QStringLiteral("toolbar")
                                                                     : QStringLiteral("other")));
                    },
                .requestCreateWyrle = [](AnalyticsEntryPoint) {},
                .showSettings = [](std::optional<WorkspaceTabType>, std::optional<AnalyticsEntryPoint>) {},
                .moveWyrle = [](const QString &, int) {},
                .moveSelectedWyrle = [](int) {},
                .openType = [](const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>) {},
                .loadInitialData = []() -> QCoro::Task<void> { co_return; },
                .loadProviderAccounts = []() -> QCoro::Task<void> { co_return; },
                .syncWyrlesFromStore = [] {},
                .loadRoles = [](QString, CancellationToken) -> QCoro::Task<void> { co_return; },
                .loadMemoryPages = [](CancellationToken) -> QCoro::Task<void> { co_return; },
                .proposalTitle = [this](const QString &threadId) { return proposalTitles.value(threadId); },
                .setHasUnreadActivity = [](bool) {},
                .latestSignature = [] { return std::optional<QString>(); },
                .markActivitySeen = [](const QString &) {},
            });
        // The layout is handed the model made just above, so the model has to exist first and
        // outlive it.
        layout = std::make_unique<DesktopLayout>(DesktopLayout::Dependencies{
                                                     .model = *model,
                                                     .state = state,
                                                     .navigator = *navigator,
                                                     .analytics = *analytics,
                                                     .exporter = *exporter,
                                                     .refreshThreadList = [](const QString &) {},
                                                     .handleDeepLink = [](const QString &, AnalyticsEntryPoint) {},
                                                     .backendUser = backendUser,
                                                     .closeLocalAgentError = [this] { ++bannerCloses; },
                                                 },
            test::namedDesktopLayoutFactory());
        // A fixed size sets both the minimum and the maximum, which keeps the sample points of the
        // colour test inside their panes. A test that resizes the layout has to lift these limits
        // first.
        layout->setFixedSize(1200, 800);
    }

    // Goes in the reverse order of SetUp: the layout before the model it was built on, and both
    // before the fixture's navigator and store.
    void TearDown() override
    {
        layout.reset();
        model.reset();
        ShellContentFixture::TearDown();
    }

    // Waits until the window is exposed, so that visibility, mapped positions and grabs are read
    // from a layout that is really on screen. Tests that need to see the layout before it is shown
    // do their work ahead of this call.
    void show()
    {
        layout->show();
        QApplication::setActiveWindow(layout.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(layout.get()));
    }

    // The sidebar pane is found by object name inside its column and is null if there is none.
    // Tests read what the layout handed to it from its dynamic properties, such as "threadAction"
    // or "searchRequested".
    QWidget *sidebar() const { return layout->sidebarColumn()->findChild<QWidget *>(QStringLiteral("ShellSidebar")); }

    // Returns a copy of what the layout publishes at this moment, or an empty set of actions if
    // nothing of that type is found. A copy does not follow later changes, so a test calls this
    // again after each change of selection or wyrles.
    ShellCommandActions commands() const
    {
        const auto *found = std::any_cast<ShellCommandActions>(focus::find(layout.get(), ShellCommandActionsKey::name));
        return found ? *found : ShellCommandActions{};
    }

    // The search starts at the screen the content shows now, not at the layout, because these
    // commands belong to the open thread. The result points into the published value and is null
    // without a screen or without commands, so callers check it before use.
    const ThreadCommandActions *threadCommands() const
    {
        QWidget *screen = layout->content()->screen();
        return screen ? std::any_cast<ThreadCommandActions>(focus::find(screen, ThreadCommandActionsKey::name))
                      : nullptr;
    }

    // The thread is made in navW1 and opened there too, which is why titles after this call begin
    // with "Alpha".
    void openThread(const QString &id, const QString &title)
    {
        navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(id, navW1, title))), navW1);
    }

    // Declared ahead of the model and the layout, so that the state and the handoff they were
    // given are destroyed after them.
    HomeState state;
    LayoutHandoff handoff;
    std::unique_ptr<DesktopLayoutModel> model;
    std::unique_ptr<DesktopLayout> layout;
    // One line for each startNewThread call, in call order.
    QStringList calls;
    // Proposal titles by thread id. An id that is not in the hash gives an empty optional, which
    // stands for a thread without a proposal title.
    QHash<QString, std::optional<QString>> proposalTitles;
    // Counts the requests to close the banner. The callback does nothing else, so the banner's
    // text stays set until a test clears it.
    int bannerCloses = 0;
};

// Follows one window through its life: before it is shown, while it is on screen, and after it is
// hidden. The title may change with the navigator only in the middle part.
TEST_F(DesktopLayoutTest, WindowTitleFollowsTheWyrleAndPlaceOnlyOnceShown)
{
    layout->setWindowTitle(QStringLiteral("before"));
    navigator->selectWyrle(navW2);
    // The selection has already moved to Beta here, yet the hidden layout leaves the title alone.
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("before"));

    show();
    // Showing catches up with the selection made earlier, so the title names Beta without another
    // navigation.
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Beta — Overview"));

    // Put in before the thread opens, because the title is asked for when the place changes and
    // nothing announces a later change to this hash.
    proposalTitles.insert(QStringLiteral("t1"), QStringLiteral("Shared plan"));
    navigator->selectWyrle(navW1);
    openThread(QStringLiteral("t1"), QStringLiteral("Thread title"));
    // Both titles exist for t1 and the proposal's wins over "Thread title". For t2 the lookup
    // finds nothing, and the thread's own title is used.
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Alpha — Shared plan"));
    openThread(QStringLiteral("t2"), QStringLiteral("Plain thread"));
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Alpha — Plain thread"));

    navigator->openPersonPlace(PersonPlace::settings(std::nullopt));
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Alpha — Settings"));
    navigator->openPersonPlace(PersonPlace::onMe());
    // Settings keeps the wyrle's name in front, while this place stands alone without one.
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("On me"));

    // Hidden, the layout gives the window back the app's name and writes no
    // title of its own any more.
    layout->hide();
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Quorell"));
    navigator->selectWyrle(navW2);
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Quorell"));
}

// Beta comes first in the list and Alpha second with the default flag. Picking the first entry
// would give navW2, so navW1 can only come from the flag.
TEST_F(DesktopLayoutTest, ShowingSelectsTheDefaultWyrleWhenNoneIsValid)
{
    state.setWyrles({desktopWyrle(navW2, QStringLiteral("Beta")), desktopWyrle(navW1, QStringLiteral("Alpha"), true)});
    show();
    EXPECT_EQ(navigator->selectedWyrleId(), navW1);
    EXPECT_EQ(layout->windowTitle(), QStringLiteral("Alpha — Overview"));
}

TEST_F(DesktopLayoutTest, ToolbarHoldsTheToggleThePaneItemsNewThreadAndDetails)
{
    navigator->selectWyrle(navW1);
    show();
    StoneToolbarButton *newThread = layout->newThreadButton();
    // The accessor and the object name have to lead to the same button.
    EXPECT_EQ(newThread, layout->toolbar()->findChild<QWidget *>(QStringLiteral("new-thread")));
    EXPECT_EQ(newThread->toolTip(), QStringLiteral("New Thread (Ctrl+N)"));
    EXPECT_EQ(newThread->accessibleName(), QStringLiteral("New Thread"));
    QTest::mouseClick(newThread, Qt::LeftButton);
    // Exactly one line is expected, so a click that started two threads would fail here as well.
    EXPECT_EQ(calls, QStringList{QStringLiteral("startNewThread toolbar")});

    // The pane's items sit before New Thread while their pane shows.
    const auto *settings = layout->toolbar()->findChild<QWidget *>(QStringLiteral("wyrle-settings-button"));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    // The items can have different parents, so their left edges are compared in the layout's
    // coordinates. Together the three checks give the order from left to right: sidebar toggle,
    // wyrle settings, New Thread, details.
    EXPECT_LT(settings->mapTo(layout.get(), QPoint()).x(), newThread->mapTo(layout.get(), QPoint()).x());
    EXPECT_LT(newThread->mapTo(layout.get(), QPoint()).x(), layout->detailsButton()->mapTo(layout.get(), QPoint()).x());
    EXPECT_LT(layout->sidebarToggle()->mapTo(layout.get(), QPoint()).x(), settings->mapTo(layout.get(), QPoint()).x());

    openThread(QStringLiteral("t1"), QStringLiteral("Plan"));
    // A widget dropped with deleteLater is still found as a child until its deferred delete is
    // delivered. Sending those events now lets the next check tell a removed button from one that
    // is only waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(layout->toolbar()->findChild<QWidget *>(QStringLiteral("wyrle-settings-button")));
    const auto *threadActions = layout->toolbar()->findChild<QWidget *>(QStringLiteral("thread-actions"));
    ASSERT_TRUE(threadActions);
    EXPECT_TRUE(threadActions->isVisible());
    test::grabAndSave(*layout->toolbar(), QStringLiteral("DesktopLayout-thread-toolbar"));
}

// A help text that names a shortcut names the one its menu command is bound
// to, as this desktop writes it; the Stop of the composer is the menu's Stop.
TEST_F(DesktopLayoutTest, HelpTextsNameTheShortcutsTheirMenuCommandsAreBoundTo)
{
    QMenuBar bar;
    const ShellCommands *commands = new ShellCommands(bar);
    const ComposerSendSlot composer;
    const ThreadsSectionHeader threadsHeader;
    // A missing widget gives "no " and its name instead of a null access, so the failed comparison
    // says which one was not found.
    const auto helpOf = [](const QObject &owner, const QString &name) {
        const auto *widget = owner.findChild<QWidget *>(name);
        return widget ? widget->toolTip() : QStringLiteral("no ") + name;
    };
    // Each row pairs a help text with the menu and the item text its command is found by. The help
    // texts are read while the table is built, from widgets that are never shown.
    const struct
    {
        QString help;
        const QMenu *menu;
        QString command;
        QString expected;
    } cases[] = {
        {layout->newThreadButton()->toolTip(), commands->fileMenu(), QStringLiteral("New Thread"),
            QStringLiteral("New Thread (Ctrl+N)")},
        {helpOf(composer, QStringLiteral("composer-stop")), commands->threadMenu(), QStringLiteral("Stop"),
            QStringLiteral("Stop (Ctrl+.)")},
        {threadsHeader.findChild<QToolButton *>()->toolTip(), commands->goMenu(), QStringLiteral("Search Threads"),
            QStringLiteral("Search Threads (Ctrl+K)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const QList<QAction *> items = c.menu->actions();
        // Items are matched by their exact text, so a renamed menu command stops the test at the
        // assertion below.
        const auto bound =
            std::find_if(items.begin(), items.end(), [&](const QAction *item) { return item->text() == c.command; });
        ASSERT_NE(bound, items.end());
        EXPECT_EQ(c.help, c.expected);
        // The comparison above fixes the wording, and this one ties it to the real binding. For
        // New Thread it joins "New Thread", " (", the action's own shortcut "Ctrl+N" and ")", so
        // rebinding the command without changing the help text fails here.
        EXPECT_EQ(c.help,
            c.command + QStringLiteral(" (") + (*bound)->shortcut().toString(QKeySequence::NativeText) + u')');
    }
}

// The inspector is opened with the button and closed by another route. A help text changed only in
// the button's click handler would pass the first half and still say "Hide Details" at the end.
TEST_F(DesktopLayoutTest, DetailsHelpFollowsTheInspectorHoweverItCloses)
{
    navigator->selectWyrle(navW1);
    openThread(QStringLiteral("t1"), QStringLiteral("Plan"));
    show();
    QAbstractButton *details = layout->detailsButton();
    EXPECT_FALSE(layout->inspector()->isVisible());
    EXPECT_EQ(details->toolTip(), QStringLiteral("Show Details"));

    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(layout->inspector()->isVisible());
    EXPECT_EQ(details->toolTip(), QStringLiteral("Hide Details"));
    EXPECT_GE(layout->inspector()->width(), DesktopInspector::minimumWidth);
    EXPECT_LE(layout->inspector()->width(), DesktopInspector::maximumWidth);

    // Closed by the thread's own command, through the content's binding.
    const auto *commands = threadCommands();
    ASSERT_TRUE(commands && commands->toggleDetails);
    commands->toggleDetails();
    // The thread's command has to write the shared state, since the inspector and the help text
    // both follow that state.
    EXPECT_FALSE(state.showInspector());
    EXPECT_FALSE(layout->inspector()->isVisible());
    EXPECT_EQ(details->toolTip(), QStringLiteral("Show Details"));
}

// Covers the way out and the way back. The command of the open thread arrives at the sidebar as
// the text "archive t1", and a failure title set in the shared state then shows in the alert and
// reaches the sidebar as well.
TEST_F(DesktopLayoutTest, ContentThreadActionGoesToTheSidebarWhoseFailureRaisesTheAlert)
{
    navigator->selectWyrle(navW1);
    openThread(QStringLiteral("t1"), QStringLiteral("Plan"));
    show();
    const auto *commands = threadCommands();
    ASSERT_TRUE(commands && commands->toggleArchive);
    // Called straight from the published actions with the menu's entry point, so no menu has to be
    // built or clicked.
    commands->toggleArchive(AnalyticsEntryPoint::menuCommand);
    EXPECT_EQ(sidebar()->property("threadAction").toString(), QStringLiteral("archive t1"));

    // The sidebar reports the failure through the shared title.
    state.setThreadActionFailureTitle(QStringLiteral("Couldn’t archive the thread"));
    ASSERT_TRUE(layout->failureAlert());
    EXPECT_EQ(layout->failureAlert()->text(), QStringLiteral("Couldn’t archive the thread"));
    // The sidebar receives the same title as the alert, because both take it from the state.
    EXPECT_EQ(sidebar()->property("threadActionFailureTitle").toString(),
        QStringLiteral("Couldn’t archive the thread"));
}

// A trace belongs to the thread it was opened from, so moving away has to drop it while the
// inspector column itself stays open.
TEST_F(DesktopLayoutTest, AnotherPlaceOrWyrleLeavesTheInspectorOpenOnItsEmptyState)
{
    navigator->selectWyrle(navW1);
    openThread(QStringLiteral("t1"), QStringLiteral("Plan"));
    show();
    QWidget *screen = layout->content()->screen();
    ASSERT_TRUE(screen);
    const auto *open = std::any_cast<OpenWorkTraceKey::Value>(focus::find(screen, OpenWorkTraceKey::name));
    ASSERT_TRUE(open);

    struct Move
    {
        const char *name;
        std::function<void()> go;
    };
    // The moves run in order on one layout: the first changes the thread within navW1, and the
    // second leaves that wyrle for navW2.
    const Move moves[] = {
        {"another place", [this] { openThread(QStringLiteral("t2"), QStringLiteral("Other")); }},
        {"another wyrle", [this] { navigator->selectWyrle(navW2); }},
    };
    for (const Move &move : moves) {
        (*open)(WorkTraceTarget{QStringLiteral("t1"), QStringLiteral("turn-1")});
        // Each pass opens the trace anew, because the move before it has cleared it. The move's
        // name in the message tells which pass failed.
        ASSERT_TRUE(layout->inspector()->isVisible()) << move.name;
        ASSERT_TRUE(layout->inspector()->traceView()) << move.name;
        EXPECT_EQ(layout->inspector()->traceView()->objectName(), QStringLiteral("WorkTraceView"));
        EXPECT_EQ(layout->inspector()->traceView()->property("turnId").toString(), QStringLiteral("turn-1"));
        EXPECT_FALSE(layout->inspector()->emptyState()->isVisible()) << move.name;

        move.go();
        EXPECT_TRUE(layout->inspector()->isVisible()) << move.name;
        // The trace view has to be gone, not just hidden behind the empty state.
        EXPECT_FALSE(layout->inspector()->traceView()) << move.name;
        EXPECT_TRUE(layout->inspector()->emptyState()->isVisible()) << move.name;
    }
    const auto *title = layout->inspector()->findChild<QLabel *>(QStringLiteral("inspector-empty-title"));
    const auto *description = layout->inspector()->findChild<QLabel *>(QStringLiteral("inspector-empty-description"));
    ASSERT_TRUE(title && description);
    EXPECT_EQ(title->text(), QStringLiteral("No work to show"));
    EXPECT_EQ(description->text(), QStringLiteral("The steps behind an answer will show here."));
    // The split view lays the column out on its next pass.
    QCoreApplication::sendPostedEvents();
    // Without the events sent just before, the splitter could still report the width from its
    // earlier layout pass.
    EXPECT_EQ(layout->inspector()->width(), DesktopInspector::idealWidth);
    test::grabAndSave(*layout, QStringLiteral("DesktopLayout-inspector-empty"));
}

// The content column keeps its least width when the inspector opens: the
// window grows while its screen has room, else a sidebar left to the layout
// gives way until the inspector closes; one the person chose stays.
TEST_F(DesktopLayoutTest, TheContentKeepsItsLeastWidthWhenTheInspectorOpens)
{
    // Lifts the fixed size from SetUp, without which the window could not grow when the inspector
    // opens.
    layout->setMinimumSize(0, 0);
    layout->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Starts 200 pixels narrower than the screen, which leaves the window room to grow in the
    // first case.
    layout->resize(screenWidth - 200, 600);
    show();
    // The widest the layout can grow to inside the window's frame.
    const int room = screenWidth - (layout->frameGeometry().width() - layout->width());
    // What the sidebar and the inspector need at their narrowest, and 2 pixels more. Content of
    // width room - sides therefore fills the room exactly, and one pixel more no longer fits.
    const int sides = DesktopLayout::sidebarMinimumWidth + DesktopInspector::minimumWidth + 2;
    struct Case
    {
        const char *name;
        int contentWidth;
        SplitColumnVisibility visibility;
        bool sidebarShown;
    };
    // The first two cases differ by a single pixel, which pins the point where the sidebar gives
    // way. The third has the same width as the second but an explicit choice of all columns, and
    // there the sidebar has to stay.
    const Case cases[] = {
        {"the window grows", room - sides, SplitColumnVisibility::automatic, true},
        {"the sidebar gives way", room - sides + 1, SplitColumnVisibility::automatic, false},
        {"a sidebar asked for stays", room - sides + 1, SplitColumnVisibility::all, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one layout, so the inspector, the columns, the content's minimum and the
        // window's width are all set again before each one.
        state.setShowInspector(false);
        state.setColumnVisibility(c.visibility);
        layout->content()->setMinimumWidth(c.contentWidth);
        layout->resize(screenWidth - 200, 600);
        test::pumpEvents();
        // The sidebar has to be there before the click, otherwise its absence afterwards would
        // prove nothing.
        ASSERT_TRUE(layout->sidebarColumn()->isVisible());

        QTest::mouseClick(layout->detailsButton(), Qt::LeftButton);
        test::pumpEvents();
        EXPECT_TRUE(layout->inspector()->isVisible());
        EXPECT_EQ(layout->sidebarColumn()->isVisible(), c.sidebarShown);
        EXPECT_GE(layout->content()->width(), c.contentWidth);
        EXPECT_GE(layout->inspector()->width(), DesktopInspector::minimumWidth);
        if (c.sidebarShown) {
            EXPECT_GE(layout->sidebarColumn()->width(), DesktopLayout::sidebarMinimumWidth);
        }

        QTest::mouseClick(layout->detailsButton(), Qt::LeftButton);
        test::pumpEvents();
        EXPECT_TRUE(layout->sidebarColumn()->isVisible()) << "back with the room";
        // Giving way is a matter of the screen only. The stored choice never changes, and that is
        // how the sidebar can return once the inspector has closed.
        EXPECT_EQ(state.columnVisibility(), c.visibility);
    }
}

// A window the person narrows with the inspector open keeps its width:
// the sidebar gives way, though the screen has room.
TEST_F(DesktopLayoutTest, ASidebarGivesWayToAWindowNarrowedWithTheInspectorOpen)
{
    // SetUp fixed the width at 1200, so the lower limit has to drop before the window can be
    // narrowed. The upper limit is lifted too, so that a window which wrongly grew back would show
    // in its width.
    layout->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->setMinimumSize(100, 0);
    layout->resize(1200, 600);
    show();
    state.setShowInspector(true);
    test::pumpEvents();
    ASSERT_TRUE(layout->sidebarColumn()->isVisible());
    // The content's least width is the larger of its size hint and any minimum set on it, which
    // expandedTo picks.
    const int contentWidth = layout->content()->minimumSizeHint().expandedTo(layout->content()->minimumSize()).width();
    // The three least widths without the 2 extra pixels counted in the test above, so this window
    // is just too narrow for all three columns.
    const int narrowed = DesktopLayout::sidebarMinimumWidth + contentWidth + DesktopInspector::minimumWidth;

    layout->resize(narrowed, 600);
    test::pumpEvents();
    // The width has to be the one asked for: here the sidebar yields, and the window does not
    // widen again.
    EXPECT_EQ(layout->width(), narrowed);
    EXPECT_FALSE(layout->sidebarColumn()->isVisible());
    EXPECT_GE(layout->content()->width(), contentWidth);
    EXPECT_TRUE(layout->inspector()->isVisible());
}

// A sidebar that gave way comes back at one press of the toggle.
TEST_F(DesktopLayoutTest, TheToggleBringsBackASidebarThatGaveWay)
{
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    layout->setMinimumSize(0, 0);
    layout->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The content alone asks for the full screen width, so with the inspector open no room is left
    // for the sidebar, whatever the size of the screen.
    layout->content()->setMinimumWidth(screenWidth);
    layout->resize(screenWidth, 600);
    show();
    state.setShowInspector(true);
    test::pumpEvents();
    ASSERT_FALSE(layout->sidebarColumn()->isVisible());
    QTest::mouseClick(layout->sidebarToggle(), Qt::LeftButton);
    // The sidebar was hidden while the state did not say so. The toggle has to go by what is on
    // screen, since going by the stored value would hide a sidebar that is already away and cost a
    // second press.
    EXPECT_EQ(state.columnVisibility(), SplitColumnVisibility::all);
    EXPECT_TRUE(layout->sidebarColumn()->isVisible());
    QTest::mouseClick(layout->sidebarToggle(), Qt::LeftButton);
    // The second press is a real choice to hide, so this time the state records it.
    EXPECT_EQ(state.columnVisibility(), SplitColumnVisibility::detailOnly);
    EXPECT_FALSE(layout->sidebarColumn()->isVisible());
}

TEST_F(DesktopLayoutTest, SearchThreadsBringsBackAHiddenSidebar)
{
    show();
    ASSERT_TRUE(sidebar());
    // An untouched layout starts the column at its ideal width, before anything hides it.
    EXPECT_EQ(layout->sidebarColumn()->width(), DesktopLayout::sidebarIdealWidth);
    QTest::mouseClick(layout->sidebarToggle(), Qt::LeftButton);
    EXPECT_EQ(state.columnVisibility(), SplitColumnVisibility::detailOnly);
    EXPECT_FALSE(layout->sidebarColumn()->isVisible());

    const ShellCommandActions actions = commands();
    ASSERT_TRUE(actions.searchThreads);
    actions.searchThreads();
    // The command has to bring the column back as well as pass the request on, or the search would
    // open in a sidebar nobody can see.
    EXPECT_EQ(state.columnVisibility(), SplitColumnVisibility::all);
    EXPECT_TRUE(layout->sidebarColumn()->isVisible());
    EXPECT_TRUE(sidebar()->property("searchRequested").toBool());
}

// The commands are read again after each step, as every call to commands() gives a fresh copy.
// Removing Alpha at the end has to reach both the menu's list and the sidebar's.
TEST_F(DesktopLayoutTest, PublishedCommandsFollowTheWyrlesAndSelection)
{
    show();
    EXPECT_EQ(commands().selectedWyrleId, navW1);
    navigator->selectWyrle(navW2);
    EXPECT_EQ(commands().selectedWyrleId, navW2);
    state.setWyrles({desktopWyrle(navW2, QStringLiteral("Beta"))});
    ASSERT_EQ(commands().wyrles.size(), 1);
    EXPECT_EQ(commands().wyrles.first().id, navW2);
    EXPECT_EQ(sidebar()->property("wyrles").toStringList(), QStringList{navW2});
}

TEST_F(DesktopLayoutTest, FailedThreadActionAlertShowsItsTitlePlainlyAndClearsIt)
{
    show();
    // The markup in the title shows whether the alert would render it. As plain text the tags stay
    // readable, and text() gives back the same string.
    const QString title = QStringLiteral("Couldn’t rename <b>Plan</b>");
    state.setThreadActionFailureTitle(title);
    QMessageBox *alert = layout->failureAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->windowTitle(), title);
    EXPECT_EQ(alert->text(), title);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Try again."));
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), QStringLiteral("OK"));
    test::grabAndSave(*alert, QStringLiteral("DesktopLayout-failure-alert"));

    QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
    // Pressing OK clears the title in the state, so the same failure is not raised again and a
    // later one can open a new alert.
    EXPECT_EQ(state.threadActionFailureTitle(), std::nullopt);
    EXPECT_FALSE(layout->failureAlert());

    // Cleared from outside, the alert goes without a second dismissal.
    state.setThreadActionFailureTitle(QStringLiteral("Couldn’t archive"));
    // A guarded pointer, because the layout deletes this alert itself and a plain pointer could
    // not tell that it has gone.
    const QPointer<QMessageBox> second = layout->failureAlert();
    ASSERT_TRUE(second);
    state.setThreadActionFailureTitle(std::nullopt);
    // Delivers the pending delete, so that the guarded pointer is null by the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// The text comes in from outside and the close click goes back out. The click only raises the
// count, and the test then plays the owner by clearing the text, which is what removes the banner.
TEST_F(DesktopLayoutTest, LocalAgentBannerShowsTheRootsTextAndAsksItToClose)
{
    show();
    layout->setLocalAgentErrorText(QStringLiteral("Local tools stopped"));
    LocalAgentErrorBanner *banner = layout->localAgentErrorBanner();
    ASSERT_TRUE(banner->banner());
    EXPECT_TRUE(banner->banner()->isVisible());
    auto *close = banner->findChild<QAbstractButton *>(QStringLiteral("close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(bannerCloses, 1);
    layout->setLocalAgentErrorText(std::nullopt);
    EXPECT_FALSE(banner->banner());
}

TEST_F(DesktopLayoutTest, ColumnsAndToolbarPaintInStoneColoursInLightAndDark)
{
    navigator->selectWyrle(navW1);
    // Opened before the window is shown, so that all four areas are in the grab.
    state.setShowInspector(true);
    show();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Lives for one pass of the loop, so the grab and every colour read from it belong to the
        // same scheme.
        const test::AppTheme appTheme(scheme);
        const QString name = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage image = test::grabAndSave(*layout, QStringLiteral("DesktopLayout-") + name);
        const auto sample = [&](QWidget *widget, QPoint at) {
            // The point is first mapped into the layout and then scaled, since the image counts
            // device pixels. At a ratio of 2 the layout's point (600, 20) is read at (1200, 40).
            return image.pixelColor(widget->mapTo(layout.get(), at) * image.devicePixelRatio());
        };
        const struct
        {
            const char *where;
            QWidget *widget;
            QPoint at;
            StoneColor expected;
        } looks[] = {
            {"toolbar", layout->toolbar(), QPoint(600, 20), StoneColor::selection},
            {"sidebar", layout->sidebarColumn(), QPoint(100, 400), StoneColor::selection},
            {"content", layout->content(), QPoint(20, 700), StoneColor::background},
            {"inspector", layout->inspector(), QPoint(20, 40), StoneColor::background},
        };
        for (const auto &look : looks) {
            // A failure names the area, the scheme and the colour found, which is enough to look
            // it up in the saved grab.
            EXPECT_TRUE(test::nearColor(sample(look.widget, look.at), stoneColor(look.expected, scheme), 2))
                << look.where << " " << name.toStdString() << ": " << sample(look.widget, look.at).name().toStdString();
        }
    }
}

} // namespace
