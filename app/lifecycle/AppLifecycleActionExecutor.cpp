/*
 * Carries out a planned list of lifecycle actions by mapping each action's kind to a callable
 * member of the executor. Callables that were not set are skipped, so an owner can supply just the
 * ones it needs.
 */
#include "app/lifecycle/AppLifecycleActionExecutor.h"

namespace quorell {

namespace {

// Calling an empty std::function would throw, which would also end the loop in execute and lose
// the actions after it.
template <typename Callable, typename... Args>
void callIfSet(const Callable &callable, const Args &...args)
{
    if (callable)
        callable(args...);
}

} // namespace

void AppLifecycleActionExecutor::execute(const QList<AppLifecyclePlanner::Action> &actions) const
{
    using Kind = AppLifecyclePlanner::Action::Kind;
    // The plan's order is kept and duplicates run again. For stopActivityBadgePolling followed by
    // noteAppLeftForeground, with only the second callable set, the first is passed over and the
    // second still runs.
    for (const AppLifecyclePlanner::Action &action : actions) {
        // There is no default case, so compilers can warn about a kind without a branch; at run
        // time such a kind would do nothing.
        switch (action.kind) {
        case Kind::refreshProviderModels:
            callIfSet(refreshProviderModels);
            break;
        case Kind::requestRemotePushRegistration:
            callIfSet(requestRemotePushRegistration);
            break;
        case Kind::startActivityBadgePolling:
            callIfSet(startActivityBadgePolling);
            break;
        case Kind::refreshActivityBadge:
            callIfSet(refreshActivityBadge);
            break;
        case Kind::stopActivityBadgePolling:
            callIfSet(stopActivityBadgePolling);
            break;
        case Kind::syncLocalAgentWithAuth:
            callIfSet(syncLocalAgentWithAuth);
            break;
        case Kind::reconcileStreamingSessions:
            callIfSet(reconcileStreamingSessions);
            break;
        case Kind::clearApplicationBadge:
            callIfSet(clearApplicationBadge);
            break;
        case Kind::reportPushPresenceForeground:
            callIfSet(reportPushPresenceForeground);
            break;
        case Kind::reportPushPresenceBackground:
            callIfSet(reportPushPresenceBackground);
            break;
        case Kind::noteAppLeftForeground:
            callIfSet(noteAppLeftForeground);
            break;
        case Kind::reconcileAssets:
            // The one branch that passes data from the action on to its callable.
            callIfSet(reconcileAssets, action.firebaseSessionID);
            break;
        }
    }
}

} // namespace quorell
