/*
 * Derives what the desktop layout shows from the HomeState, the saved order and the navigator, and
 * reacts to navigation while the layout is shown. layoutShown restores the carried place, takes
 * the baselines to compare with and then arms the reactions. From there a navigator change passes
 * through navigatorChanged, which hands the place to the other layout, drops the inspected turn
 * and restarts the wyrle's loads where the comparison calls for it. layoutHidden cancels those
 * loads and disarms the reactions. The operations write to the HomeState or call the supplied
 * callables.
 */
#include "viewmodels/shell/DesktopLayoutModel.h"

#include "models/timeline/WorkTraceTarget.h"
#include "services/analytics/AnalyticsService.h"
#include "services/place/PlaceStore.h"
#include "services/place/WyrleOrder.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/LayoutHandoff.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellThreadAction.h"
#include "viewmodels/shell/WyrleSelection.h"

#include <algorithm>
#include <utility>

namespace quorell {

DesktopLayoutModel::DesktopLayoutModel(HomeState &state, ShellNavigator &navigator, LayoutHandoff &handoff,
    Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_navigator(navigator)
    , m_handoff(handoff)
    , m_deps(std::move(dependencies))
{
    connect(&m_state, &HomeState::changed, this, &DesktopLayoutModel::changed);
    connect(&m_deps.placeStore, &PlaceStore::changed, this, &DesktopLayoutModel::changed);
    // The reactions run before changed() goes out, so a view reading on that signal finds the old
    // place's inspected turn already dropped.
    connect(&m_navigator, &ShellNavigator::changed, this, [this] {
        navigatorChanged();
        Q_EMIT changed();
    });
}

DesktopLayoutModel::~DesktopLayoutModel() = default;

// --- Lifecycle ---------------------------------------------------------------------

void DesktopLayoutModel::layoutShown()
{
    // Held off during the restore: the navigator's changes would otherwise be compared with the
    // baselines of an earlier showing, and could drop the inspected turn and start the wyrle tasks
    // a second time.
    m_shown = false;
    restoreCarriedPlace();
    // The baselines are taken after the restore, so the restored place does not itself count as a
    // move.
    m_seenCarriedPlace = m_navigator.carriedPlace();
    const std::optional<WorkspaceTab> place = m_navigator.currentPlace();
    m_seenPlaceId = place ? std::optional(place->id()) : std::nullopt;
    m_seenWyrleId = m_navigator.selectedWyrleId();
    m_shown = true;
    restartPlaceRefresh();
    restartWyrleTasks();
}

void DesktopLayoutModel::layoutHidden()
{
    m_shown = false;
    // The keyed tasks stop here. Loads started by onRetryWyrles and onProviderKeyConnected leave
    // no handle behind and are not cancelled.
    for (const TaskHandle &task : {m_placeRefresh, m_rolesTask, m_memoryPagesTask})
        task.cancel();
}

void DesktopLayoutModel::setCurrentUserId(const std::optional<QString> &userId)
{
    if (userId == m_currentUserId)
        return;
    // Kept even while hidden; layoutShown then starts the refresh.
    m_currentUserId = userId;
    if (m_shown)
        restartPlaceRefresh();
}

void DesktopLayoutModel::setScenePhase(ScenePhase phase)
{
    // The phase is recorded while hidden too, so the next change is compared with the real
    // previous phase. Leaving active sets the inactive mark, entering active notes the return, and
    // a step between two other phases does neither.
    const ScenePhase old = std::exchange(m_scenePhase, phase);
    if (!m_shown || old == phase)
        return;
    if (phase == ScenePhase::active)
        m_navigator.noteBecameActive();
    else if (old == ScenePhase::active)
        m_navigator.setWasInactive(true);
}

void DesktopLayoutModel::navigatorChanged()
{
    if (!m_shown)
        return;
    // The narrow layout finds the user's place here if the window switches layouts.
    if (std::optional<CarriedPlace> carried = m_navigator.carriedPlace(); carried != m_seenCarriedPlace) {
        // The copy comes first because the next line moves the value away.
        m_seenCarriedPlace = carried;
        m_handoff.setPlace(std::move(carried));
    }
    // Another place or wyrle drops the inspected turn; an open inspector stays open.
    const std::optional<WorkspaceTab> place = m_navigator.currentPlace();
    std::optional<QString> placeId = place ? std::optional(place->id()) : std::nullopt;
    const bool placeMoved = placeId != m_seenPlaceId;
    const bool wyrleMoved = m_navigator.selectedWyrleId() != m_seenWyrleId;
    // The baselines advance before the state is touched, so a navigator change raised from inside
    // setInspectedTrace is not taken for the same move again.
    m_seenPlaceId = std::move(placeId);
    m_seenWyrleId = m_navigator.selectedWyrleId();
    // Going from one place to another within a wyrle drops the turn but leaves the roles and
    // memory pages alone. Changing the wyrle with no place open before or after leaves placeMoved
    // false, yet wyrleMoved still drops the turn and restarts the loads.
    if (placeMoved || wyrleMoved)
        m_state.setInspectedTrace(std::nullopt);
    if (wyrleMoved)
        restartWyrleTasks();
}

void DesktopLayoutModel::restartPlaceRefresh()
{
    m_placeRefresh.cancel();
    m_placeRefresh =
        m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> { co_await m_deps.placeStore.refresh(); });
}

void DesktopLayoutModel::restartWyrleTasks()
{
    m_rolesTask.cancel();
    m_memoryPagesTask.cancel();
    // Captured by value, so the roles task works for the wyrle selected at the restart, even if
    // the selection moves before the task begins.
    const std::optional<QString> wyrleId = m_navigator.selectedWyrleId();
    m_rolesTask = m_tasks.startLater([this, wyrleId](CancellationToken token) -> QCoro::Task<void> {
        // Without a wyrle no role load follows to replace the old list or lower the loading flag,
        // so both are reset here.
        if (!wyrleId) {
            m_state.setRoles({});
            m_state.setIsLoadingRoles(false);
            co_return;
        }
        // Showing the layout logs a view as well as changing the wyrle does, since both restart
        // this task.
        m_deps.analytics.logEvent(QStringLiteral("wyrle_view"), {}, true);
        co_await m_deps.loadRoles(*wyrleId, token);
    });
    // Memory pages load even with no wyrle selected; the callable is given no id.
    m_memoryPagesTask = m_tasks.startLater([this](CancellationToken token) { return m_deps.loadMemoryPages(token); });
}

// --- Derived values --------------------------------------------------------------------

QList<Wyrle> DesktopLayoutModel::displayedWyrles() const
{
    return sortWyrlesByOrder(m_state.wyrles(), m_deps.placeStore.wyrleOrder());
}

std::optional<Wyrle> DesktopLayoutModel::selectedWyrle() const
{
    const std::optional<QString> &id = m_navigator.selectedWyrleId();
    if (!id)
        return std::nullopt;
    const QList<Wyrle> &wyrles = m_state.wyrles();
    // A selected id that the list does not hold gives nullopt, the same answer as no selection.
    const auto found = std::ranges::find_if(wyrles, [&](const Wyrle &wyrle) { return wyrle.id == *id; });
    return found != wyrles.cend() ? std::optional(*found) : std::nullopt;
}

// Two absent ids count as equal, as optionals compare.
bool DesktopLayoutModel::isLoadingWyrleThreads() const
{
    // With B selected, A loaded and nothing failed, the threads are still loading; once either id
    // becomes B they are not.
    const std::optional<QString> &selected = m_navigator.selectedWyrleId();
    return m_state.loadedThreadsWyrleId() != selected && m_state.failedThreadsWyrleId() != selected;
}

bool DesktopLayoutModel::wyrleThreadsLoadFailed() const
{
    return m_state.failedThreadsWyrleId() == m_navigator.selectedWyrleId();
}

std::optional<QString> DesktopLayoutModel::pendingAssetToOpen() const
{
    const std::optional<QString> &selected = m_navigator.selectedWyrleId();
    if (!selected)
        return std::nullopt;
    // Requests are kept per wyrle, so one made for another wyrle stays out of sight until that
    // wyrle is selected.
    const auto found = m_state.pendingAssetOpenByWyrle().constFind(*selected);
    return found != m_state.pendingAssetOpenByWyrle().cend() ? std::optional(*found) : std::nullopt;
}

std::optional<AnalyticsEntryPoint> DesktopLayoutModel::pendingAssetEntryPoint() const
{
    const std::optional<QString> &selected = m_navigator.selectedWyrleId();
    if (!selected)
        return std::nullopt;
    const auto found = m_state.pendingAssetEntryByWyrle().constFind(*selected);
    return found != m_state.pendingAssetEntryByWyrle().cend() ? std::optional(*found) : std::nullopt;
}

QString DesktopLayoutModel::detailsHelpText() const
{
    // The text names what the next toggle will do, not the present state.
    return (m_state.showInspector() ? desktoplayout::hideDetails : desktoplayout::showDetails).toString();
}

// --- Operations ------------------------------------------------------------------------

void DesktopLayoutModel::restoreCarriedPlace()
{
    const auto holds = [this](const QString &wyrleId) {
        return std::ranges::any_of(m_state.wyrles(), [&](const Wyrle &wyrle) { return wyrle.id == wyrleId; });
    };
    // A carried wyrle may not have reached the list yet, so a miss triggers one sync from the
    // store and a second look. If it is still missing, the carried place is not adopted.
    if (const std::optional<CarriedPlace> carried = m_handoff.place()) {
        if (!holds(carried->wyrleId))
            m_deps.syncWyrlesFromStore();
        if (holds(carried->wyrleId))
            m_navigator.adoptCarriedPlace(*carried);
    }
    // The selection is settled after any adoption, and the handoff is written last, so it names
    // where the navigator really ended up even when the carried place was not adopted.
    ensureWyrleSelection(m_navigator, m_state.wyrles());
    m_handoff.setPlace(m_navigator.carriedPlace());
}

void DesktopLayoutModel::inspectTrace(const WorkTraceTarget &target)
{
    // The turn is set before the inspector is shown, so the inspector does not open on the
    // previous turn.
    m_state.setInspectedTrace(target);
    m_state.setShowInspector(true);
}

void DesktopLayoutModel::toggleDetails()
{
    m_state.setShowInspector(!m_state.showInspector());
}

void DesktopLayoutModel::dismissThreadActionFailure()
{
    m_state.setThreadActionFailureTitle(std::nullopt);
}

void DesktopLayoutModel::onPendingAssetToOpenConsumed()
{
    // The request is removed for the wyrle selected now; with none selected nothing is removed.
    if (const std::optional<QString> &selected = m_navigator.selectedWyrleId())
        m_state.removePendingAsset(*selected);
}

void DesktopLayoutModel::startNewThreadFromToolbar()
{
    m_deps.startNewThread(AnalyticsEntryPoint::toolbar);
}

void DesktopLayoutModel::onCreateWyrle(AnalyticsEntryPoint entryPoint)
{
    m_deps.requestCreateWyrle(entryPoint);
}

void DesktopLayoutModel::onOpenSettings(AnalyticsEntryPoint entryPoint)
{
    m_deps.showSettings(std::nullopt, entryPoint);
}

void DesktopLayoutModel::onMoveWyrle(const QString &wyrleId, int index)
{
    m_deps.moveWyrle(wyrleId, index);
}

void DesktopLayoutModel::onOpenType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_deps.openType(type, entryPoint);
}

void DesktopLayoutModel::onThreadAction(const ShellThreadAction &action)
{
    m_state.setSidebarThreadAction(action);
}

void DesktopLayoutModel::onRetryWyrles()
{
    m_tasks.startLater([this](CancellationToken) { return m_deps.loadInitialData(); });
}

void DesktopLayoutModel::onProviderKeyConnected()
{
    m_tasks.startLater([this](CancellationToken) { return m_deps.loadProviderAccounts(); });
}

} // namespace quorell
