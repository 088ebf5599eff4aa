/*
 * Checks the planner as a plain function from an event to an ordered list of actions, with no
 * executor or collaborators involved. One table pairs events with their expected lists; one test
 * compares them exactly, and another walks the same events to check a rule that holds across the
 * table. The remaining tests cover the session carried by a reconciliation, equality of actions,
 * and the deferred launch list. The printer stands in the namespace of the action type, where
 * GoogleTest finds it by argument-dependent lookup.
 */
#include "app/lifecycle/AppLifecyclePlanner.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorell {

// Failures show the actions by name.
void PrintTo(const AppLifecyclePlanner::Action &action, std::ostream *out)
{
    using Kind = AppLifecyclePlanner::Action::Kind;
    // Indexed by the value of the kind, so the names must stand in the order of the enumerators.
    static const char *const names[] = {"refreshProviderModels", "requestRemotePushRegistration",
        "startActivityBadgePolling", "refreshActivityBadge", "stopActivityBadgePolling", "syncLocalAgentWithAuth",
        "reconcileStreamingSessions", "clearApplicationBadge", "reportPushPresenceForeground",
        "reportPushPresenceBackground", "noteAppLeftForeground", "reconcileAssets"};
    // Stops the build when the number of names no longer fits the value of reconcileAssets: with
    // twelve names that value has to be 11. It compares the count alone, not the order.
    static_assert(std::size(names) == size_t(Kind::reconcileAssets) + 1);
    *out << names[size_t(action.kind)];
    // The session is printed for this kind only, because two reconciliations can differ in nothing
    // else.
    if (action.kind == Kind::reconcileAssets)
        *out << "(" << action.firebaseSessionID.toStdString() << ")";
}

} // namespace quorell

using namespace quorell;

namespace {

using Planner = AppLifecyclePlanner;
using PlannedKind = AppLifecyclePlanner::Action::Kind;
using Phase = AppLifecyclePlanner::Phase;

const QString kPlannedSession = QStringLiteral("uid-1");

// The name labels a failure; the expected list is compared whole, including its order.
struct PlannerCase
{
    std::string name;
    Planner::Event event;
    QList<Planner::Action> expected;
};

// Lets the table give the three conditions in one short row; an empty optional stands for being
// signed out.
Planner::KeyVerificationChanged keyChange(bool isActive, std::optional<QString> session, bool isKeyVerified)
{
    return {.isActive = isActive, .firebaseSessionID = std::move(session), .isKeyVerified = isKeyVerified};
}

Planner::ScenePhaseChanged phaseChange(Phase phase, std::optional<QString> session, bool isKeyVerified)
{
    return {.phase = phase, .firebaseSessionID = std::move(session), .isKeyVerified = isKeyVerified};
}

std::vector<PlannerCase> plannerCases()
{
    // The two session states used in the table: signed in as uid-1, and no session.
    const std::optional<QString> in = kPlannedSession;
    const std::optional<QString> out;
    const Planner::Action reconcile{PlannedKind::reconcileAssets, kPlannedSession};
    // The part of the active list that does not depend on a session: it is expected unchanged when
    // signed out.
    const QList<Planner::Action> activeMiddle{{PlannedKind::syncLocalAgentWithAuth},
        {PlannedKind::reconcileStreamingSessions}, {PlannedKind::refreshActivityBadge},
        {PlannedKind::clearApplicationBadge}};
    // Signing in puts polling and the presence report in front of the middle part. A verified key
    // then adds the reconciliation at the end, so the full list has 2 + 4 + 1 = 7 actions.
    const QList<Planner::Action> activeSignedIn =
        QList<Planner::Action>{{PlannedKind::startActivityBadgePolling}, {PlannedKind::reportPushPresenceForeground}}
        + activeMiddle;
    // Reconciliation needs all its conditions at once, so the key rows take away one at a time:
    // not active, not verified, no session. Each of these must give an empty list.
    return {
        {"launch signed out", Planner::Launch{.isAuthenticated = false}, {{PlannedKind::refreshProviderModels}}},
        {"launch signed in", Planner::Launch{.isAuthenticated = true},
            {{PlannedKind::refreshProviderModels}, {PlannedKind::requestRemotePushRegistration},
                {PlannedKind::startActivityBadgePolling}}},
        {"session adopted", Planner::SessionChanged{.firebaseSessionID = in},
            {{PlannedKind::requestRemotePushRegistration}, {PlannedKind::startActivityBadgePolling},
                {PlannedKind::refreshActivityBadge}, {PlannedKind::syncLocalAgentWithAuth}}},
        {"session dropped", Planner::SessionChanged{.firebaseSessionID = out}, {{PlannedKind::syncLocalAgentWithAuth}}},
        {"key verified while active and signed in", keyChange(true, in, true), {reconcile}},
        {"key verified while not active", keyChange(false, in, true), {}},
        {"key not verified", keyChange(true, in, false), {}},
        {"key verified without a session", keyChange(true, out, true), {}},
        {"active, signed in, key verified", phaseChange(Phase::active, in, true),
            activeSignedIn + QList<Planner::Action>{reconcile}},
        {"active, signed in, key not verified", phaseChange(Phase::active, in, false), activeSignedIn},
        {"active, signed out (a verified flag alone reconciles nothing)", phaseChange(Phase::active, out, true),
            activeMiddle},
        {"inactive, signed in", phaseChange(Phase::inactive, in, true), {{PlannedKind::noteAppLeftForeground}}},
        {"inactive, signed out", phaseChange(Phase::inactive, out, true), {}},
        {"background, signed in", phaseChange(Phase::background, in, false),
            {{PlannedKind::noteAppLeftForeground}, {PlannedKind::reportPushPresenceBackground}}},
        {"background, signed out", phaseChange(Phase::background, out, true), {}},
    };
}

} // namespace

TEST(AppLifecyclePlanner, PlansEachEventAndConditionInOrder)
{
    for (const PlannerCase &c : plannerCases()) {
        SCOPED_TRACE(c.name);
        // List equality also covers length, so an extra action fails as surely as a missing or
        // misplaced one.
        EXPECT_EQ(Planner::actions(c.event), c.expected);
    }
}

TEST(AppLifecyclePlanner, NoEventStopsBadgePolling)
{
    // Reuses the events of the table and ignores their expected lists; a new row is therefore
    // checked against this rule as well.
    for (const PlannerCase &c : plannerCases()) {
        SCOPED_TRACE(c.name);
        for (const Planner::Action &action : Planner::actions(c.event))
            EXPECT_NE(action.kind, PlannedKind::stopActivityBadgePolling);
    }
}

TEST(AppLifecyclePlanner, ReconcileAssetsCarriesTheSessionOfItsEvent)
{
    // Differs from the session used in the table, so a planner that returned a fixed session would
    // fail here.
    const QString other = QStringLiteral("uid-2");
    const Planner::Action reconcileOther{PlannedKind::reconcileAssets, other};
    const auto fromPhase = Planner::actions(phaseChange(Phase::active, other, true));
    // Guards the call to last() below, which needs a list that is not empty.
    ASSERT_FALSE(fromPhase.isEmpty());
    // In the phase list the reconciliation comes last; the key change gives it alone.
    EXPECT_EQ(fromPhase.last(), reconcileOther);
    EXPECT_EQ(Planner::actions(keyChange(true, other, true)), QList<Planner::Action>{reconcileOther});

    // Two reconciliations are equal only for equal sessions; other actions by kind.
    const Planner::Action reconcileFirst{PlannedKind::reconcileAssets, kPlannedSession};
    EXPECT_NE(reconcileFirst, reconcileOther);
    EXPECT_EQ(reconcileFirst, (Planner::Action{PlannedKind::reconcileAssets, kPlannedSession}));
    EXPECT_NE((Planner::Action{PlannedKind::refreshActivityBadge}),
        (Planner::Action{PlannedKind::stopActivityBadgePolling}));
}

TEST(AppLifecyclePlanner, DeferredLaunchRefreshesModelsThenStartsPolling)
{
    // Unlike the signed-in launch event, this list has no push registration between the two
    // actions.
    EXPECT_EQ(Planner::deferredLaunchActions(),
        (QList<Planner::Action>{{PlannedKind::refreshProviderModels}, {PlannedKind::startActivityBadgePolling}}));
}
