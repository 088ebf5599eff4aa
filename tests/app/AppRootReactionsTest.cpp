/*
 * Checks which app-level actions follow a launch, a session change, a ready workspace, a verified
 * key or a change of scene phase, and in what order. AppRootReactions is built from callbacks
 * alone: some read the fixture's plain fields, the others write down what they were asked to do. A
 * test sets the fields, calls one reaction and compares the two records, clearing them when only
 * the next step matters. Changing a field does nothing by itself; the matching reaction has to be
 * called afterwards.
 */
#include "app/root/AppRootReactions.h"

#include "tests/support/FakeClock.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorell;

namespace {

using ReactionAction = AppLifecyclePlanner::Action;
using ReactionKind = AppLifecyclePlanner::Action::Kind;

// A root's worth of state as plain values, and everything the reactions did
// in one list, actions and side steps alike.
class AppRootReactionsTest : public ::testing::Test
{
protected:
    // The reactions read these three through callbacks each time they ask, so a test may change
    // them after the reactions are built.
    std::optional<QString> sessionId;
    bool isWorkspaceReady = false;
    bool isKeyVerified = false;
    // Planner actions go here and side steps into the list below. Order is therefore checked
    // within each list, but not between an action and a side step.
    QList<ReactionAction> executed;
    std::vector<std::string> steps;
    // A fixed time, so the moment passed along with a phase change can be compared exactly.
    test::FakeClock clock{QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC)};

    // Just one action, reconcileAssets, passes a session; for the others it stays empty, which is
    // also what actionsOf builds.
    void recordAction(ReactionKind kind, const QString &session = {}) { executed.append({kind, session}); }

    AppLifecycleActionExecutor recordingExecutor()
    {
        // Each callback records the kind of its own name and does nothing else, so the executed
        // list shows exactly what was run, repeats included.
        return {
            .refreshProviderModels = [this] { recordAction(ReactionKind::refreshProviderModels); },
            .requestRemotePushRegistration = [this] { recordAction(ReactionKind::requestRemotePushRegistration); },
            .startActivityBadgePolling = [this] { recordAction(ReactionKind::startActivityBadgePolling); },
            .refreshActivityBadge = [this] { recordAction(ReactionKind::refreshActivityBadge); },
            .stopActivityBadgePolling = [this] { recordAction(ReactionKind::stopActivityBadgePolling); },
            .syncLocalAgentWithAuth = [this] { recordAction(ReactionKind::syncLocalAgentWithAuth); },
            .reconcileStreamingSessions = [this] { recordAction(ReactionKind::reconcileStreamingSessions); },
            .clearApplicationBadge = [this] { recordAction(ReactionKind::clearApplicationBadge); },
            .reportPushPresenceForeground = [this] { recordAction(ReactionKind::reportPushPresenceForeground); },
            .reportPushPresenceBackground = [this] { recordAction(ReactionKind::reportPushPresenceBackground); },
            .noteAppLeftForeground = [this] { recordAction(ReactionKind::noteAppLeftForeground); },
            .reconcileAssets = [this](const QString &session) { recordAction(ReactionKind::reconcileAssets, session); },
        };
    }

    AppRootReactions makeReactions(ScenePhase phase = ScenePhase::active)
    {
        // Signed in is derived from the session id, so the two can't contradict each other in a
        // test. The callbacks capture the fixture, so the reactions must not outlive it; the tests
        // keep them as locals.
        return AppRootReactions({
            .firebaseSessionID = [this] { return sessionId; },
            .isAuthenticated = [this] { return sessionId.has_value(); },
            .isWorkspaceReady = [this] { return isWorkspaceReady; },
            .isKeyVerified = [this] { return isKeyVerified; },
            .handleFirebaseSessionChange =
                [this](const std::optional<QString> &id) {
                    steps.push_back("session:" + id.value_or(QStringLiteral("-")).toStdString());
                },
            .noteScenePhaseChange =
                [this](ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at) {
                    // The phases are written as their enum numbers: active is 0, inactive 1 and
                    // background 2. Going from active to background thus reads "visits:0>2".
                    EXPECT_EQ(at, clock.now());
                    steps.push_back("visits:" + std::to_string(int(oldPhase)) + ">" + std::to_string(int(newPhase)));
                },
            .flushDrafts = [this] { steps.push_back("flushDrafts"); },
            .renewSlackAnswersIfDue = [this] { steps.push_back("renewSlack"); },
            .installChangeFeedEligibilityMonitor = [this] { steps.push_back("feedMonitor"); },
            .executor = [this] { return recordingExecutor(); },
            .clock = clock,
            .scenePhase = phase,
        });
    }

    // Builds actions without a session. Expectations for reconcileAssets are written out by hand
    // instead, since they carry the user id.
    static QList<ReactionAction> actionsOf(std::initializer_list<ReactionKind> kinds)
    {
        QList<ReactionAction> list;
        for (const ReactionKind kind : kinds)
            list.append({kind});
        return list;
    }
};

} // namespace

TEST(AppRootScenePhase, FollowsTheApplicationState)
{
    EXPECT_EQ(scenePhaseOf(Qt::ApplicationActive), ScenePhase::active);
    EXPECT_EQ(scenePhaseOf(Qt::ApplicationInactive), ScenePhase::inactive);
    // Hidden and suspended have no phase of their own; both count as background.
    EXPECT_EQ(scenePhaseOf(Qt::ApplicationHidden), ScenePhase::background);
    EXPECT_EQ(scenePhaseOf(Qt::ApplicationSuspended), ScenePhase::background);
}

TEST_F(AppRootReactionsTest, ALaunchSignedOutRefreshesTheProviderModelsOnly)
{
    AppRootReactions reactions = makeReactions();
    reactions.rootAppeared();
    EXPECT_EQ(executed, actionsOf({ReactionKind::refreshProviderModels}));
    EXPECT_EQ(steps, (std::vector<std::string>{"session:-", "feedMonitor"}));
    // The refresh ran at once, but as part of a signed-out launch. The deferred step belongs to a
    // session, so it still counts as not run.
    EXPECT_FALSE(reactions.hasRunDeferredLaunchEnrichment());
}

TEST_F(AppRootReactionsTest, ASignedInLaunchDefersTheRefreshAndPollingUntilTheWorkspaceIsReadyThenRunsThemOnce)
{
    sessionId = QStringLiteral("uid-a");
    AppRootReactions reactions = makeReactions();
    reactions.rootAppeared();
    // Push registration doesn't wait for the workspace, while the refresh and the badge polling
    // do.
    EXPECT_EQ(executed, actionsOf({ReactionKind::requestRemotePushRegistration}));
    EXPECT_EQ(steps, (std::vector<std::string>{"session:uid-a", "feedMonitor"}));

    executed.clear();
    reactions.workspaceReadinessChanged(); // still not ready
    EXPECT_TRUE(executed.isEmpty());
    isWorkspaceReady = true;
    reactions.workspaceReadinessChanged();
    // The second call finds the step already done for this session, so the list still holds one
    // refresh and one start of polling.
    reactions.workspaceReadinessChanged();
    EXPECT_EQ(executed, actionsOf({ReactionKind::refreshProviderModels, ReactionKind::startActivityBadgePolling}));
}

TEST_F(AppRootReactionsTest, ASignedInLaunchWithTheWorkspaceReadyRunsAllThreeRegistrationFirst)
{
    sessionId = QStringLiteral("uid-a");
    isWorkspaceReady = true;
    AppRootReactions reactions = makeReactions();
    reactions.rootAppeared();
    // With the workspace ready beforehand, the deferred pair runs within rootAppeared itself,
    // after the registration.
    EXPECT_EQ(executed,
        actionsOf({ReactionKind::requestRemotePushRegistration, ReactionKind::refreshProviderModels,
            ReactionKind::startActivityBadgePolling}));
    EXPECT_TRUE(reactions.hasRunDeferredLaunchEnrichment());
}

TEST_F(AppRootReactionsTest, EachNewSessionGetsItsOwnDeferredStep)
{
    sessionId = QStringLiteral("uid-a");
    isWorkspaceReady = true;
    AppRootReactions reactions = makeReactions();
    reactions.rootAppeared();

    // A sign-out takes the workspace's readiness with it, so both fields change before the
    // reaction is called.
    sessionId.reset();
    isWorkspaceReady = false;
    executed.clear();
    steps.clear();
    reactions.firebaseSessionChanged();
    EXPECT_EQ(executed, actionsOf({ReactionKind::syncLocalAgentWithAuth}));
    EXPECT_EQ(steps, std::vector<std::string>{"session:-"});
    // Signing out resets the mark; without that, the next session would never get its refresh.
    EXPECT_FALSE(reactions.hasRunDeferredLaunchEnrichment());

    sessionId = QStringLiteral("uid-b");
    isWorkspaceReady = true;
    executed.clear();
    reactions.firebaseSessionChanged();
    // Polling is started twice here. The first four actions answer the new session; the last two
    // are the deferred step, which runs in the same call because the workspace is already ready.
    EXPECT_EQ(executed,
        actionsOf({ReactionKind::requestRemotePushRegistration, ReactionKind::startActivityBadgePolling,
            ReactionKind::refreshActivityBadge, ReactionKind::syncLocalAgentWithAuth,
            ReactionKind::refreshProviderModels, ReactionKind::startActivityBadgePolling}));
    EXPECT_TRUE(reactions.hasRunDeferredLaunchEnrichment());
}

TEST_F(AppRootReactionsTest, AKeyVerifiedWhileInactiveWaitsForTheAppToTurnActive)
{
    sessionId = QStringLiteral("uid-a");
    AppRootReactions reactions = makeReactions(ScenePhase::inactive);
    isKeyVerified = true;
    reactions.keyVerificationChanged();
    // The change isn't lost while the app is inactive: nothing runs now, and the turn to active
    // below makes up for it.
    EXPECT_TRUE(executed.isEmpty());
    EXPECT_TRUE(steps.empty());

    reactions.scenePhaseChanged(ScenePhase::active);
    EXPECT_EQ(steps, (std::vector<std::string>{"visits:1>0", "renewSlack"}));
    // Turning active may run other actions first, so only the last is compared. The check for an
    // empty list comes before it because last() needs an element.
    ASSERT_FALSE(executed.isEmpty());
    EXPECT_EQ(executed.last(), (ReactionAction{ReactionKind::reconcileAssets, QStringLiteral("uid-a")}));
}

TEST_F(AppRootReactionsTest, AKeyVerifiedWhileActiveReconcilesOnceForRepeatedWrites)
{
    sessionId = QStringLiteral("uid-a");
    AppRootReactions reactions = makeReactions(ScenePhase::active);
    isKeyVerified = true;
    reactions.keyVerificationChanged();
    reactions.keyVerificationChanged(); // the same status written again
    EXPECT_EQ(executed, (QList<ReactionAction>{{ReactionKind::reconcileAssets, QStringLiteral("uid-a")}}));
    EXPECT_EQ(steps, std::vector<std::string>{"renewSlack"});

    // Turning unverified and back counts again.
    isKeyVerified = false;
    // Losing the verification runs nothing, but it makes the next verified status count as new.
    // The total is then 2: one reconcile before the loss and one after.
    reactions.keyVerificationChanged();
    isKeyVerified = true;
    reactions.keyVerificationChanged();
    EXPECT_EQ(executed.size(), 2);
}

TEST_F(AppRootReactionsTest, LeavingTheForegroundNotesTheVisitFlushesDraftsAndReportsBackground)
{
    sessionId = QStringLiteral("uid-a");
    AppRootReactions reactions = makeReactions(ScenePhase::active);
    reactions.scenePhaseChanged(ScenePhase::background);
    // The visit is noted before the drafts are flushed, and both happen once for the one change of
    // phase.
    EXPECT_EQ(steps, (std::vector<std::string>{"visits:0>2", "flushDrafts"}));
    EXPECT_EQ(executed, actionsOf({ReactionKind::noteAppLeftForeground, ReactionKind::reportPushPresenceBackground}));
    EXPECT_EQ(reactions.scenePhase(), ScenePhase::background);
}

TEST_F(AppRootReactionsTest, OnlyLeavingActiveFlushesDraftsAndTheSamePhaseAgainDoesNothing)
{
    AppRootReactions reactions = makeReactions(ScenePhase::inactive);
    reactions.scenePhaseChanged(ScenePhase::background);
    reactions.scenePhaseChanged(ScenePhase::background);
    // Going from inactive to background still notes the visit, but flushes no drafts, since the
    // app was not active. The repeated call adds no second entry.
    EXPECT_EQ(steps, std::vector<std::string>{"visits:1>2"});
    EXPECT_TRUE(executed.isEmpty()); // signed out: nothing to report
}
