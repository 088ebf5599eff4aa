/*
 * Follows the app state's pending deep link and its wyrle requests in the chats tab. A changed
 * link passes followPendingDeepLink, which drops repeats and holds back early ones, then
 * followLink, then takeDeepLink, which acts by the link's kind. Kinds that have to load something
 * go on as tasks and carry stamps of the navigation, so that they can tell later whether the
 * person moved on. Wyrle requests skip these steps and go to the chats view model as a navigation
 * request.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "services/analytics/AnalyticsService.h"
#include "services/appstate/FlowValues.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QUuid>

#include <utility>

namespace quorell {

void MobileChatsRootModel::connectDeepLinks()
{
    // The link standing now is the initial load's to follow.
    m_seenPendingDeepLink = m_deps.appState.pendingDeepLink();
    connect(&m_deps.appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::pendingDeepLink)
            followPendingDeepLink();
    });
    connect(&m_deps.appState, &AppState::openWyrleRequested, this,
        [this](const AppState::WyrleNavigationRequest &request) { followWyrleRequest(request); });
    connect(m_assetNavigation, &MobileAssetNavigationModel::changed, this,
        [this](MobileAssetNavigationModel::Field field) {
            if (field != MobileAssetNavigationModel::Field::target)
                return;
            const std::optional<Asset> &target = m_assetNavigation->target();
            std::optional<QString> assetId = target ? std::optional(target->id) : std::nullopt;
            // The target can change without a change of asset, so ids are compared. Targets a, a,
            // none, a give two reports: the second a is dropped, and the none in between makes the
            // last one count again.
            if (assetId == m_reportedAssetId)
                return;
            m_reportedAssetId = std::move(assetId);
            if (m_reportedAssetId)
                m_deps.analytics.trackSurfaceView(AnalyticsSurface::assets, m_assetLinkEntryPoint);
        });
}

void MobileChatsRootModel::followPendingDeepLink()
{
    const std::optional<DeepLinkTarget> pending = m_deps.appState.pendingDeepLink();
    // A write of the link that stands already is no new link.
    if (pending == m_seenPendingDeepLink)
        return;
    // Noted even when the link has to wait for the first load. Once the pending link is cleared
    // this holds none, so the same link sent again later counts as new.
    m_seenPendingDeepLink = pending;
    // Before the first load ends the link waits for it.
    if (!pending || !m_didLoadInitialState)
        return;
    // Has to come before followLink: a settings or provider keys link requests a switcher
    // follow-up of its own, which would be dropped if the order were reversed.
    m_switcher->dropSwitcherFollowUp();
    followLink(*pending);
}

void MobileChatsRootModel::followLink(const DeepLinkTarget &target)
{
    AppState &appState = m_deps.appState;
    m_followedDeepLink = target;
    // Another link that came in while this one was taken stays pending.
    if (takeDeepLink(target, appState.pendingDeepLinkEntryPoint()) && appState.pendingDeepLink() == target)
        appState.setPendingDeepLink(std::nullopt);
}

// True means the link was acted on or its work was started, not that it succeeded: a thread link
// counts as taken even if its wyrle is not found later. False leaves the link pending in
// followLink.
bool MobileChatsRootModel::takeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint)
{
    // Any link ends the edit follow-ups still waiting, taken or not.
    for (TaskHandle *kept : {&m_editAgentTask, &m_editProviderKeyTask}) {
        // Just the two edit kinds keep a handle to cancel. The thread, task and new thread
        // follow-ups run on and rely on the stamps they were given.
        kept->cancel();
        *kept = {};
    }

    using T = DeepLinkTarget;
    const T::Case &value = target.value;
    if (const auto *link = std::get_if<T::AddProviderKey>(&value)) {
        m_viewModel->navigation().dismissSheet();
        m_sheets->openFromLink(AddProviderKeyRequest{QUuid::createUuid(), link->provider});
    } else if (const auto *link = std::get_if<T::EditProviderKey>(&value)) {
        m_editProviderKeyTask =
            m_tasks.startLater([this, accountId = link->accountId, entryPoint](CancellationToken token) {
                return followEditProviderKeyLink(accountId, entryPoint, std::move(token));
            });
    } else if (const auto *link = std::get_if<T::EditAgent>(&value)) {
        // Read here and not inside the task, so a move made before the task gets to run counts as
        // moving on too.
        const qint64 changes = m_screenChanges;
        m_editAgentTask = m_tasks.startLater(
            [this, wyrleId = link->wyrleId, roleId = link->roleId, changes, entryPoint](CancellationToken token) {
                return followEditAgentLink(wyrleId, roleId, changes, entryPoint, std::move(token));
            });
    } else if (const auto *link = std::get_if<T::Thread>(&value)) {
        // Both stamps belong to the moment of the link. They travel to the navigation request as
        // its guard, which ties it to this navigation and this sign-in.
        const quint64 generation = m_viewModel->navigation().wyrleNavigationGeneration();
        const quint64 signIn = m_deps.chats.currentSignIn();
        m_tasks.startLater([this, thread = link->thread, generation, signIn, entryPoint](CancellationToken) {
            return followThreadLink(thread, generation, signIn, entryPoint);
        });
    } else if (const auto *link = std::get_if<T::Task>(&value)) {
        const quint64 generation = m_viewModel->navigation().wyrleNavigationGeneration();
        const quint64 signIn = m_deps.chats.currentSignIn();
        m_tasks.startLater(
            [this, taskId = link->taskId, wyrleId = link->wyrleId, generation, signIn, entryPoint](CancellationToken) {
                return followTaskLink(taskId, wyrleId, generation, signIn, entryPoint);
            });
    } else if (const auto *link = std::get_if<T::OmbryNewThread>(&value)) {
        const qint64 changes = m_screenChanges;
        m_tasks.startLater([this, action = link->action, entryPoint, changes](CancellationToken) {
            return followNewOmbryThreadLink(action, entryPoint, changes);
        });
    } else if (const auto *link = std::get_if<T::Asset>(&value)) {
        // Set before the asset is opened, because the handler in connectDeepLinks reads it when
        // the target changes and would otherwise report the entry point of an earlier link.
        m_notifier.assign(m_assetLinkEntryPoint, entryPoint, Field::assetLinkEntryPoint);
        m_assetNavigation->open(link->assetId);
    } else if (std::holds_alternative<T::ConnectedApps>(value)) {
        // With no wyrle selected there is nothing to show the page for, so the link is not taken
        // and stays pending.
        if (!m_viewModel->selectedWyrleId())
            return false;
        m_viewModel->navigation().openPlace(MobileWyrlePlace::connectedApps);
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::connections, entryPoint);
    } else if (std::holds_alternative<T::Settings>(value)) {
        m_switcher->requestSwitcherFollowUp({MobileChatsSwitcherFollowUp::Settings{}});
    } else if (std::holds_alternative<T::ProviderKeys>(value)) {
        m_switcher->requestSwitcherFollowUp({MobileChatsSwitcherFollowUp::ProviderKeys{entryPoint}});
    } else if (std::holds_alternative<T::AcceptWyrleInvite>(value)) {
        // A failed acceptance puts its link back while it still runs: that is
        // a retry for the next new link or change of readiness, not one to
        // send again now. The invitation handling keeps the link.
        if (!m_deps.appState.flows().isAcceptingWyrleInvite())
            m_tasks.startLater([this](CancellationToken) { return followInviteLink(); });
        return false;
    } else {
        // Threads by id arrive as threads once loaded; the others are the shell's.
        return false;
    }
    return true;
}

void MobileChatsRootModel::followWyrleRequest(const AppState::WyrleNavigationRequest &request)
{
    m_switcher->dropSwitcherFollowUp();
    // Asked before the navigation starts, since afterwards the thread may be current because of
    // this very request. A thread that was already open is not reported again, nor is a request
    // without an entry point.
    const bool wasCurrent = request.thread && isCurrentThread(request.thread->id);
    m_tasks.startLater([this, request, wasCurrent](CancellationToken token) {
        MobileChatsViewModel::NavigationRequest navigation{
            .wyrle = request.wyrle,
            .thread = request.thread,
            .destination = request.destination,
        };
        if (request.entryPoint && !wasCurrent) {
            navigation.completion = [this, entryPoint = *request.entryPoint] {
                m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, entryPoint);
            };
        }
        return m_viewModel->handleNavigationRequest(std::move(navigation), std::move(token));
    });
}

} // namespace quorell
