/*
 * Brings wyrles, AI connections and agents into the screen's shared state, with coroutines that
 * wait on the workspace store and the services. The start-up path shows the disk snapshot, then
 * what a bootstrap brought, and asks for a plain list if the screen is still empty. Agents are
 * loaded either in the foreground, where a loading flag may show, or in the background behind a
 * cached list. Both kinds draw numbers from one counter, so an older answer cannot replace a newer
 * request's. Waits go through a guarded pointer to the controller, because it may be destroyed
 * while one is pending.
 */
#include "viewmodels/shell/HomeLoading.h"

#include "base/async/GuardedAwait.h"
#include "viewmodels/shell/WyrleSelection.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/error/Error.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/WorkspaceCollections.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellLog.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// Without noquote, Qt would put quotation marks around the string and escape characters in it.
void logShellLine(const QString &line)
{
    qCInfo(lcShell).noquote() << line;
}

} // namespace

HomeLoading::HomeLoading(HomeController &home)
    : m_home(home)
{
}

// Runs without waiting and fills the screen's list alone; the app state gets its copy later,
// through syncWyrlesFromStore.
void HomeLoading::readSnapshotIntoList()
{
    m_home.dependencies().workspace.restoreDiskSnapshotOnce();
    m_home.state().setWyrles(m_home.dependencies().workspace.wyrles());
}

// An ordinary bootstrap failure does not end the load, but a cancellation is rethrown and skips
// the later steps.
QCoro::Task<void> HomeLoading::loadInitialData(CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    WorkspaceStore &workspace = m_home.dependencies().workspace;
    workspace.restoreDiskSnapshotOnce();
    syncWyrlesFromStore();
    // A first start's setting-up screen waits for a bootstrap of the session
    // before the content is made: the start-up load takes what it brought
    // moments ago rather than the whole workspace again. One that runs is
    // joined, and a retry after the start-up load asks afresh.
    const bool justBootstrapped =
        !m_home.state().didLoadInitialData() && workspace.appliedBootstrapCount() > 0 && !workspace.isRefreshing();
    try {
        if (!justBootstrapped)
            co_await guarded(self, workspace.refreshBootstrap(token));
    } catch (...) {
        // Only the fallback below decides that the list failed.
        if (isCancelled(std::current_exception()))
            throw;
    }
    // Read again even after a failed bootstrap, when the store may still hold the snapshot. With
    // three wyrles from disk and no network, the three stay on screen and the fallback is not
    // asked.
    syncWyrlesFromStore();
    if (m_home.state().wyrles().isEmpty()) {
        co_await guarded(self, loadWyrlesFallback(token));
    }
    // Also reached when the wyrle list could not be loaded, since the fallback swallows errors
    // other than cancellation.
    co_await loadProviderAccounts(token);
}

void HomeLoading::syncWyrlesFromStore()
{
    const QList<Wyrle> wyrles = m_home.dependencies().workspace.wyrles();
    m_home.state().setWyrles(wyrles);
    // An empty store does not say whether there are no wyrles or a load failed, so the flag then
    // keeps its value.
    if (!wyrles.isEmpty())
        m_home.state().setWyrlesLoadFailed(false);
    m_home.dependencies().appState.setWyrles(wyrles);
}

// Unlike loadInitialData, this passes a failed refresh on to the caller. When nothing was applied,
// both copies of the list stay as they were.
QCoro::Task<void> HomeLoading::refreshBootstrapAndSync(CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    const bool applied = co_await guarded(self, m_home.dependencies().workspace.refreshBootstrap(token));
    if (applied)
        syncWyrlesFromStore();
}

// Tries three sources and stops at the first that serves: the store's ready list, a bootstrap,
// then restoreAndRefresh.
QCoro::Task<void> HomeLoading::loadWyrles(CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    WorkspaceStore &workspace = m_home.dependencies().workspace;
    // A ready store with no wyrles does not count as an answer, so the load goes on to ask.
    if (workspace.isWorkspaceReady() && !workspace.wyrles().isEmpty()) {
        syncWyrlesFromStore();
        logShellLine(
            QStringLiteral("✅ Loaded %1 wyrles from workspace bootstrap cache").arg(m_home.state().wyrles().size()));
        co_return;
    }
    bool applied = false;
    try {
        applied = co_await guarded(self, workspace.refreshBootstrap(token));
    } catch (...) {
        // Any other failure leaves applied false, which leads on to restoreAndRefresh below. An
        // applied but empty bootstrap goes the same way.
        if (isCancelled(std::current_exception()))
            throw;
    }
    if (applied && !workspace.wyrles().isEmpty()) {
        syncWyrlesFromStore();
        logShellLine(QStringLiteral("✅ Loaded %1 wyrles from workspace bootstrap").arg(m_home.state().wyrles().size()));
        co_return;
    }
    QList<Wyrle> wyrles;
    try {
        wyrles = co_await guarded(self, workspace.restoreAndRefresh(token));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isCancelled(error))
            throw;
        // The list already on screen stays after this last failure, and the caller sees a normal
        // end.
        logShellLine(QStringLiteral("❌ Failed to load wyrles: ") + errorMessage(error));
        co_return;
    }
    m_home.state().setWyrles(wyrles);
    m_home.dependencies().appState.setWyrles(wyrles);
    logShellLine(QStringLiteral("✅ Loaded %1 wyrles").arg(wyrles.size()));
}

QCoro::Task<void> HomeLoading::loadProviderAccounts(CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    // The number is taken before the wait. If load 1 is still waiting when load 2 starts, the
    // answer to load 1 compares 1 with 2 and is dropped, even if it arrives last.
    const qint64 generation = ++m_providerKeysLoadGeneration;
    QList<ProviderAccount> accounts;
    try {
        accounts = co_await guarded(self, m_home.dependencies().listProviderAccounts(token));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isCancelled(error))
            throw;
        // The accounts shown before stay in place after a failure.
        logShellLine(QStringLiteral("⚠️ Failed to load provider accounts for home CTA: ") + errorMessage(error));
        co_return;
    }
    // A load started meanwhile wins.
    if (generation == m_providerKeysLoadGeneration)
        m_home.state().setProviderAccounts(accounts);
}

// The qualified call reaches the free function; the bare name would find this member, which takes
// one argument.
void HomeLoading::ensureWyrleSelection(const QList<Wyrle> &wyrles)
{
    // The narrow layout keeps its own selection.
    if (m_home.usesDesktopShell())
        quorell::ensureWyrleSelection(m_home.navigator(), wyrles);
}

// Both copies of the list are updated before the settings place opens, so whatever reacts to the
// navigation can already look the wyrle up. An id of "w7" gives the tab id "wyrle-settings-w7".
void HomeLoading::wyrleCreated(const Wyrle &wyrle)
{
    const QList<Wyrle> wyrles = upsertWyrle(wyrle, m_home.state().wyrles());
    m_home.state().setWyrles(wyrles);
    m_home.dependencies().appState.setWyrles(wyrles);
    m_home.navigator().openPlace(WorkspaceTab(QStringLiteral("wyrle-settings-") + wyrle.id,
                                     WorkspaceTabType::wyrleSettings(wyrle.id), QStringLiteral("Wyrle Settings")),
        wyrle.id);
    m_home.dependencies().analytics.logEvent(QStringLiteral("tab_switch"),
        {{QStringLiteral("from_tab"), QStringLiteral("home")}, {QStringLiteral("to_tab"), QStringLiteral("wyrles")}},
        true);
}

QCoro::Task<void> HomeLoading::loadSelectedWyrle(CancellationToken token)
{
    const std::optional<QString> selected = m_home.navigator().selectedWyrleId();
    // A load still running for the earlier selection cannot refill the agents, because loadRoles
    // compares its wyrle with the current selection before it applies an answer.
    if (!selected) {
        m_home.state().setRoles({});
        m_home.state().setIsLoadingRoles(false);
        co_return;
    }
    m_home.dependencies().analytics.logEvent(QStringLiteral("wyrle_view"), {}, true);
    co_await loadRoles(*selected, token);
}

// Checks nothing itself: both callers first compare the request number and the selection. An
// outdated answer passed in here would be shown and stored.
void HomeLoading::applyRoles(const QList<Role> &roles, const QString &wyrleId)
{
    m_home.state().setRoles(roles);
    // The store keeps nothing for a wyrle deleted here and writes its snapshot.
    m_home.dependencies().workspace.storeRoles(roles, wyrleId);
}

// Shows cached agents at once and, if the workspace is ready, leaves the refresh to the
// background. With a cache but no ready workspace, it waits for the service without raising the
// loading flag. The id is taken by value so that it lives across the wait.
QCoro::Task<void> HomeLoading::loadRoles(QString wyrleId, CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    // Two counters part ways when a background refresh starts during this load. Say this load is 4
    // and the refresh takes 5: the answer to 4 is not applied, since 4 is not 5, but the
    // foreground counter is still 4, so this load lowers the flag it raised.
    const qint64 request = ++m_rolesRequest;
    m_foregroundRolesRequest = request;
    HomeState &state = m_home.state();
    WorkspaceStore &workspace = m_home.dependencies().workspace;
    const QList<Role> cached = workspace.contents().rolesByWyrleId().value(wyrleId);
    if (!cached.isEmpty()) {
        state.setRoles(cached);
        if (workspace.isWorkspaceReady()) {
            // Nothing loads with an empty list any more: an earlier load's
            // flag would otherwise outlive it.
            state.setIsLoadingRoles(false);
            refreshRolesInBackground(wyrleId);
            co_return;
        }
    } else {
        // Cleared so that the previous wyrle's agents do not show under the new selection while
        // this load runs.
        state.setRoles({});
        state.setIsLoadingRoles(true);
    }
    QList<Role> roles;
    try {
        roles = co_await guarded(self, m_home.dependencies().loadRoles(wyrleId, token));
    } catch (...) {
        // The controller may be gone by now, so self is tested before any member is touched.
        // Cancellation ends here instead of being rethrown, because the flag may still have to be
        // lowered.
        const bool cancelled = isCancelled(std::current_exception());
        if (!self)
            co_return;
        if (!cancelled)
            logShellLine(QStringLiteral("❌ Failed to load wyrle roles"));
        if (request == m_foregroundRolesRequest)
            m_home.state().setIsLoadingRoles(false);
        co_return;
    }
    // The number alone is not enough: the selection can change before the load for the new wyrle
    // has begun.
    if (request == m_rolesRequest && m_home.navigator().selectedWyrleId() == wyrleId)
        applyRoles(roles, wyrleId);
    // An older selection's answer leaves the newer load's flag alone.
    if (request == m_foregroundRolesRequest)
        m_home.state().setIsLoadingRoles(false);
}

// Works behind a list that is already visible, so it leaves the loading flag alone, and a failure
// keeps that list. The request number comes from the caller, drawn when the refresh was scheduled.
QCoro::Task<void> HomeLoading::runBackgroundRoleRefresh(QString wyrleId, qint64 request, CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    QList<Role> roles;
    try {
        roles = co_await guarded(self, m_home.dependencies().loadRoles(wyrleId, token));
    } catch (...) {
        if (!isCancelled(std::current_exception()))
            logShellLine(QStringLiteral("❌ Background wyrle roles refresh failed"));
        co_return;
    }
    // The answer may have arrived just before a newer refresh cancelled this one, so success does
    // not rule out cancellation.
    if (token.isCancelled())
        co_return;
    if (request != m_rolesRequest || m_home.navigator().selectedWyrleId() != wyrleId)
        co_return;
    applyRoles(roles, wyrleId);
}

// Replaces a refresh still under way. The new number also outdates a foreground load that is
// waiting, whose answer will then not be applied.
void HomeLoading::refreshRolesInBackground(const QString &wyrleId)
{
    m_backgroundRolesRefreshTask.cancel();
    const qint64 request = ++m_rolesRequest;
    m_backgroundRolesRefreshTask = m_home.tasks().startLater([this, wyrleId, request](CancellationToken token) {
        return runBackgroundRoleRefresh(wyrleId, request, token);
    });
}

// Does nothing without a selection. Errors reach the caller, and no member is used after the wait,
// so no guard is needed.
QCoro::Task<void> HomeLoading::loadMemoryPages(CancellationToken token)
{
    if (const std::optional<QString> selected = m_home.navigator().selectedWyrleId())
        co_await m_home.dependencies().loadMemoryPages(*selected, token);
}

QCoro::Task<void> HomeLoading::loadWyrlesFallback(CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    QList<Wyrle> wyrles;
    try {
        wyrles = co_await guarded(self, m_home.dependencies().workspace.refreshWyrles(false, {}, token));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isCancelled(error))
            throw;
        HomeState &state = m_home.state();
        // Without a sign-in token the wyrles are taken off the screen and out of the app state;
        // other failures keep them.
        if (isNoAuthToken(error)) {
            state.setWyrles({});
            m_home.dependencies().appState.setWyrles({});
        }
        // Failure is flagged only when nothing is left to show: with three wyrles still listed the
        // flag is false, and after the clearing above it is true.
        state.setWyrlesLoadFailed(state.wyrles().isEmpty());
        logShellLine(QStringLiteral("❌ Wyrle list fallback failed: ") + errorMessage(error));
        co_return;
    }
    HomeState &state = m_home.state();
    state.setWyrlesLoadFailed(false);
    // An empty answer does not wipe a list that is already there, perhaps filled during the wait.
    // Answer 0 with 3 on screen keeps the 3; answer 2 replaces them. The log line counts the
    // answer, not what is shown.
    if (!(wyrles.isEmpty() && !state.wyrles().isEmpty())) {
        state.setWyrles(wyrles);
        m_home.dependencies().appState.setWyrles(wyrles);
    }
    logShellLine(QStringLiteral("✅ Loaded %1 wyrles via /wyrles fallback").arg(wyrles.size()));
}

} // namespace quorell
