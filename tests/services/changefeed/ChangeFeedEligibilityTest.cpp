/*
 * Checks when the eligibility monitor reports true: at least one window that can become main, is
 * visible and is not minimised, with the session unlocked, the displays awake and the session
 * active. Fake window and session sources feed it events, and its callback appends each outcome to
 * a list. The fixture's helpers start the monitor or send one event, check that exactly one report
 * came of it, and hand back its value. The sources deliver at once, so no test waits.
 */
#include "services/changefeed/ChangeFeedEligibility.h"

#include "tests/support/FakeAppWindows.h"
#include "tests/support/FakeSessionEvents.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

const AppWindowState mainWindowOnScreen{.canBecomeMain = true, .visible = true, .minimized = false};

class ChangeFeedEligibilityTest : public ::testing::Test
{
protected:
    // Starts the monitor over the given windows and returns its first report.
    bool startWith(QList<AppWindowState> windows)
    {
        // Set before start(), whose first report is drawn from the windows present at that moment.
        m_windows.setWindows(std::move(windows));
        m_monitor.start();
        EXPECT_EQ(m_reports.size(), 1);
        // value() gives false for a missing report instead of reading past the end, as the check
        // above does not stop the test.
        return m_reports.value(0);
    }
    // The report that the last event produced; exactly one per event.
    bool reportAfter(const std::function<void()> &event)
    {
        const auto before = m_reports.size();
        event();
        // Counted right after the event, so a report that came later through the event loop would
        // fail here.
        EXPECT_EQ(m_reports.size(), before + 1);
        return m_reports.value(m_reports.size() - 1);
    }
    bool after(SessionEvent event)
    {
        return reportAfter([&] { m_session.send(event); });
    }

    test::FakeAppWindows m_windows;
    test::FakeSessionEvents m_session;
    QList<bool> m_reports;
    // Declared last: it refers to both fakes and its callback writes to m_reports, so it must be
    // made after them and destroyed before them.
    ChangeFeedEligibility m_monitor{{m_windows, m_session}, [this](bool eligible) { m_reports.append(eligible); }};
};

TEST_F(ChangeFeedEligibilityTest, ObservesNothingBeforeStartAndStartsItsSources)
{
    m_windows.setWindows({mainWindowOnScreen});
    m_session.send(SessionEvent::screenDidLock);
    EXPECT_TRUE(m_reports.isEmpty());
    // The lock sent before start() is lost for good, which is why the first report below can be
    // true.
    EXPECT_FALSE(m_monitor.sessionLocked());
    EXPECT_EQ(m_windows.starts(), 0);

    EXPECT_TRUE(startWith({mainWindowOnScreen}));
    EXPECT_EQ(m_windows.starts(), 1);
    EXPECT_EQ(m_session.starts(), 1);
}

TEST_F(ChangeFeedEligibilityTest, FirstReportFollowsTheWindowsOnScreen)
{
    const AppWindowState panel{.canBecomeMain = false, .visible = true, .minimized = false};
    const AppWindowState hidden{.canBecomeMain = true, .visible = false, .minimized = false};
    const AppWindowState minimized{.canBecomeMain = true, .visible = true, .minimized = true};
    const struct
    {
        const char *name;
        QList<AppWindowState> windows;
        bool eligible;
    } cases[] = {
        {"no window", {}, false},
        {"only a panel", {panel}, false},
        {"hidden and minimised windows", {hidden, minimized}, false},
        {"one main window among others", {panel, hidden, mainWindowOnScreen}, true},
    };
    for (const auto &c : cases) {
        test::FakeAppWindows windows;
        test::FakeSessionEvents session;
        QList<bool> reports;
        windows.setWindows(c.windows);
        // A fresh monitor and sources per row, so each row yields a first report.
        ChangeFeedEligibility monitor({windows, session}, [&](bool eligible) { reports.append(eligible); });
        monitor.start();
        EXPECT_EQ(reports, QList<bool>{c.eligible}) << c.name;
    }
}

TEST_F(ChangeFeedEligibilityTest, WindowChangesAreReportedEachTime)
{
    EXPECT_TRUE(startWith({mainWindowOnScreen}));
    AppWindowState window = mainWindowOnScreen;

    window.minimized = true;
    EXPECT_FALSE(reportAfter([&] { m_windows.setWindows({window}); }));
    window.minimized = false;
    EXPECT_TRUE(reportAfter([&] { m_windows.setWindows({window}); }));
    // The application hidden: its windows are no longer visible.
    window.visible = false;
    EXPECT_FALSE(reportAfter([&] { m_windows.setWindows({window}); }));
    window.visible = true;
    EXPECT_TRUE(reportAfter([&] { m_windows.setWindows({window}); }));
    // The last main window closed.
    EXPECT_FALSE(reportAfter([&] { m_windows.setWindows({}); }));
    // Two changes that leave the outcome as it was still give two reports.
    EXPECT_FALSE(reportAfter([&] { m_windows.setWindows({}); }));
    // One report from the start and six from the window changes, the repeated false included.
    EXPECT_EQ(m_reports, (QList<bool>{true, false, true, false, true, false, false}));
}

TEST_F(ChangeFeedEligibilityTest, EachSessionFlagIsSetByOneEventAndClearedByItsPartner)
{
    const struct
    {
        SessionEvent set;
        SessionEvent clear;
        bool (ChangeFeedEligibility::*flag)() const;
    } pairs[] = {
        {SessionEvent::screenDidLock, SessionEvent::screenDidUnlock, &ChangeFeedEligibility::sessionLocked},
        {SessionEvent::displaysDidSleep, SessionEvent::displaysDidWake, &ChangeFeedEligibility::displaysAsleep},
        {SessionEvent::sessionDidResignActive, SessionEvent::sessionDidBecomeActive,
            &ChangeFeedEligibility::sessionInactive},
    };
    EXPECT_TRUE(startWith({mainWindowOnScreen}));
    for (const auto &pair : pairs) {
        // Each round begins and ends eligible, so a flag left set by one pair would show in the
        // next.
        EXPECT_FALSE(after(pair.set));
        EXPECT_TRUE((m_monitor.*pair.flag)());
        // Twice set is still set once: the partner clears it at once.
        EXPECT_FALSE(after(pair.set));
        EXPECT_TRUE(after(pair.clear));
        EXPECT_FALSE((m_monitor.*pair.flag)());
        // A partner with nothing to clear leaves the flag simply false.
        EXPECT_TRUE(after(pair.clear));
    }
}

TEST_F(ChangeFeedEligibilityTest, EveryConditionMustHoldAgain)
{
    EXPECT_TRUE(startWith({mainWindowOnScreen}));
    EXPECT_FALSE(after(SessionEvent::displaysDidSleep));
    EXPECT_FALSE(after(SessionEvent::screenDidLock));
    EXPECT_FALSE(after(SessionEvent::sessionDidResignActive));
    EXPECT_FALSE(after(SessionEvent::displaysDidWake));
    // Two of the three flags are cleared, but the session is still inactive.
    EXPECT_FALSE(after(SessionEvent::screenDidUnlock));
    // Awake, unlocked and active again, but no window on screen.
    EXPECT_FALSE(reportAfter([&] { m_windows.setWindows({}); }));
    // The last flag is gone and the outcome is still false, now for want of a window.
    EXPECT_FALSE(after(SessionEvent::sessionDidBecomeActive));
    EXPECT_TRUE(reportAfter([&] { m_windows.setWindows({mainWindowOnScreen}); }));
}

TEST(ChangeFeedEligibility, HandlersEndWithTheMonitor)
{
    test::FakeAppWindows windows;
    test::FakeSessionEvents session;
    int reports = 0;
    auto monitor = std::make_unique<ChangeFeedEligibility>(ChangeFeedEligibility::Sources{windows, session},
        [&](bool) { ++reports; });
    monitor->start();
    // Destroyed while both fakes live on, so the events below would call a dead monitor if its
    // handlers were still registered. The single report is the one from start().
    monitor.reset();
    windows.setWindows({mainWindowOnScreen});
    session.send(SessionEvent::screenDidUnlock);
    EXPECT_EQ(reports, 1);
}

} // namespace
