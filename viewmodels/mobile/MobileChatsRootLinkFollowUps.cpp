/*
 * Finishes the links that takeDeepLink hands to tasks: each coroutine loads what its link needs,
 * checks that it still applies, then opens a thread, a place or a sheet. Thread and task links
 * pass the navigation and sign-in stamps on as a guard for the view model to judge. The agent,
 * provider key and new thread links compare the count of screen changes themselves. Members are
 * used after a guarded wait without testing the model again, so a wait added without guarded would
 * need its own test.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

// Returns a copy, so the wyrle found stays valid when a later wait reloads the list. No id gives
// none, just as an unknown id does.
std::optional<Wyrle> mobileLinkWyrle(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId)
{
    if (!wyrleId)
        return std::nullopt;
    const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == *wyrleId; });
    return found == wyrles.cend() ? std::nullopt : std::optional(*found);
}

} // namespace

// Each follow-up re-checks after its wait that the person has not moved on
// (the screen changes or the navigation stamp taken with the link) and else
// ends without a word.

QCoro::Task<void> MobileChatsRootModel::followThreadLink(Thread thread, quint64 navigationGeneration, quint64 signIn,
    AnalyticsEntryPoint entryPoint)
{
    const QPointer<MobileChatsRootModel> self(this);
    std::optional<Wyrle> wyrle = mobileLinkWyrle(m_viewModel->wyrles(), thread.wyrleId);
    // The list is loaded only if the wyrle is missing from it, and once; a second miss ends the
    // link. A task link loads it every time.
    if (!wyrle) {
        co_await guarded(self, m_viewModel->loadWyrles(true));
        wyrle = mobileLinkWyrle(m_viewModel->wyrles(), thread.wyrleId);
        if (!wyrle)
            co_return;
    }
    // Asked before the request, which may itself make the thread current; a thread that was
    // already on show gets no completion and so no report.
    const bool wasShown = isCurrentThread(thread.id);
    // Converted members by assignment: GCC 12 destroys what a designated
    // initializer converts inside a coroutine twice.
    MobileChatsViewModel::NavigationRequest request;
    request.wyrle = *wyrle;
    request.thread = thread;
    request.guard = MobileChatsNavigationGuard{.generation = navigationGeneration, .signIn = signIn};
    request.forceOpen = true;
    if (!wasShown)
        request.completion = [this, entryPoint] {
            m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, entryPoint);
        };
    co_await guarded(self, m_viewModel->handleNavigationRequest(std::move(request)));
}

QCoro::Task<void> MobileChatsRootModel::followTaskLink(QString taskId, QString wyrleId, quint64 navigationGeneration,
    quint64 signIn, AnalyticsEntryPoint entryPoint)
{
    const QPointer<MobileChatsRootModel> self(this);
    co_await guarded(self, m_viewModel->loadWyrles(true));
    const std::optional<Wyrle> wyrle = mobileLinkWyrle(m_viewModel->wyrles(), wyrleId);
    if (!wyrle)
        co_return;
    // Asked before and after the navigation, and both the place and the wyrle have to match. Tasks
    // already on show are true before, and a navigation that did not arrive is false after;
    // neither is reported.
    const auto showsTasks = [this, &wyrleId] {
        return m_viewModel->navigation().place() == MobileWyrlePlace::tasks
            && m_viewModel->selectedWyrleId() == wyrleId;
    };
    const bool wasShown = showsTasks();
    MobileChatsViewModel::NavigationRequest request;
    request.wyrle = *wyrle;
    request.destination = AppState::WyrleNavigationRequest::Tasks{taskId};
    request.guard = MobileChatsNavigationGuard{.generation = navigationGeneration, .signIn = signIn};
    co_await guarded(self, m_viewModel->handleNavigationRequest(std::move(request)));
    if (!wasShown && showsTasks())
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::tasks, entryPoint);
}

QCoro::Task<void> MobileChatsRootModel::followEditAgentLink(QString wyrleId, QString roleId, qint64 screenChanges,
    AnalyticsEntryPoint entryPoint, CancellationToken token)
{
    const QPointer<MobileChatsRootModel> self(this);
    const auto fetch = [this, &roleId, &token] { return m_deps.fetchRole(roleId, token); };
    const Settled<Role> fetched = co_await guarded(self, settled(fetch));
    // Has to come before the value is read below, as a failed fetch has none to read.
    if (fetched.failure || token.isCancelled())
        co_return;
    const Role &role = *fetched.value;
    // The role must belong to the wyrle the link names, and that wyrle must be in the list as
    // loaded now; it is not reloaded for this.
    if (role.wyrleId != wyrleId || !mobileLinkWyrle(m_viewModel->wyrles(), role.wyrleId))
        co_return;
    // Nothing waits between this check and the opening of the sheet, so the screen cannot change
    // in between.
    if (m_screenChanges != screenChanges)
        co_return;
    const MobileChatsEditAgentRequest request{.wyrleId = role.wyrleId, .roleId = role.id, .entryPoint = entryPoint};
    m_sheets->openFromLink(request);
}

QCoro::Task<void> MobileChatsRootModel::followEditProviderKeyLink(QString accountId, AnalyticsEntryPoint entryPoint,
    CancellationToken token)
{
    const QPointer<MobileChatsRootModel> self(this);
    const qint64 screenChanges = m_screenChanges;
    const auto list = [this, &token] { return m_deps.chats.listProviderAccounts(token); };
    const Settled<QList<ProviderAccount>> listed = co_await guarded(self, settled(list));
    if (token.isCancelled() || m_screenChanges != screenChanges)
        co_return;
    // A list that failed to load holds no account either.
    const QList<ProviderAccount> accounts = listed.value.value_or(QList<ProviderAccount>());
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
        [&](const ProviderAccount &account) { return account.id == accountId; });
    // An account that is found opens in its sheet, with no surface view reported here. One that is
    // gone, or a list that failed, leads to the provider keys page instead, which is reported.
    if (found != accounts.cend()) {
        m_sheets->openFromLink(*found);
        co_return;
    }
    m_viewModel->navigation().openPlace(MobileWyrlePlace::providerKeys);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::settingsAiConnections, entryPoint);
}

QCoro::Task<void> MobileChatsRootModel::followNewOmbryThreadLink(std::optional<QString> action,
    AnalyticsEntryPoint entryPoint, qint64 screenChanges)
{
    const QPointer<MobileChatsRootModel> self(this);
    const std::optional<std::pair<Thread, Wyrle>> opened =
        co_await guarded(self, m_deps.appState.openNewOmbryThread(std::move(action), entryPoint));
    // If the person moved on during the wait, the thread is neither shown nor reported.
    if (!opened || m_screenChanges != screenChanges)
        co_return;
    m_viewModel->openThreadInWyrle(opened->first, opened->second);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, entryPoint);
}

QCoro::Task<void> MobileChatsRootModel::followInviteLink()
{
    // The sign-in state is read when this runs, not when the link arrived. Nothing is cleared
    // here, since takeDeepLink leaves invitation links pending.
    co_await guarded(this, m_deps.appState.acceptStagedWyrleInvite(m_deps.isAuthenticated()));
}

} // namespace quorell
