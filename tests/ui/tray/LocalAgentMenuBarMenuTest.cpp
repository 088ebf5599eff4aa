// The tray's menu, offscreen: its entries, its status line and its actions
// over real top-level windows.

#include "ui/tray/LocalAgentMenuBarMenu.h"

#include "tests/support/Async.h"
#include "tests/ui/SettableLocalAgent.h"

#include <QtGui/QAction>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::SettableLocalAgent;

namespace {

class LocalAgentMenuBarMenuTest : public ::testing::Test
{
protected:
    // The callbacks only count or record, so a test can tell which path ran and how often. They
    // capture the fixture, so a menu must not outlive it. Each test keeps its menu as a local.
    LocalAgentMenuBarMenu::Actions recordingActions()
    {
        return {.openWindow = [this] { ++windowsOpened; },
            .quit = [this] { ++quits; },
            .askOmbry = [this](const QUrl &link) { askedOmbry.append(link.toString()); }};
    }

    SettableLocalAgent agent;
    int windowsOpened = 0;
    int quits = 0;
    QStringList askedOmbry;
};

// Finds the first entry whose text matches exactly, or gives null, so callers check the result
// where a missing entry is possible.
QAction *menuActionNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Separators become "---", so a comparison of the whole list also covers where they are and how
// many there are.
QStringList menuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

} // namespace

TEST_F(LocalAgentMenuBarMenuTest, ShowsTheStatusLineAskOmbryThenOpenAndQuit)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    EXPECT_EQ(menuTexts(menu),
        (QStringList{QStringLiteral("Local tools: Disconnected"), QStringLiteral("---"), QStringLiteral("Ask Ombry"),
            QStringLiteral("What's on your mind?"), QStringLiteral("Chat"), QStringLiteral("Photos"),
            QStringLiteral("Scan"), QStringLiteral("---"), QStringLiteral("Open Quorell"), QStringLiteral("---"),
            QStringLiteral("Quit Quorell")}));
    const QList<QAction *> actions = menu.actions();
    // Entries are taken by position here, which is fixed by the list compared above: 0 is the
    // status line, 2 the header and 3 the line under it.
    EXPECT_FALSE(actions[0]->isEnabled()) << "the status line is text, not a button";
    // A header the tray shows as text: a section would reach it as a second
    // separator in a row.
    EXPECT_FALSE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled()) << "the header is text, not a button";
    EXPECT_FALSE(actions[3]->isEnabled()) << "the widget's line is a header";
    EXPECT_TRUE(menuActionNamed(menu, QStringLiteral("Open Quorell"))->isEnabled());
    EXPECT_TRUE(actions.last()->shortcut().isEmpty()) << "no key of the window works in the tray's menu";
}

TEST_F(LocalAgentMenuBarMenuTest, AskOmbryItemsOpenTheirNewThreadLinksInOrder)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    // The order of this list is the order in which the links must be recorded below, so the two
    // change together.
    for (const char *item : {"Chat", "Photos", "Scan"}) {
        QAction *action = menuActionNamed(menu, QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_FALSE(action->icon().isNull()) << item;
        action->trigger();
    }
    EXPECT_EQ(askedOmbry,
        (QStringList{QStringLiteral("quorell://ombry/new-thread?action=text"),
            QStringLiteral("quorell://ombry/new-thread?action=photo"),
            QStringLiteral("quorell://ombry/new-thread?action=camera")}));
    // One sum covers both counters, as neither can go below zero: these items must go through the
    // link callback alone.
    EXPECT_EQ(windowsOpened + quits, 0);
}

TEST_F(LocalAgentMenuBarMenuTest, TheStatusLineFollowsTheAgentWhileShowing)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    // popup returns at once, unlike exec, so the agent can change while the menu is open.
    menu.popup(QPoint(10, 10));
    struct Case
    {
        LocalAgentServiceStatus status;
        QString line;
    };
    // The agent starts out disconnected, so connecting comes first and disconnected last. That way
    // each step is a real change, and a line that did not follow would fail.
    for (const Case &c : {Case{LocalAgentServiceStatus::connecting, QStringLiteral("Local tools: Connecting\u2026")},
             Case{LocalAgentServiceStatus::connected, QStringLiteral("Local tools: Connected")},
             Case{LocalAgentServiceStatus::error, QStringLiteral("Local tools: Error")},
             Case{LocalAgentServiceStatus::disconnected, QStringLiteral("Local tools: Disconnected")}}) {
        agent.set(c.status, true);
        // The text is read straight after set, without pumping events, so the menu has to follow
        // the agent synchronously.
        EXPECT_EQ(menu.actions().first()->text(), c.line);
    }
    menu.close();
}

TEST_F(LocalAgentMenuBarMenuTest, QuitGoesToTheQuitPathOnce)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    menu.popup(QPoint(10, 10));
    // The click below needs the entry's place, so the menu must be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAction *quit = menu.actions().last();
    // actionGeometry is in the menu's own coordinates, as mouseClick expects. A click rather than
    // trigger() takes the way a person's click takes, and would show an action that runs twice.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(quit).center());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(windowsOpened, 0);
}

TEST_F(LocalAgentMenuBarMenuTest, OpenBringsBackAMinimisedMainWindowWithoutOpeningAnother)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    // A tool window is top-level and visible too, and comes first here, so the search has to pass
    // it over by its type.
    QWidget panel(nullptr, Qt::Tool);
    panel.show();
    QWidget main;
    main.show();
    main.showMinimized();
    // Makes sure the window really was minimised. Otherwise the checks after opening would pass
    // without anything having been brought back.
    ASSERT_TRUE(main.windowHandle()->windowStates().testFlag(Qt::WindowMinimized));

    menu.openMainWindow();
    EXPECT_EQ(windowsOpened, 0);
    EXPECT_FALSE(main.windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
}

TEST_F(LocalAgentMenuBarMenuTest, OpenTakesTheFirstVisibleMainWindowInOrder)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    // Closing hides the widget but does not destroy it, so it remains among the top-level widgets
    // and must be skipped for not being visible.
    QWidget closed;
    closed.show();
    closed.close();
    QWidget first;
    first.show();
    QWidget second;
    second.show();
    // A minimised window still counts as visible in Qt, so this one is a candidate as well.
    // Staying minimised is the sign that the search stopped at the first.
    second.showMinimized();

    menu.openMainWindow();
    EXPECT_EQ(windowsOpened, 0);
    EXPECT_TRUE(second.windowHandle()->windowStates().testFlag(Qt::WindowMinimized))
        << "only the first is brought back";
    EXPECT_FALSE(closed.isVisible());
}

TEST_F(LocalAgentMenuBarMenuTest, OpenOpensANewMainWindowWhenNoneCanComeBack)
{
    LocalAgentMenuBarMenu menu(agent, recordingActions());
    QWidget panel(nullptr, Qt::Tool);
    panel.show();
    QWidget closed;
    closed.show();
    closed.close();

    // This goes through the menu entry instead of calling openMainWindow, so it also covers the
    // link between the two.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {},
        menu.actionGeometry(menuActionNamed(menu, QStringLiteral("Open Quorell"))).center());
    // Neither window qualifies: the panel is of the wrong type and the other is no longer visible.
    // Only then may the callback open a new one.
    EXPECT_EQ(windowsOpened, 1) << "panels and closed windows are skipped";
    EXPECT_FALSE(closed.isVisible());
    EXPECT_EQ(quits, 0);
}
