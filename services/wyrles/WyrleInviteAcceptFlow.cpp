/*
 * Refreshes the wyrle list after an accepted invitation, finds the joined wyrle in it, then
 * selects that wyrle and asks for it to be opened. The lookup comes first, so a failed refresh or
 * a missing wyrle throws before a notification is posted or the app state is touched. The app
 * state is held by reference across the wait and must outlive the task.
 */
#include "services/wyrles/WyrleInviteAcceptFlow.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Members.h"
#include "services/appstate/AppState.h"
#include "services/threads/ThreadNotifications.h"

namespace quorell {

QString WyrleInviteAcceptFlow::NavigationError::message() const
{
    return QStringLiteral("Invitation accepted, but we couldn't open the wyrle. Find it in your wyrle list.");
}

WyrleInviteAcceptFlow::WyrleInviteAcceptFlow(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

WyrleInviteAcceptFlow::~WyrleInviteAcceptFlow() = default;

QCoro::Task<void> WyrleInviteAcceptFlow::openAcceptedWyrle(WyrleInvite invite, AppState &appState,
    std::function<void(const QString &wyrleId)> onOpened, CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    // Named before the co_await: GCC 12 destroys temporaries made inside it twice.
    QCoro::Task<std::optional<Wyrle>> refreshing = m_deps.wyrleAfterRefresh(invite.wyrleId, std::move(token));
    const std::optional<Wyrle> wyrle = co_await guarded(alive, std::move(refreshing));
    if (!wyrle)
        throw NavigationError(AcceptedWyrleMissing{.wyrleId = invite.wyrleId});
    m_deps.notifications.post(DidUpdateWyrle{});
    // The selection is set before the open request is emitted, so directly connected slots already
    // find the joined wyrle selected.
    appState.setSelectedWyrle(*wyrle);
    Q_EMIT appState.openWyrleRequested(AppState::WyrleNavigationRequest{.wyrle = *wyrle,
        .thread = std::nullopt,
        .destination = AppState::WyrleNavigationRequest::Workspace{},
        .entryPoint = std::nullopt});
    // Calling an empty std::function would throw, and the default onOpened is empty.
    if (onOpened)
        onOpened(wyrle->id);
}

} // namespace quorell
