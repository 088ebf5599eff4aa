/*
 * Runs real QWindows through show, minimize, close and destruction and compares what QtAppWindows
 * lists at each stage. The fixture counts change announcements, and the tests pump the event loop
 * before reading that count or a state that settles late. Expected lists are compared whole, so a
 * stray window from elsewhere would break them.
 */
#include "platform/session/QtAppWindows.h"

#include "tests/support/Async.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace quorell;

// Here rather than beside the platform tests: real windows need the GUI
// application that only the app tests have.
namespace {

class QtAppWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A leftover window would appear in every list compared below, so the test stops here if
        // one exists.
        ASSERT_TRUE(QGuiApplication::topLevelWindows().isEmpty());
        QObject::connect(&m_windows, &AppWindows::changed, [this] { ++m_changes; });
        m_windows.start();
        // The second start makes the expectations below hold for a repeated start as well.
        m_windows.start();
    }
    // Whether a change was announced since the last call.
    bool changedMeanwhile()
    {
        // Pumping comes first so that queued announcements are counted. The exchange then resets
        // the count, so several changes since the last call read as one true.
        test::pumpEvents();
        return std::exchange(m_changes, 0) > 0;
    }

    QtAppWindows m_windows;
    int m_changes = 0;
};

const AppWindowState onScreen{.canBecomeMain = true, .visible = true, .minimized = false};

TEST_F(QtAppWindowsTest, FollowsAWindowFromShowToClose)
{
    QWindow window;
    // A window is listed as soon as it exists, before it is shown.
    EXPECT_EQ(m_windows.windows(), (QList<AppWindowState>{{.canBecomeMain = true}}));

    window.show();
    EXPECT_TRUE(changedMeanwhile());
    EXPECT_EQ(m_windows.windows(), QList<AppWindowState>{onScreen});

    window.showMinimized();
    // The window system may apply the state later, so this waits for it instead of reading once.
    EXPECT_TRUE(test::pumpUntil([&] { return m_windows.windows().value(0).minimized; }));
    EXPECT_TRUE(changedMeanwhile());
    window.showNormal();
    EXPECT_TRUE(test::pumpUntil([&] { return m_windows.windows() == QList<AppWindowState>{onScreen}; }));
    EXPECT_TRUE(changedMeanwhile());

    window.close();
    EXPECT_TRUE(changedMeanwhile());
    // The closed QWindow object still exists here. value(0) also avoids an out-of-range read
    // should the list be empty.
    EXPECT_FALSE(m_windows.windows().value(0).visible);
}

TEST_F(QtAppWindowsTest, ToolWindowsAndPopupsCannotBecomeMain)
{
    QWindow tool;
    tool.setFlags(Qt::Tool);
    QWindow popup;
    popup.setFlags(Qt::Popup);
    tool.show();
    popup.show();
    const auto states = m_windows.windows();
    ASSERT_EQ(states.size(), 2);
    for (const auto &state : states) {
        EXPECT_FALSE(state.canBecomeMain);
        EXPECT_TRUE(state.visible);
    }
}

TEST_F(QtAppWindowsTest, AVisibleWindowDestroyedIsHiddenFirst)
{
    auto window = std::make_unique<QWindow>();
    window->show();
    EXPECT_TRUE(changedMeanwhile());
    window.reset();
    EXPECT_TRUE(changedMeanwhile());
    EXPECT_TRUE(m_windows.windows().isEmpty());
}

} // namespace
