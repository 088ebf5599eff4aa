/*
 * Runs the loads of the tab's content and ties them to the time the tab is on screen. shown()
 * starts all of them, hidden() cancels them, and in between a change of the selected wyrle or of
 * the person's id restarts just the loads that depend on it. Each load keeps its own handle, so a
 * restart cancels the previous run first. The initial load also follows a pending deep link once
 * the chats have launched, and the roles loads number their requests so that a late answer cannot
 * replace a newer one.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/account/BackendUser.h"
#include "services/place/PlaceStore.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

void MobileChatsRootModel::connectLoading()
{
    // Taken before subscribing, so the first change is compared with the conversation already open
    // and not with an empty key.
    m_seenConversationKey = openConversationKey();
    connect(m_viewModel, &MobileChatsViewModel::changed, this, [this](MobileChatsViewModel::Field field) {
        using F = MobileChatsViewModel::Field;
        switch (field) {
        case F::wyrleNavigationGeneration:
            m_assetNavigation->clear();
            break;
        case F::selectedWyrleId:
            // While hidden nothing is restarted: shown() loads for whatever wyrle is selected by
            // then.
            if (m_isShown)
                restartWyrleLoads();
            break;
        case F::selectedThread:
        case F::draftWyrle:
            // An asset opened over one conversation does not stay over the next.
            if (std::optional<QString> key = openConversationKey(); key != m_seenConversationKey) {
                // Going from draft "draft:w1" to thread "t1" changes the key and clears the asset.
                // If a second field is signalled for the same switch, the key already matches and
                // nothing more happens.
                m_seenConversationKey = std::move(key);
                m_assetNavigation->clear();
            }
            break;
        default:
            break;
        }
    });
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        // Compared with the user the last read was started for, so a repeated signal with the same
        // id does not read the place again.
        if (field == BackendUser::Field::id && m_isShown && m_deps.backendUser.id() != m_accountLoadUser)
            restartAccountLoad();
    });
    connectNotifications();
}

void MobileChatsRootModel::setTabBarSelections(int selections)
{
    if (selections == m_tabBarSelections)
        return;
    m_tabBarSelections = selections;
    reportVisibleScreen(AnalyticsEntryPoint::tabBar);
}

void MobileChatsRootModel::shown()
{
    m_isShown = true;
    m_viewModel->resumeThreadSearchIfIdle();
    // Once per appearance, as every load here; hidden() ends them. The chats
    // view model runs one launch at a time: one cancelled a moment ago ends first.
    const TaskHandle previous = m_initialLoad;
    // previous is a copy, so the new task can still wait for the old launch after m_initialLoad
    // has been overwritten.
    previous.cancel();
    m_initialLoad = m_tasks.startLater([this, previous](CancellationToken token) -> QCoro::Task<void> {
        co_await guarded(this, previous.finished());
        co_await guarded(this, loadInitial(std::move(token)));
    });
    restartAccountLoad();
    restartWyrleLoads();
}

void MobileChatsRootModel::hidden()
{
    // Cleared before cancelling, so a selection or user change from here on starts no load.
    m_isShown = false;
    cancelLoads();
    m_viewModel->threadSearch().cancel();
}

void MobileChatsRootModel::cancelLoads()
{
    // The handles are kept after cancelling: shown() still waits on the old m_initialLoad.
    for (const TaskHandle *load : {&m_initialLoad, &m_accountLoad, &m_rolesLoad, &m_archivedLoad, &m_memoryLoad})
        load->cancel();
}

void MobileChatsRootModel::restartAccountLoad()
{
    m_accountLoad.cancel();
    m_accountLoadUser = m_deps.backendUser.id();
    m_accountLoad = m_tasks.startLater(
        [this](CancellationToken) -> QCoro::Task<void> { co_await guarded(this, m_deps.placeStore.refresh()); });
}

void MobileChatsRootModel::restartWyrleLoads()
{
    for (const TaskHandle *load : {&m_rolesLoad, &m_archivedLoad, &m_memoryLoad})
        load->cancel();
    m_rolesLoad = m_tasks.startLater([this](CancellationToken token) { return loadWyrleRoles(std::move(token)); });
    m_archivedLoad = m_tasks.startLater(
        [this](CancellationToken token) { return m_viewModel->loadArchivedThreads(std::move(token)); });
    m_memoryLoad = m_tasks.startLater([this](CancellationToken token) -> QCoro::Task<void> {
        // Read when the task runs, not when it is queued; without a selected wyrle there is
        // nothing to load.
        if (const std::optional<QString> wyrleId = m_viewModel->selectedWyrleId())
            co_await guarded(this, m_deps.loadMemoryPages(*wyrleId, std::move(token)));
    });
}

QCoro::Task<void> MobileChatsRootModel::loadInitial(CancellationToken token)
{
    const QPointer<MobileChatsRootModel> self(this);
    co_await guarded(self, m_viewModel->launch(token));
    // Hidden before it ended: the next appearance loads, and follows the link, again.
    if (token.isCancelled())
        co_return;
    m_notifier.assign(m_didLoadInitialState, true, Field::didLoadInitialState);
    const std::optional<DeepLinkTarget> pending = m_deps.appState.pendingDeepLink();
    // One that was acted on and stayed pending is not followed at every appearance.
    if (pending && pending != m_followedDeepLink)
        followLink(*pending);
}

QCoro::Task<void> MobileChatsRootModel::loadWyrleRoles(CancellationToken token)
{
    const QPointer<MobileChatsRootModel> self(this);
    // Numbered even when no wyrle is selected, so an answer still under way for the earlier wyrle
    // is dropped. With requests 4 and 5 started, the answer to 4 finds 5 here and is ignored.
    const qint64 request = ++m_wyrleRolesRequest;
    const std::optional<QString> wyrleId = m_viewModel->selectedWyrleId();
    if (!wyrleId) {
        m_notifier.assign(m_wyrleRoles, QList<Role>(), Field::wyrleRoles);
        co_return;
    }
    // An unknown wyrle gives an empty list, the same as a cached empty one: both show as loading.
    const QList<Role> cached = m_deps.store.contents().rolesByWyrleId().value(*wyrleId);
    m_notifier.assign(m_wyrleRoles, cached, Field::wyrleRoles);
    m_notifier.assign(m_isLoadingWyrleRoles, cached.isEmpty(), Field::isLoadingWyrleRoles);

    // Named first: GCC 12 destroys a lambda made inside the co_await twice.
    const auto load = [this, &wyrleId, &token] { return m_deps.loadRoles(*wyrleId, token); };
    const Settled<QList<Role>> loaded = co_await guarded(self, settled(load));
    // The cached roles stay on a failure; a cancellation is not printed, as it is no error.
    if (loaded.failure) {
        if (!isCancelled(loaded.failure))
            m_deps.printLine(QStringLiteral("❌ Failed to load the wyrle's agents for its Overview"));
    } else if (!token.isCancelled() && request == m_wyrleRolesRequest && m_viewModel->selectedWyrleId() == wyrleId) {
        m_notifier.assign(m_wyrleRoles, *loaded.value, Field::wyrleRoles);
    }
    // A dropped answer ends the loading too; only a cancelled load leaves the
    // flag to the load that replaced it.
    if (!token.isCancelled())
        m_notifier.assign(m_isLoadingWyrleRoles, false, Field::isLoadingWyrleRoles);
}

QCoro::Task<void> MobileChatsRootModel::reloadWyrleRoles(CancellationToken token)
{
    const QPointer<MobileChatsRootModel> self(this);
    const std::optional<QString> wyrleId = m_viewModel->selectedWyrleId();
    if (!wyrleId)
        co_return;
    // Takes a number from the same counter as loadWyrleRoles(), so whichever started last wins.
    // Unlike that method it shows no cached list and leaves the loading flag alone; a failure
    // keeps the roles now shown.
    const qint64 request = ++m_wyrleRolesRequest;
    const auto load = [this, &wyrleId, &token] { return m_deps.loadRoles(*wyrleId, token); };
    const Settled<QList<Role>> loaded = co_await guarded(self, settled(load));
    if (loaded.value && request == m_wyrleRolesRequest && m_viewModel->selectedWyrleId() == wyrleId)
        m_notifier.assign(m_wyrleRoles, *loaded.value, Field::wyrleRoles);
}

void MobileChatsRootModel::setSceneActive(bool active)
{
    // exchange() returns the old value. The flag starts as true, so a first call with true does
    // nothing.
    if (std::exchange(m_sceneActive, active) == active)
        return;
    if (active)
        m_viewModel->sceneDidBecomeActive();
    else
        m_viewModel->sceneDidBecomeInactive();
}

} // namespace quorell
