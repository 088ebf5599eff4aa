/*
 * Runs planner actions through the live executor and checks which collaborator steps they lead to,
 * and when. The recorder notes each step as text, and the tests empty it between stages to tell
 * steps made during execute() from those made by tasks that need the event loop. Time comes from a
 * fake clock, so the delayed provider refresh fires only when a test advances it. The last test
 * destroys the live actions while that refresh is still waiting.
 */
#include "app/lifecycle/AppLifecycleLiveActions.h"

#include "app/lifecycle/AppLifecycleCollaborators.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

using LiveKind = AppLifecyclePlanner::Action::Kind;

// Writes down every step it is asked for; its asynchronous steps end at once.
class RecordingLifecycleCollaborators final : public AppLifecycleCollaborators
{
public:
    // Steps in the order they were made, across synchronous and asynchronous calls alike; take()
    // hands them over and leaves the list empty.
    std::vector<std::string> steps;

    QCoro::Task<void> refreshAllProviderAccounts(CancellationToken) override
    {
        note("refreshAllProviderAccounts");
        co_return;
    }
    void pushRequestPermissionAndRegister(bool prompt) override
    {
        // The argument is part of the recorded text, so a wrong flag fails the comparison just as
        // a wrong call would.
        note(prompt ? "pushRequestPermissionAndRegister(true)" : "pushRequestPermissionAndRegister(false)");
    }
    void pushNoteAppReturned(const QDateTime &now) override
    {
        // Milliseconds are kept, and the tests format their expected time the same way; the two
        // strings have to match exactly.
        note("pushNoteAppReturned(" + now.toString(Qt::ISODateWithMs).toStdString() + ")");
    }
    void pushSetForegroundPresence(bool foreground) override
    {
        note(foreground ? "pushSetForegroundPresence(true)" : "pushSetForegroundPresence(false)");
    }
    void pushReportBackgroundPresence() override { note("pushReportBackgroundPresence"); }
    void pushNoteAppLeftForeground() override { note("pushNoteAppLeftForeground"); }
    void activityBadgeStartPolling() override { note("activityBadgeStartPolling"); }
    QCoro::Task<void> activityBadgePerformRefresh() override
    {
        note("activityBadgePerformRefresh");
        co_return;
    }
    void activityBadgeStopPolling() override { note("activityBadgeStopPolling"); }
    void localAgentScheduleSync() override { note("localAgentScheduleSync"); }
    void streamingReconcileAllSessions() override { note("streamingReconcileAllSessions"); }
    QCoro::Task<bool> workspaceRefreshBootstrap(CancellationToken) override
    {
        // Noted when the coroutine body runs, not when the action is executed, which is what lets
        // a test see the task start later than the synchronous steps.
        note("workspaceRefreshBootstrap");
        co_return true;
    }
    void clearApplicationBadge() override { note("clearApplicationBadge"); }
    void automationAssetsReconcile(const QString &session) override
    {
        note("automationAssetsReconcile(" + session.toStdString() + ")");
    }
    void defaultWyrleResealReconcile(const QString &session) override
    {
        note("defaultWyrleResealReconcile(" + session.toStdString() + ")");
    }

    // The steps since the last call.
    std::vector<std::string> take() { return std::exchange(steps, {}); }

private:
    void note(std::string step) { steps.push_back(std::move(step)); }
};

class AppLifecycleLiveActionsTest : public ::testing::Test
{
protected:
    // Runs the list, then lets the tasks it started run as far as they can
    // without the clock moving.
    void run(const QList<AppLifecyclePlanner::Action> &actions)
    {
        // The executor is asked for anew on each run, so anything that must last between runs has
        // to live in the live actions object.
        live->executor().execute(actions);
        test::pumpEvents();
    }
    void advance(std::chrono::milliseconds step)
    {
        // Moving the clock only makes sleeps due; the events must be pumped afterwards for the
        // woken tasks to go on and record their steps.
        clock.advance(step);
        test::pumpEvents();
    }

    test::FakeClock clock;
    RecordingLifecycleCollaborators collaborators;
    // Declared last, so it is destroyed first, while the clock and the collaborators it was built
    // with still exist.
    std::unique_ptr<AppLifecycleLiveActions> live = std::make_unique<AppLifecycleLiveActions>(collaborators, clock);
};

// One action and the exact steps it must lead to; an empty list means that nothing may happen yet.
struct LiveStepsCase
{
    AppLifecyclePlanner::Action action;
    std::vector<std::string> steps;
};

} // namespace

TEST_F(AppLifecycleLiveActionsTest, EachActionReachesItsCollaborators)
{
    // The clock stands still throughout this test, so one reading serves as the expected time of
    // the foreground report.
    const std::string now = clock.now().toString(Qt::ISODateWithMs).toStdString();
    const std::vector<LiveStepsCase> cases{
        {{LiveKind::requestRemotePushRegistration}, {"pushRequestPermissionAndRegister(false)"}},
        {{LiveKind::startActivityBadgePolling}, {"activityBadgeStartPolling"}},
        {{LiveKind::refreshActivityBadge}, {"activityBadgePerformRefresh"}},
        {{LiveKind::stopActivityBadgePolling}, {"activityBadgeStopPolling"}},
        {{LiveKind::reconcileStreamingSessions}, {"streamingReconcileAllSessions", "workspaceRefreshBootstrap"}},
        {{LiveKind::clearApplicationBadge}, {"clearApplicationBadge"}},
        {{LiveKind::reportPushPresenceForeground},
            {"pushNoteAppReturned(" + now + ")", "pushSetForegroundPresence(true)"}},
        {{LiveKind::reportPushPresenceBackground}, {"pushReportBackgroundPresence"}},
        {{LiveKind::noteAppLeftForeground}, {"pushNoteAppLeftForeground"}},
        {{LiveKind::reconcileAssets, QStringLiteral("uid-7")},
            {"automationAssetsReconcile(uid-7)", "defaultWyrleResealReconcile(uid-7)"}},
        // The local agent debounces its sync itself.
        {{LiveKind::syncLocalAgentWithAuth}, {"localAgentScheduleSync"}},
        // The delayed one, up to its wait.
        {{LiveKind::refreshProviderModels}, {}},
    };
    for (const LiveStepsCase &c : cases) {
        // Names the kind by its number when a case fails, since the loop shares one expectation.
        SCOPED_TRACE(int(c.action.kind));
        run({c.action});
        // Taking the steps also clears them, so each case is compared with its own steps alone.
        EXPECT_EQ(collaborators.take(), c.steps);
    }
}

// A whole scene-phase list: its callables start in list order, the tasks
// they start run afterwards in the order they were started, and the delayed
// ones when their time has come.
TEST_F(AppLifecycleLiveActionsTest, ARunStartsItsActionsInListOrder)
{
    // Active, signed in and verified gives the longest phase list, ending with the asset
    // reconciliation for uid-1.
    const auto actions =
        AppLifecyclePlanner::actions(AppLifecyclePlanner::ScenePhaseChanged{.phase = AppLifecyclePlanner::Phase::active,
            .firebaseSessionID = QStringLiteral("uid-1"),
            .isKeyVerified = true});
    const std::string now = clock.now().toString(Qt::ISODateWithMs).toStdString();

    // Called directly rather than through run(), which would pump the events and mix the two
    // stages.
    live->executor().execute(actions);
    EXPECT_EQ(collaborators.take(),
        (std::vector<std::string>{"activityBadgeStartPolling", "pushNoteAppReturned(" + now + ")",
            "pushSetForegroundPresence(true)", "localAgentScheduleSync", "streamingReconcileAllSessions",
            "automationAssetsReconcile(uid-1)", "defaultWyrleResealReconcile(uid-1)"}));
    // Three steps are still missing at this point. The streaming action was listed before the
    // badge refresh and the badge clearing, so its bootstrap comes first once the events run.
    test::pumpEvents();
    EXPECT_EQ(collaborators.take(),
        (std::vector<std::string>{"workspaceRefreshBootstrap", "activityBadgePerformRefresh",
            "clearApplicationBadge"}));
}

TEST_F(AppLifecycleLiveActionsTest, ProviderRefreshRunsOnceThirtySecondsAfterTheLastTrigger)
{
    // Two triggers in one list must leave a single wait, not two.
    run({{LiveKind::refreshProviderModels}, {LiveKind::refreshProviderModels}});
    EXPECT_EQ(clock.pendingSleepers(), 1); // the first was cancelled before it slept
    advance(20s);
    run({{LiveKind::refreshProviderModels}}); // a fresh executor shares the pending task
    advance(10s);
    EXPECT_TRUE(collaborators.take().empty()); // thirty seconds after the first: cancelled
    // The trigger at 20 seconds moved the deadline to 50; this brings the clock to 20 + 10 + 19 =
    // 49, one second short.
    advance(19s);
    EXPECT_TRUE(collaborators.take().empty());
    // At 50 seconds the one remaining wait ends, and three triggers have led to a single refresh.
    advance(1s);
    EXPECT_EQ(collaborators.take(), std::vector<std::string>{"refreshAllProviderAccounts"});
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(AppLifecycleLiveActionsTest, WaitsEndWithoutCallingWhenTheActionsGo)
{
    run({{LiveKind::refreshProviderModels}});
    collaborators.take();
    // Destroyed while the refresh is still waiting; the recorder and the clock stay alive to show
    // whether it calls anything afterwards.
    live.reset();
    // Reaches the moment at which the refresh would have run, and pumps the events so that a
    // surviving task would be recorded.
    advance(30s);
    EXPECT_TRUE(collaborators.take().empty());
    EXPECT_EQ(clock.pendingSleepers(), 0);
}
