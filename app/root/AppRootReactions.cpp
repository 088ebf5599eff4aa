/*
 * Turns app events into input for the lifecycle planner and runs the actions it returns through a
 * newly made executor. The deferred launch actions run at most once per session: launch, a session
 * change and workspace readiness each try them, and the first try that finds the user signed in
 * and the workspace ready runs them. The last key state and scene phase are remembered so that a
 * repeated report of the same value triggers nothing.
 */
#include "app/root/AppRootReactions.h"

#include "base/time/Clock.h"

#include <QtCore/QDateTime>

#include <utility>

namespace quorell {

namespace {

using Planner = AppLifecyclePlanner;
using ActionKind = AppLifecyclePlanner::Action::Kind;

Planner::Phase plannerPhase(ScenePhase phase)
{
    switch (phase) {
    case ScenePhase::active:
        return Planner::Phase::active;
    case ScenePhase::background:
        return Planner::Phase::background;
    case ScenePhase::inactive:
        break;
    }
    // Inactive leaves the switch by break, so a value outside the enum gets the same defined
    // phase.
    return Planner::Phase::inactive;
}

} // namespace

ScenePhase scenePhaseOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return ScenePhase::active;
    case Qt::ApplicationInactive:
        return ScenePhase::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    return ScenePhase::background;
}

// The other members read from m_dependencies, not the moved-from parameter, which works because it
// is declared first. A key already verified at this point is the starting state and not a change
// to react to.
AppRootReactions::AppRootReactions(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
    , m_scenePhase(m_dependencies.scenePhase)
    , m_isKeyVerified(m_dependencies.isKeyVerified())
{
}

void AppRootReactions::rootAppeared()
{
    // The session is handed over first, so that the planned actions run with it in place.
    m_dependencies.handleFirebaseSessionChange(m_dependencies.firebaseSessionID());
    const bool isAuthenticated = m_dependencies.isAuthenticated();
    QList<Planner::Action> actions = Planner::actions(Planner::Launch{.isAuthenticated = isAuthenticated});
    // Signed in, these wait for the deferred launch step.
    if (isAuthenticated)
        actions.removeIf([](const Planner::Action &action) {
            return action.kind == ActionKind::refreshProviderModels
                || action.kind == ActionKind::startActivityBadgePolling;
        });
    execute(actions);
    // With the workspace already ready, the actions held back above run now; otherwise
    // workspaceReadinessChanged() tries again later.
    runDeferredLaunchEnrichmentIfReady();
    m_dependencies.installChangeFeedEligibilityMonitor();
}

void AppRootReactions::firebaseSessionChanged()
{
    const std::optional<QString> sessionId = m_dependencies.firebaseSessionID();
    // Cleared before the attempt at the end of this method, or the new session would inherit the
    // old one's mark and skip its deferred actions.
    m_hasRunDeferredLaunchEnrichment = false;
    m_dependencies.handleFirebaseSessionChange(sessionId);
    execute(Planner::actions(Planner::SessionChanged{.firebaseSessionID = sessionId}));
    runDeferredLaunchEnrichmentIfReady();
}

void AppRootReactions::keyVerificationChanged()
{
    // The new value is stored even on the early return. Verified to unverified does nothing now,
    // but it lets the next turn to verified count as a change.
    const bool wasVerified = std::exchange(m_isKeyVerified, m_dependencies.isKeyVerified());
    if (!m_isKeyVerified || wasVerified)
        return;
    const bool isActive = m_scenePhase == ScenePhase::active;
    execute(Planner::actions(Planner::KeyVerificationChanged{
        .isActive = isActive,
        .firebaseSessionID = m_dependencies.firebaseSessionID(),
        .isKeyVerified = true,
    }));
    if (isActive)
        m_dependencies.renewSlackAnswersIfDue();
}

void AppRootReactions::workspaceReadinessChanged()
{
    runDeferredLaunchEnrichmentIfReady();
}

void AppRootReactions::scenePhaseChanged(ScenePhase phase)
{
    const ScenePhase old = std::exchange(m_scenePhase, phase);
    if (old == phase)
        return;
    m_dependencies.noteScenePhaseChange(old, phase, m_dependencies.clock.now());
    // Drafts are flushed on leaving active only: active to inactive flushes, and inactive to
    // background does not flush again.
    if (old == ScenePhase::active)
        m_dependencies.flushDrafts();
    const bool isKeyVerified = m_dependencies.isKeyVerified();
    if (phase == ScenePhase::active && isKeyVerified)
        m_dependencies.renewSlackAnswersIfDue();
    execute(Planner::actions(Planner::ScenePhaseChanged{
        .phase = plannerPhase(phase),
        .firebaseSessionID = m_dependencies.firebaseSessionID(),
        .isKeyVerified = isKeyVerified,
    }));
}

void AppRootReactions::execute(const QList<Planner::Action> &actions) const
{
    // No executor is made for an empty plan.
    if (!actions.isEmpty())
        m_dependencies.executor().execute(actions);
}

void AppRootReactions::runDeferredLaunchEnrichmentIfReady()
{
    if (!m_dependencies.isAuthenticated() || !m_dependencies.isWorkspaceReady() || m_hasRunDeferredLaunchEnrichment)
        return;
    // Set before the actions run, so an event they set off cannot start them a second time.
    m_hasRunDeferredLaunchEnrichment = true;
    execute(Planner::deferredLaunchActions());
}

} // namespace quorell
