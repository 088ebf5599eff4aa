/*
 * Chooses the actions for an event by overload: actions() visits the variant and the plannedFor
 * for that alternative builds the list. List order matters, since the executor runs the actions
 * first to last. No state is kept between events, so the same event gives the same list.
 */
#include "app/lifecycle/AppLifecyclePlanner.h"

namespace quorell {

namespace {

using Action = AppLifecyclePlanner::Action;
using Kind = AppLifecyclePlanner::Action::Kind;

QList<Action> plannedFor(const AppLifecyclePlanner::Launch &event)
{
    QList<Action> planned{{Kind::refreshProviderModels}};
    if (event.isAuthenticated)
        planned << Action{Kind::requestRemotePushRegistration} << Action{Kind::startActivityBadgePolling};
    return planned;
}

QList<Action> plannedFor(const AppLifecyclePlanner::SessionChanged &event)
{
    QList<Action> planned;
    // A sign-out ends the account's badge and its asset reconciliations with
    // its session.
    if (event.firebaseSessionID)
        planned << Action{Kind::requestRemotePushRegistration} << Action{Kind::startActivityBadgePolling}
                << Action{Kind::refreshActivityBadge};
    // Planned for sign-in and sign-out alike, so the agent's binding follows both; after a
    // sign-out it is the whole plan.
    planned << Action{Kind::syncLocalAgentWithAuth};
    return planned;
}

QList<Action> plannedFor(const AppLifecyclePlanner::KeyVerificationChanged &event)
{
    // All three conditions must hold, otherwise the plan is empty. The last one also guards the
    // dereference below.
    if (!event.isActive || !event.isKeyVerified || !event.firebaseSessionID)
        return {};
    return {{Kind::reconcileAssets, *event.firebaseSessionID}};
}

QList<Action> plannedFor(const AppLifecyclePlanner::ScenePhaseChanged &event)
{
    const bool signedIn = event.firebaseSessionID.has_value();
    QList<Action> planned;
    switch (event.phase) {
    case AppLifecyclePlanner::Phase::active:
        if (signedIn)
            planned << Action{Kind::startActivityBadgePolling} << Action{Kind::reportPushPresenceForeground};
        // These four run even when signed out. Signed in with a verified key, the list has seven
        // actions: two before these and reconcileAssets last.
        planned << Action{Kind::syncLocalAgentWithAuth} << Action{Kind::reconcileStreamingSessions}
                << Action{Kind::refreshActivityBadge} << Action{Kind::clearApplicationBadge};
        if (signedIn && event.isKeyVerified)
            planned << Action{Kind::reconcileAssets, *event.firebaseSessionID};
        break;
    // Leaving the foreground never stops badge polling nor touches the local agent.
    case AppLifecyclePlanner::Phase::inactive:
        if (signedIn)
            planned << Action{Kind::noteAppLeftForeground};
        break;
    // Going from active through inactive to background plans noteAppLeftForeground twice; the
    // collaborator keeps the first time.
    case AppLifecyclePlanner::Phase::background:
        if (signedIn)
            planned << Action{Kind::noteAppLeftForeground} << Action{Kind::reportPushPresenceBackground};
        break;
    }
    return planned;
}

} // namespace

QList<AppLifecyclePlanner::Action> AppLifecyclePlanner::actions(const Event &event)
{
    // An event type added to the variant without its own plannedFor overload fails to compile
    // here.
    return std::visit([](const auto &e) { return plannedFor(e); }, event);
}

QList<AppLifecyclePlanner::Action> AppLifecyclePlanner::deferredLaunchActions()
{
    // Polling is planned without a session check, so the caller must run this just for a signed-in
    // session.
    return {{Kind::refreshProviderModels}, {Kind::startActivityBadgePolling}};
}

} // namespace quorell
