/*
 * Drives the real status line widget with a fake clock and a recording announcer, and checks what
 * is shown, spoken and reported to assistive technology. A test places the view with a first line,
 * then feeds changed lines through set or moves time on with tick, and reads the child widgets by
 * object name. Actions are plain counters, so a click shows up as a number. The last test does the
 * same for the indicator of a local wait. Several tests also save a picture of the result.
 */
#include "ui/timeline/TurnStatusLineView.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/sidebar/StatusRing.h"
#include "ui/timeline/LocalWaitIndicator.h"
#include "ui/timeline/TurnStatusLineLive.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;

class TurnStatusLineViewTest : public ::testing::Test
{
protected:
    // Times are relative to the fake clock: started 200 seconds ago and last heard from 10 seconds
    // ago, recent enough that no notice shows. Tests of silence move lastHeardAt back.
    TurnStatusLineViewModel runningLine() const
    {
        return {.turnId = QStringLiteral("turn-7"),
            .displayStatus = RunDisplayStatus::running,
            .agentName = QStringLiteral("Ada"),
            .text = QStringLiteral("Ada is working on it"),
            .startedAt = clock.now().addSecs(-200),
            .lastHeardAt = clock.now().addSecs(-10)};
    }

    // Inputs are set before the view is shown, so the given line is what it appears with and is
    // not announced as a change. The host owns the view, so a test that places several deletes
    // each one before the next.
    TurnStatusLineView &place(const TurnStatusLineViewModel &line, bool details = true, bool stop = true,
        bool settings = true, int width = 560)
    {
        host.setAutoFillBackground(true);
        view = new TurnStatusLineView(
            clock, announcer, [] { return 0.0; }, &host);
        set(line, details, stop, settings);
        view->show();
        host.show();
        fit(width);
        return *view;
    }

    void set(const TurnStatusLineViewModel &line, bool details = true, bool stop = true, bool settings = true)
    {
        // The returned function outlives this call. That works because its reference is bound to
        // the fixture's counter, not to the local parameter.
        const auto count = [](int &counter) { return std::function<void()>([&counter] { ++counter; }); };
        // An empty optional means the action is not available, which is different from an action
        // that does nothing: the view then hides its link.
        view->setInputs(line, details ? std::optional(count(detailsRuns)) : std::nullopt,
            stop ? std::optional(count(stopRuns)) : std::nullopt,
            settings ? std::optional(count(settingsRuns)) : std::nullopt);
    }

    // The view at width, as tall as its content asks.
    void fit(int width)
    {
        // The layout is brought up to date first, since heightForWidth depends on which children
        // are shown at the moment.
        view->layout()->activate();
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        host.resize(view->size());
        test::pumpEvents();
    }

    bool shows(const char *name) const
    {
        const auto *widget = view->findChild<QWidget *>(QLatin1String(name));
        // isVisibleTo asks whether the widget would show if the view did, so the answer does not
        // depend on the host window. A widget that does not exist counts as not shown.
        return widget && widget->isVisibleTo(view);
    }

    QLabel *label(const char *name) const { return view->findChild<QLabel *>(QLatin1String(name)); }

    void tick(std::chrono::milliseconds step)
    {
        // Moving the clock is not enough by itself. The events it makes due are handled only when
        // the loop is pumped.
        clock.advance(step);
        test::pumpEvents();
    }

    test::FakeClock clock;
    test::RecordingAnnouncer announcer;
    test::AppTheme appTheme;
    // Declared after the clock, announcer and theme, so it is destroyed before them and takes the
    // view along while they still exist.
    QWidget host;
    TurnStatusLineView *view = nullptr;
    int detailsRuns = 0;
    int stopRuns = 0;
    int settingsRuns = 0;
};

TEST_F(TurnStatusLineViewTest, OffersEachActionOnlyUnderItsCondition)
{
    TurnStatusLineViewModel cancelling = runningLine();
    cancelling.displayStatus = RunDisplayStatus::cancelling;
    TurnStatusLineViewModel terminal = runningLine();
    // The display status stays running, so this case shows that isTerminal alone takes the stop
    // link away.
    terminal.isTerminal = true;
    TurnStatusLineViewModel waitsForMac = runningLine();
    waitsForMac.opensThisMacSettings = true;
    const struct
    {
        const char *name;
        TurnStatusLineViewModel line;
        bool callbacks;
        bool settings, details, stop;
    } cases[] = {
        {"running", runningLine(), true, false, true, true},
        {"cancelling", cancelling, true, false, true, false},
        {"terminal", terminal, true, false, true, false},
        {"waits for this Mac", waitsForMac, true, true, true, true},
        {"no callbacks", waitsForMac, false, false, false, false},
    };
    for (const auto &c : cases) {
        place(c.line, c.callbacks, c.callbacks, c.callbacks);
        EXPECT_EQ(shows("status-line-open-this-mac-settings"), c.settings) << c.name;
        EXPECT_EQ(shows("status-line-details"), c.details) << c.name;
        EXPECT_EQ(shows("status-line-stop"), c.stop) << c.name;
        EXPECT_FALSE(view->isWarningShown()) << c.name;
        // The host would otherwise keep this view as a child beside the one the next case places.
        delete view;
    }
}

TEST_F(TurnStatusLineViewTest, TheLinksRunTheirActions)
{
    TurnStatusLineViewModel line = runningLine();
    line.opensThisMacSettings = true;
    place(line);
    for (const char *name : {"status-line-open-this-mac-settings", "status-line-details", "status-line-stop"})
        QTest::mouseClick(view->findChild<QAbstractButton *>(QLatin1String(name)), Qt::LeftButton);
    EXPECT_EQ(settingsRuns, 1);
    EXPECT_EQ(detailsRuns, 1);
    EXPECT_EQ(stopRuns, 1);
}

TEST_F(TurnStatusLineViewTest, AFailedLineShowsItsReasonInTheErrorColour)
{
    TurnStatusLineViewModel line = runningLine();
    line.displayStatus = RunDisplayStatus::failed;
    line.isTerminal = true;
    line.text = QStringLiteral("Ada couldn't finish");
    line.detail = QStringLiteral("The model refused the request.");
    place(line);
    const QLabel *main = label("status-line-text");
    EXPECT_EQ(main->palette().color(QPalette::WindowText), stoneColor(StoneColor::error, ColorScheme::light));
    // The reason is joined to the text with a full stop and a space, so a screen reader gets both
    // from the main label.
    EXPECT_EQ(main->accessibleName(), QStringLiteral("Ada couldn't finish. The model refused the request."));
    EXPECT_TRUE(shows("status-line-detail"));
    EXPECT_FALSE(shows("status-line-secondary"));
    test::grabAndSave(host, QStringLiteral("TurnStatusLineView-failed"));
}

// A turn that stops on an error is told at once, over other speech; one
// that goes on is told in turn.
TEST_F(TurnStatusLineViewTest, ATurnStoppedOnAnErrorIsToldAsAnAlert)
{
    const struct
    {
        const char *name;
        RunDisplayStatus status;
        AnnouncementPriority priority;
    } cases[] = {
        {"failed", RunDisplayStatus::failed, AnnouncementPriority::high},
        {"agent unreachable", RunDisplayStatus::agentUnreachable, AnnouncementPriority::high},
        {"waiting for approval", RunDisplayStatus::waitingForApproval, AnnouncementPriority::standard},
        {"completed", RunDisplayStatus::completed, AnnouncementPriority::standard},
    };
    for (const auto &c : cases) {
        place(runningLine());
        // The announcer is shared by all cases and keeps its list, so each case counts from the
        // size it finds.
        const qsizetype before = announcer.announcements().size();
        TurnStatusLineViewModel line = runningLine();
        line.displayStatus = c.status;
        // The text differs from that of the placed line, so each case has something to announce,
        // whatever its status.
        line.text = QStringLiteral("Ada: ") + QLatin1String(c.name);
        set(line);
        // This must stop the test on failure, because last() below needs a list that is not empty.
        ASSERT_EQ(announcer.announcements().size(), before + 1) << c.name;
        EXPECT_EQ(announcer.announcements().last().priority, c.priority) << c.name;
        delete view;
    }
}

// The line reads busy to assistive technology while its turn works.
TEST_F(TurnStatusLineViewTest, TheLineIsBusyWhileItsTurnWorks)
{
    place(runningLine());
    // The state is asked for anew at each call, so the same check serves before and after a
    // change. No interface reads as not busy.
    const auto busy = [this] {
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(view->findChild<TurnStatusLineLive *>());
        return line && line->state().busy;
    };
    EXPECT_TRUE(busy());
    TurnStatusLineViewModel line = runningLine();
    line.displayStatus = RunDisplayStatus::waitingForApproval;
    set(line);
    EXPECT_FALSE(busy()) << "it waits for the person";
    line.displayStatus = RunDisplayStatus::completed;
    line.isTerminal = true;
    set(line);
    EXPECT_FALSE(busy());
}

TEST_F(TurnStatusLineViewTest, AnUpdateTakesTheMainLine)
{
    TurnStatusLineViewModel line = runningLine();
    line.update = QStringLiteral("Reading the quarterly report");
    place(line);
    EXPECT_EQ(label("status-line-text")->text(), *line.update);
    EXPECT_TRUE(announcer.texts().isEmpty()) << "nothing at appearance";
    // With the update on the main line and no secondary text, the changed text appears nowhere, so
    // speaking it would tell of something nobody can see.
    line.text = QStringLiteral("Ada is still working on it");
    set(line);
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the text is not on screen";
}

TEST_F(TurnStatusLineViewTest, SilenceShowsAndAnnouncesANoticeWithinASecond)
{
    TurnStatusLineViewModel line = runningLine();
    // The silence starts at 118.5 seconds. The first tick makes it 119.5, still under two minutes,
    // and the second 120.5, so the notice has to come with the first tick past the limit.
    line.lastHeardAt = clock.now().addMSecs(-118'500);
    place(line);
    StatusRing *ring = view->findChild<StatusRing *>();
    EXPECT_TRUE(ring->isTurning());
    EXPECT_FALSE(shows("status-line-notice"));
    tick(1s);
    EXPECT_FALSE(shows("status-line-notice"));
    tick(1s);
    ASSERT_TRUE(shows("status-line-notice"));
    const QString notice = label("status-line-notice")->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("No update for"))) << notice.toStdString();
    // The ring stands still during silence, so it does not suggest activity that nobody has heard
    // of.
    EXPECT_FALSE(ring->isTurning());
    EXPECT_EQ(announcer.texts(), QStringList{notice});
    EXPECT_TRUE(label("status-line-text")->accessibleName().endsWith(QStringLiteral(". ") + notice));
    fit(560);
    test::grabAndSave(host, QStringLiteral("TurnStatusLineView-quiet"));

    // The silence drops to zero. The new inputs alone must remove the notice, with no tick in
    // between, and the line's text is spoken in its place.
    line.lastHeardAt = clock.now();
    set(line);
    EXPECT_FALSE(shows("status-line-notice"));
    EXPECT_EQ(announcer.texts(), (QStringList{notice, line.text})) << "signals are back";
}

TEST_F(TurnStatusLineViewTest, AnUnconfirmedStopSwitchesToTheStaticWarning)
{
    TurnStatusLineViewModel line = runningLine();
    line.displayStatus = RunDisplayStatus::cancelling;
    place(line);
    EXPECT_FALSE(shows("status-line-stop"));
    // A stop that is under way still uses the live layout, which needs the clock. The warning
    // below does not.
    EXPECT_TRUE(view->isTicking());

    line.stopUnconfirmed = true;
    set(line);
    ASSERT_TRUE(view->isWarningShown());
    // The warning holds nothing that changes with time, so the ticking has to end with the live
    // layout.
    EXPECT_FALSE(view->isTicking());
    EXPECT_TRUE(shows("status-line-stop-again"));
    EXPECT_EQ(label("status-line-warning-sentence")->text(), QStringLiteral("Ada may still be working."));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Your stop wasn't confirmed. Ada may still be working.")});
    // The warning has a layout of its own, so it is fitted before the click to give its button a
    // place.
    fit(560);
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("status-line-stop-again")), Qt::LeftButton);
    // Stop again runs the same callback as the ordinary stop link, which has not been clicked in
    // this test.
    EXPECT_EQ(stopRuns, 1);
    test::grabAndSave(host, QStringLiteral("TurnStatusLineView-unconfirmed"));

    set(line);
    // Neither the same inputs set again nor five seconds of passing time may repeat the warning.
    tick(5s);
    EXPECT_EQ(announcer.texts().size(), 1) << "announced once, and no ticks";

    set(line, false, false, false);
    // Without callbacks the links go but the sentence stays, since it is still true when nothing
    // can be done about it.
    EXPECT_FALSE(shows("status-line-stop-again"));
    EXPECT_FALSE(shows("status-line-details"));
    EXPECT_TRUE(shows("status-line-warning-sentence"));

    line.stopUnconfirmed = false;
    set(line);
    EXPECT_FALSE(view->isWarningShown());
    EXPECT_TRUE(view->isTicking());
    // Returning to the live layout counts as an appearance, so the count stays at the one warning.
    EXPECT_EQ(announcer.texts().size(), 1);
}

TEST_F(TurnStatusLineViewTest, AnAccessibilityTextSizePutsTheLinksUnderTheText)
{
    place(runningLine());
    const auto *main = label("status-line-text");
    const auto *details = view->findChild<QWidget *>(QStringLiteral("status-line-details"));
    // Positions are mapped to the view because y() is relative to a widget's own parent, and the
    // label and the link need not share one.
    const auto top = [this](const QWidget *widget) { return widget->mapTo(view, QPoint(0, 0)).y(); };
    view->setUsesAccessibilityTextSize(true);
    // The switch only takes effect on positions once the layout has run, so it is activated before
    // they are read.
    view->layout()->activate();
    test::pumpEvents();
    // A link whose top is at or below the bottom of the text is under it. The check after
    // switching back uses the same edge: a top above it means they share a row.
    EXPECT_GE(top(details), top(main) + main->height());
    view->setUsesAccessibilityTextSize(false);
    view->layout()->activate();
    test::pumpEvents();
    EXPECT_LT(top(details), top(main) + main->height());
}

TEST(LocalWaitIndicator, AnnouncesItsTextEachTimeItAppears)
{
    test::FakeClock clock;
    test::RecordingAnnouncer announcer;
    const test::AppTheme appTheme;
    QWidget host;
    host.setAutoFillBackground(true);
    auto *indicator = new LocalWaitIndicator(QStringLiteral("Sending…"), clock, announcer, &host);
    indicator->setGeometry(0, 0, 240, indicator->sizeHint().height());
    host.resize(indicator->size());
    // Showing the host shows the indicator with it, and that first appearance is what gets spoken.
    host.show();
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Sending…")});
    // Changing the text of a visible indicator is silent, but the new text is kept and spoken at
    // the next appearance, as the hide and show below prove.
    indicator->setText(QStringLiteral("Sending your voice message…"));
    EXPECT_EQ(announcer.texts().size(), 1) << "not while it stays";
    // The longer text is laid out on the next pass of the loop.
    test::pumpEvents();
    // The height was taken from the shorter text, so it is worked out again for the same width.
    indicator->resize(240, indicator->heightForWidth(240));
    host.resize(indicator->size());
    EXPECT_TRUE(indicator->findChild<StatusRing *>()->isTurning());
    test::grabAndSave(host, QStringLiteral("LocalWaitIndicator"));
    indicator->hide();
    indicator->show();
    EXPECT_EQ(announcer.texts(),
        (QStringList{QStringLiteral("Sending…"), QStringLiteral("Sending your voice message…")}));
}

} // namespace
} // namespace quorell
