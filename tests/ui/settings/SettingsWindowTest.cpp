/*
 * Takes the settings window through its life: what it shows for each sign-in state, when it builds
 * its panes anew, what closes it and what its reader reports. The root's inputs choose between a
 * sign-in note, an update notice and the panes. Showing the window marks the root open and closing
 * it marks it closed, while the app state's flow values carry the requested pane and the origin of
 * an opening. Where a test makes a settings window, its root is declared first and so outlives it.
 */
#include "ui/settings/SettingsWindow.h"
#include "ui/design/TypographyManager.h"

#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tests/ui/NamedSheets.h"
#include "ui/settings/SettingsWindowReader.h"
#include "ui/settings/SettingsWorkspaceView.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A missing label gives an empty string, the same as an empty one. The texts expected of it are
// never empty, so a missing label still fails.
QString settingsLabelText(const QWidget &content, const QString &name)
{
    const auto *label = content.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// A field that cancels its edit with Escape, as a search field does.
class EscapeCancellingField final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int cancels = 0;

protected:
    // Escape is not passed on to the base class, and the event stays accepted as key events are by
    // default, so it does not travel up to the window. Other keys are handled as in a plain line
    // edit.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Escape)
            return QLineEdit::keyPressEvent(event);
        ++cancels;
        clear();
    }
};

// Signed in with no update required. Inputs left at their defaults, as some tests pass them, mean
// signed out instead.
const SettingsWindowRoot::Inputs settingsSignedIn{.showsSettings = true, .accountId = QStringLiteral("uid-1")};

// Gives each test a fresh app state, recorded analytics and in-memory settings to build its window
// from.
class SettingsWindowTest : public test::AppStateFixture
{
protected:
    AppState &appState = makeState();
    test::RecordedSurfaceViews analytics;
    test::FakeUserDefaults storage;
    // Takes the storage above in its initialiser, and members are initialised in the order they
    // are declared, so it has to stay below it.
    TypographyManager typography{storage, QString()};

    // Shows the window and waits for the platform to make it active.
    static void open(QWidget &window)
    {
        window.show();
        window.activateWindow();
        // A fatal failure ends this helper but not the test that called it, so later checks still
        // run and may fail as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(SettingsWindowTest, SignedOutShowsTheSignInNote)
{
    SettingsWindowRoot root(appState, {});
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    EXPECT_EQ(window.content().objectName(), QStringLiteral("settingsSignInNote"));
    EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("title")),
        QStringLiteral("Sign in to change settings"));
    EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("description")),
        QStringLiteral("Settings open once you're signed in to Quorell."));
    // The test screen is smaller than the ideal size: the window keeps within it.
    const QSize room = window.screen()->availableSize();
    // The premise of the next two checks: on a screen wider than the ideal size, bounding the
    // width would change nothing and prove nothing.
    ASSERT_LT(room.width(), SettingsWindow::idealWindowSize.width());
    // Width and height are bounded separately, each to the smaller of the two values.
    EXPECT_EQ(window.size(), SettingsWindow::idealWindowSize.boundedTo(room));
    EXPECT_EQ(window.minimumSize(), SettingsWindow::minimumWindowSize.boundedTo(room));

    open(window);
    EXPECT_TRUE(root.isOpen());
    // The opening is settled even though there are no panes to handle it, and it is remembered as
    // one that did not show settings.
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_FALSE(root.openedShowingSettings());
    // The frame includes the title bar and borders, so a window whose inside just fits the screen
    // could still stick out.
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()))
        << "its frame goes past the screen's edge";
    test::saveGrab(window, QStringLiteral("settings-signed-out"));
}

TEST_F(SettingsWindowTest, ARequiredUpdateReplacesTheContentWhateverTheSignIn)
{
    // Both sign-in states have to give the same notice, so the update is decided ahead of the
    // sign-in.
    for (const bool signedIn : {false, true}) {
        SettingsWindowRoot root(appState, {.requiresAppUpdate = true, .showsSettings = signedIn});
        SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
        EXPECT_EQ(window.content().objectName(), QStringLiteral("UpdateRequiredView"));
        EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("title")), QStringLiteral("Update Quorell"));
        open(window);
        EXPECT_FALSE(root.pendingOpen());
        if (signedIn)
            test::saveGrab(window, QStringLiteral("settings-update-required"));
    }
}

TEST_F(SettingsWindowTest, OpeningSignedInShowsFreshPanesThatHandleTheOpening)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    // The window has content before it is first shown. The guarded pointer turns null once that
    // content is deleted.
    const QPointer<QWidget> before = &window.content();
    // Has to be set before the window opens, since it is the opening that takes up the requested
    // pane.
    appState.flows().setRequestedSettingsPane(WorkspaceTabType::budget());

    open(window);

    EXPECT_TRUE(before.isNull()) << "an opening showing settings builds the panes anew";
    // Casting to a reference throws if the content is anything but the panes, which ends the test
    // as a failure.
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_EQ(panes.currentPage().property("pane"), QStringLiteral("usage"));
    EXPECT_EQ(panes.tabs().tabText(panes.tabs().currentIndex()), QStringLiteral("Usage"));
    // Exactly one line is recorded, so the panes built before the opening and then thrown away
    // must have reported nothing.
    EXPECT_EQ(analytics.lines(), QStringList{QStringLiteral("settings_usage menu_command")});
    test::saveGrab(window, QStringLiteral("settings-panes"));
}

TEST_F(SettingsWindowTest, ReadsAsAWindowNamedByItsTitle)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    // Asked of a window that was never shown: its role and name do not depend on an opening.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Settings"));
}

TEST_F(SettingsWindowTest, ClicksReachTheTabs)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    open(window);
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());

    // The reader lies under the content and takes no click.
    QTabBar &bar = *panes.tabs().tabBar();
    // Index 8 is the ninth tab. Its rectangle is in the bar's own coordinates, which is what a
    // click sent to the bar expects.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(8).center());
    EXPECT_EQ(panes.model().selectedPane(), SettingsPane::about);
    // Model and page are both checked, since a click has to change the selection and the selection
    // has to change the page.
    EXPECT_EQ(panes.currentPage().property("pane"), QStringLiteral("about"));
}

TEST_F(SettingsWindowTest, ComingBackFromAnotherWindowIsNoNewOpening)
{
    // Before the root and the window: the window's end still tells the root.
    int openings = 0;
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    // The signal is raised for other fields too, and for closing as well as opening, so a count is
    // added only when the open state changed and is now true.
    QObject::connect(&root, &SettingsWindowRoot::changed, [&](SettingsWindowRoot::Field field) {
        openings += field == SettingsWindowRoot::Field::isOpen && root.isOpen();
    });
    open(window);
    QPointer<QWidget> panes = &window.content();

    // Activating a second window takes the active state from the settings window, which stays
    // visible all the while. Coming back activates it again without a new opening.
    QWidget other;
    open(other);
    open(window);

    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(panes.isNull()) << "the panes are kept while the window stays open";
}

TEST_F(SettingsWindowTest, EveryCloseIsReportedAndForgetsTheOrigin)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    // The second round reopens the same window, so a close must leave it usable and clear its
    // state each time.
    for (int round = 0; round < 2; ++round) {
        // Set again in each round because the close before has cleared it.
        appState.flows().setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
        open(window);
        EXPECT_TRUE(root.isOpen());
        window.close();
        EXPECT_FALSE(root.isOpen());
        EXPECT_FALSE(root.pendingOpen());
        EXPECT_EQ(appState.flows().settingsOpenedFrom(), std::nullopt);
    }
}

// Each case puts the focus somewhere, sends one key and states whether the window closes. A field
// that uses Escape keeps that key from the window, while Ctrl+W still gets through.
TEST_F(SettingsWindowTest, EscapeAndCtrlWCloseItUnlessAFieldUsesTheEscape)
{
    enum class Focus { none, plainField, cancellingField };
    const struct
    {
        const char *name;
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"Escape, nothing focused", Focus::none, Qt::Key_Escape, Qt::NoModifier, true},
        {"Ctrl+W, nothing focused", Focus::none, Qt::Key_W, Qt::ControlModifier, true},
        {"Escape in a field that does not use it", Focus::plainField, Qt::Key_Escape, Qt::NoModifier, true},
        {"Escape in a field that cancels with it", Focus::cancellingField, Qt::Key_Escape, Qt::NoModifier, false},
        {"Ctrl+W in a field that cancels with Escape", Focus::cancellingField, Qt::Key_W, Qt::ControlModifier, true},
        {"W alone", Focus::none, Qt::Key_W, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new root and window for each case, as most cases close theirs.
        SettingsWindowRoot root(appState, settingsSignedIn);
        SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
        open(window);
        auto *plain = new QLineEdit(&window.content());
        auto *cancelling = new EscapeCancellingField(&window.content());
        cancelling->setText(QStringLiteral("draft"));
        // The fields are added to content that is already on screen, so they stay hidden until
        // shown, and a hidden field would not take the focus.
        plain->show();
        cancelling->show();
        if (c.focus == Focus::plainField)
            plain->setFocus();
        else if (c.focus == Focus::cancellingField)
            cancelling->setFocus();
        else if (QWidget *focused = window.focusWidget())
            focused->clearFocus();

        // Sent to the native window and not to a widget, so the key takes Qt's usual road:
        // shortcuts first, then the focused widget and its parents.
        QTest::keyClick(window.windowHandle(), c.key, c.modifiers);

        EXPECT_EQ(window.isHidden(), c.closes);
        EXPECT_EQ(root.isOpen(), !c.closes) << "the root hears of every close";
        if (c.focus == Focus::cancellingField && c.key == Qt::Key_Escape) {
            // Once, not twice: the key reaches the field a single time, and the draft is gone
            // while the window stays.
            EXPECT_EQ(cancelling->cancels, 1);
            EXPECT_TRUE(cancelling->text().isEmpty());
        }
    }
}

TEST_F(SettingsWindowTest, ANewSignInWhileOpenRebuildsThePanes)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    open(window);
    const QPointer<QWidget> before = &window.content();
    // A pane is picked by hand so that keeping it can be told from falling back to a default.
    dynamic_cast<SettingsWorkspaceView &>(window.content()).model().setSelectedPane(SettingsPane::about);

    // Nothing but the account differs from the inputs before, and that alone has to replace the
    // panes.
    root.setInputs({.showsSettings = true, .accountId = QStringLiteral("uid-2")});

    // No events are processed in between, so the old panes are already deleted when setInputs
    // returns.
    EXPECT_TRUE(before.isNull());
    EXPECT_FALSE(root.pendingOpen());
    // The window keeps its last pane for the new account's panes.
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());
    EXPECT_EQ(panes.currentPage().property("pane"), QStringLiteral("about"));
    // Qt leaves a child hidden when it is added to a visible parent, so the new panes have to be
    // shown explicitly.
    EXPECT_TRUE(panes.isVisible());
}

TEST_F(SettingsWindowTest, SigningInWhileOpenSwapsTheNoteForPanes)
{
    SettingsWindowRoot root(appState, {});
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    open(window);
    root.setInputs(settingsSignedIn);
    // Casting a pointer gives null for other content, so a note that stayed fails the check
    // without an exception.
    EXPECT_NE(dynamic_cast<SettingsWorkspaceView *>(&window.content()), nullptr);
    // The window was opened signed out: the panes had no opening to handle.
    EXPECT_FALSE(root.openedShowingSettings());
}

TEST_F(SettingsWindowTest, ShowingTheWindowOpensItBeforeTheDesktopMakesItActive)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    const QPointer<QWidget> before = &window.content();

    // The platform's activation comes later, as a queued event.
    window.show();
    EXPECT_TRUE(before.isNull()) << "the panes are built as the window shows";
    // Guarded, so panes built again at the same address could not pass for these: the pointer
    // would be null by then.
    const QPointer<QWidget> shown = &window.content();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(&window.content(), shown.data()) << "the activation that follows builds nothing again";
}

TEST_F(SettingsWindowTest, AReaderMadeInAVisibleWindowStartsOpen)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState, analytics.service(), storage, typography, test::namedSettingsPanes());
    open(window);

    // A reader made here besides the window's own. It missed the showing, so it has to take its
    // first state from the window as it finds it.
    SettingsWindowReader reader(window);
    int openings = 0;
    int closings = 0;
    reader.setCallbacks([&] { ++openings; }, [&] { ++closings; });
    EXPECT_TRUE(reader.state().isOpen);
    QWidget other;
    open(other);
    open(window);
    // Neither starting open nor coming back from another window counts as an opening.
    EXPECT_EQ(openings, 0);

    window.close();
    EXPECT_EQ(closings, 1);
    open(window);
    // After a real close, showing the same window again is an opening and is reported once.
    EXPECT_EQ(openings, 1);

    // Detached, it reports nothing.
    reader.attach(nullptr);
    window.close();
    // Still 1, though the window has closed a second time.
    EXPECT_EQ(closings, 1);
}

TEST_F(SettingsWindowTest, AReaderFollowsItsHostIntoAnotherWindow)
{
    QWidget first;
    QWidget second;
    auto *host = new QWidget(&first);
    // Declared after both windows, so it is destroyed before the window that owns its host.
    SettingsWindowReader reader(*host);
    int openings = 0;
    reader.setCallbacks([&] { ++openings; }, {});

    // Moves the host before either window is shown. From here on the first window's opening must
    // go unreported and the second's must be heard, so the reader has to drop the old window as
    // well as take up the new one.
    host->setParent(&second);
    open(first);
    EXPECT_EQ(openings, 0);
    open(second);
    EXPECT_EQ(openings, 1);
}

} // namespace
} // namespace quorell
