/*
 * Supplies the callables that carry out lifecycle actions. Simple ones go straight to a
 * collaborator, while the others pass through a method here that starts a task, reads the clock or
 * makes two calls in order. Started tasks belong to m_tasks, and the provider refresh is the one
 * task whose handle is also kept, because a later trigger has to cancel it.
 */
#include "app/lifecycle/AppLifecycleLiveActions.h"

#include "app/lifecycle/AppLifecycleCollaborators.h"
#include "base/time/Clock.h"

#include <QtCore/QDateTime>

#include <chrono>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// Triggers within this time of each other cause one refresh, this long after the last.
constexpr std::chrono::milliseconds kProviderRefreshDelay = 30s;

} // namespace

AppLifecycleLiveActions::AppLifecycleLiveActions(AppLifecycleCollaborators &collaborators, Clock &clock)
    : m_collaborators(collaborators)
    , m_clock(clock)
{
}

AppLifecycleActionExecutor AppLifecycleLiveActions::executor()
{
    // The lambdas that capture c refer to the collaborators object itself, not to this local name,
    // so they stay valid after the return.
    AppLifecycleCollaborators &c = m_collaborators;
    return {
        .refreshProviderModels = [this] { refreshProviderModels(); },
        // The live-activity service needs no making here: the root makes it.
        .requestRemotePushRegistration = [&c] { c.pushRequestPermissionAndRegister(false); },
        .startActivityBadgePolling = [&c] { c.activityBadgeStartPolling(); },
        .refreshActivityBadge = [this] { refreshActivityBadge(); },
        .stopActivityBadgePolling = [&c] { c.activityBadgeStopPolling(); },
        .syncLocalAgentWithAuth = [&c] { c.localAgentScheduleSync(); },
        .reconcileStreamingSessions = [this] { reconcileStreamingSessions(); },
        .clearApplicationBadge = [this] { clearApplicationBadge(); },
        .reportPushPresenceForeground = [this] { reportPushPresenceForeground(); },
        .reportPushPresenceBackground = [&c] { c.pushReportBackgroundPresence(); },
        .noteAppLeftForeground = [&c] { c.pushNoteAppLeftForeground(); },
        .reconcileAssets = [this](const QString &firebaseSessionID) { reconcileAssets(firebaseSessionID); },
    };
}

void AppLifecycleLiveActions::refreshProviderModels()
{
    // The newest trigger wins: the waiting refresh ends without calling the service.
    m_pendingProviderRefresh.cancel();
    // With triggers at 0 s and 20 s, the second cancels the first wait and the accounts are
    // refreshed once, at 50 s.
    m_pendingProviderRefresh = m_tasks.startLater([this](CancellationToken token) -> QCoro::Task<void> {
        co_await m_clock.sleep(kProviderRefreshDelay, token);
        // The refresh gets the same token as the wait, so a trigger that comes while accounts are
        // being refreshed cancels this run too and starts a new wait.
        co_await m_collaborators.refreshAllProviderAccounts(token);
    });
}

void AppLifecycleLiveActions::refreshActivityBadge()
{
    m_tasks.startLater(
        [this](CancellationToken) -> QCoro::Task<void> { co_await m_collaborators.activityBadgePerformRefresh(); });
}

void AppLifecycleLiveActions::reconcileStreamingSessions()
{
    m_collaborators.streamingReconcileAllSessions();
    // The bootstrap refresh has to be awaited, so it gets a task; its bool result is dropped.
    m_tasks.startLater([this](CancellationToken token) -> QCoro::Task<void> {
        co_await m_collaborators.workspaceRefreshBootstrap(token);
    });
}

void AppLifecycleLiveActions::clearApplicationBadge()
{
    m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> {
        m_collaborators.clearApplicationBadge();
        // Nothing is awaited here, so this co_return is what makes the lambda a coroutine that
        // yields a task.
        co_return;
    });
}

void AppLifecycleLiveActions::reportPushPresenceForeground()
{
    // The return is noted, with its time, before foreground presence is set.
    m_collaborators.pushNoteAppReturned(m_clock.now());
    m_collaborators.pushSetForegroundPresence(true);
}

void AppLifecycleLiveActions::reconcileAssets(const QString &firebaseSessionID)
{
    m_collaborators.automationAssetsReconcile(firebaseSessionID);
    m_collaborators.defaultWyrleResealReconcile(firebaseSessionID);
}

} // namespace quorell
