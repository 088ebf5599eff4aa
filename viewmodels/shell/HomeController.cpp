/*
 * Ties the main content together: it owns the HomeState, the ShellNavigator and the export
 * coordinator, and passes its loads, deep links and navigation to three helpers that hold a
 * reference back to it. The constructor connects the signals, so navigation updates the handoff
 * and stops a running export, and a changed wyrle list renews the selection. It then reads the
 * snapshot and begins observing routes. start() runs the initial load and routes a pending deep
 * link only once that load is over.
 */
#include "viewmodels/shell/HomeController.h"

#include "base/async/GuardedAwait.h"
#include "models/workspace/Role.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsSurface.h"
#include "viewmodels/shell/HomeLoading.h"
#include "viewmodels/shell/HomeNavigation.h"
#include "viewmodels/shell/HomeRouting.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

// The dependencies are moved into m_deps first, and the members after it read from there, not from
// the emptied parameter. The navigator's callbacks hold the AppState by reference, so it must
// outlive them. The helpers receive the controller while it is still being built, which is why the
// calls into them wait for the constructor's body.
HomeController::HomeController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_state(new HomeState(this))
    , m_navigator(new ShellNavigator(
          {
              .visits = m_deps.visits,
              .placeStore = m_deps.placeStore,
              .clock = m_deps.clock,
              .appState = m_deps.appState,
              .journeys = m_deps.journeys,
              .currentSignIn = [&appState = m_deps.appState] { return qint64(appState.signInEpoch()); },
              .destinationChanged = [&appState = m_deps.appState] { appState.beginNotificationNavigation(); },
              .discardThreadState = m_deps.discardThreadState,
          },
          this))
    , m_threadExporter(new ThreadMarkdownExportCoordinator(m_deps.threadExport, this))
    , m_loading(std::make_unique<HomeLoading>(*this))
    , m_routing(std::make_unique<HomeRouting>(*this))
    , m_navigation(std::make_unique<HomeNavigation>(*this))
{
    // Taken before connecting, so a first change that leaves the generation alone does not count
    // as a navigation.
    m_seenPlaceGeneration = m_navigator->placeGeneration();
    connect(m_navigator, &ShellNavigator::changed, this, [this] {
        // Either layout lands where the other stood.
        m_handoff.setPlace(m_navigator->carriedPlace());
        // Any navigation stops a running copy and clears its notice.
        if (m_navigator->placeGeneration() != m_seenPlaceGeneration) {
            // A changed() with the generation still at 4 lets the copy go on; one that brings it
            // to 5 is recorded and cancels the copy.
            m_seenPlaceGeneration = m_navigator->placeGeneration();
            m_threadExporter->cancel();
        }
    });
    connect(m_state, &HomeState::changed, this, [this](HomeState::Fields fields) {
        if (!fields.contains(HomeState::Field::wyrles))
            return;
        // Any load that yields wyrles ends the failed state, not only a sync.
        if (!m_state->wyrles().isEmpty())
            m_state->setWyrlesLoadFailed(false);
        // Runs for an empty list too. The failed flag is left as it was in that case, since an
        // empty list does not prove that a load succeeded.
        ensureWyrleSelection(m_state->wyrles());
    });
    // Comes after the connections, so a list filled from the snapshot goes through the handler
    // above.
    m_loading->readSnapshotIntoList();
    m_routing->observe();
}

HomeController::~HomeController() = default;

void HomeController::setUsesDesktopShell(bool uses)
{
    // Setting the same value again must not cancel an editor that is being prepared for the
    // current layout.
    if (uses == m_usesDesktopShell)
        return;
    m_usesDesktopShell = uses;
    // An AI connection editor prepared for one layout is not shown in the other.
    m_routing->cancelEditProviderKeyTask();
}

std::optional<Wyrle> HomeController::selectedWyrle() const
{
    const std::optional<QString> &selected = m_navigator->selectedWyrleId();
    if (!selected)
        return std::nullopt;
    const QList<Wyrle> &wyrles = m_state->wyrles();
    // An id missing from the list gives nullopt, as no selection does, so callers cannot tell the
    // two apart. The result is a copy and does not follow later changes to the list.
    const auto found = std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == *selected; });
    return found == wyrles.cend() ? std::nullopt : std::optional(*found);
}

void HomeController::start()
{
    // A handle that differs from an empty one shows that startup has begun, so a repeated call
    // does not start a second load.
    if (m_startupTask != TaskHandle())
        return;
    // Wyrles already in the list, such as those from the snapshot, can be selected before the load
    // has finished.
    ensureWyrleSelection(m_state->wyrles());
    m_startupTask = m_tasks.startLater([this](CancellationToken token) -> QCoro::Task<void> {
        // The steps after this await use members of the controller, hence the guard on this
        // object.
        co_await guarded(this, loadInitialData(token));
        // Raised before the routing, so code that reads it while the link is routed finds the
        // initial load over. The load hands back no result here, so the flag means finished and
        // not successful.
        m_state->setDidLoadInitialData(true);
        m_routing->routePendingDeepLink();
        m_deps.analytics.trackScreenView(QStringLiteral("HomeView"), QStringLiteral("HomeView"));
    });
}

// --- Loads -------------------------------------------------------------------------

QCoro::Task<void> HomeController::loadInitialData(CancellationToken token)
{
    // This is a plain function, not a coroutine: the helper's task goes straight to the caller and
    // the token is moved into it. The other wrappers that return a helper's task work the same
    // way.
    return m_loading->loadInitialData(std::move(token));
}
void HomeController::syncWyrlesFromStore()
{
    // Returns no task to await, unlike the loads around it.
    m_loading->syncWyrlesFromStore();
}
QCoro::Task<void> HomeController::refreshBootstrapAndSync(CancellationToken token)
{
    return m_loading->refreshBootstrapAndSync(std::move(token));
}
QCoro::Task<void> HomeController::loadWyrles(CancellationToken token)
{
    return m_loading->loadWyrles(std::move(token));
}
QCoro::Task<void> HomeController::loadProviderAccounts(CancellationToken token)
{
    return m_loading->loadProviderAccounts(std::move(token));
}
qint64 HomeController::providerKeysLoadGeneration() const
{
    return m_loading->providerKeysLoadGeneration();
}
void HomeController::ensureWyrleSelection(const QList<Wyrle> &wyrles)
{
    m_loading->ensureWyrleSelection(wyrles);
}
void HomeController::wyrleCreated(const Wyrle &wyrle)
{
    m_loading->wyrleCreated(wyrle);
}

void HomeController::noteCreateWyrleSheetShown()
{
    // The entry point is read from the state, so it has to be stored there before the sheet
    // reports that it is shown.
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::createWyrle, m_state->createWyrleEntryPoint());
}

void HomeController::finishAddProviderKey(bool added)
{
    // The request is cleared whether or not a key was added; the accounts are loaded again only if
    // one was.
    m_state->setAddProviderKeyRequest(std::nullopt);
    if (added)
        m_tasks.startLater([this](CancellationToken token) { return loadProviderAccounts(token); });
}

void HomeController::finishEditProviderKey()
{
    m_state->setEditProviderKeyAccount(std::nullopt);
    // Unlike finishAddProviderKey, this is not told whether anything was saved, so it reloads the
    // accounts in either case.
    m_tasks.startLater([this](CancellationToken token) { return loadProviderAccounts(token); });
}

QCoro::Task<void> HomeController::loadSelectedWyrle(CancellationToken token)
{
    return m_loading->loadSelectedWyrle(std::move(token));
}
QCoro::Task<void> HomeController::loadRoles(QString wyrleId, CancellationToken token)
{
    // The id is taken by value and moved on because a task can outlive the caller's string, and a
    // reference held across a suspension could dangle.
    return m_loading->loadRoles(std::move(wyrleId), std::move(token));
}
QCoro::Task<void> HomeController::runBackgroundRoleRefresh(QString wyrleId, qint64 request, CancellationToken token)
{
    return m_loading->runBackgroundRoleRefresh(std::move(wyrleId), request, std::move(token));
}
void HomeController::refreshRolesInBackground(const QString &wyrleId)
{
    m_loading->refreshRolesInBackground(wyrleId);
}
qint64 HomeController::rolesRequest() const
{
    return m_loading->rolesRequest();
}
QCoro::Task<void> HomeController::loadMemoryPages(CancellationToken token)
{
    return m_loading->loadMemoryPages(std::move(token));
}
QCoro::Task<void> HomeController::loadWyrlesFallback(CancellationToken token)
{
    return m_loading->loadWyrlesFallback(std::move(token));
}

// --- Routing ------------------------------------------------------------------------

bool HomeController::routeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint)
{
    return m_routing->routeDeepLink(target, entryPoint);
}
void HomeController::openRequestedWyrle(const AppState::WyrleNavigationRequest &request)
{
    m_routing->openRequestedWyrle(request);
}
const TaskHandle &HomeController::assetDeepLinkTask() const
{
    // Returned by reference; a caller that needs the handle beyond the controller's life has to
    // copy it.
    return m_routing->assetDeepLinkTask();
}
const TaskHandle &HomeController::agentDeepLinkTask() const
{
    return m_routing->agentDeepLinkTask();
}
const TaskHandle &HomeController::editProviderKeyTask() const
{
    return m_routing->editProviderKeyTask();
}

// --- Navigation ---------------------------------------------------------------------

void HomeController::openThread(const Thread &thread, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_navigation->openThread(thread, entryPoint);
}
void HomeController::openType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_navigation->openType(type, entryPoint);
}
void HomeController::showSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_navigation->showSettings(std::move(pane), entryPoint);
}
void HomeController::startNewThread(std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_navigation->startNewThread(entryPoint);
}
void HomeController::requestCreateWyrle(AnalyticsEntryPoint entryPoint)
{
    m_navigation->requestCreateWyrle(entryPoint);
}
QList<Wyrle> HomeController::displayedWyrles() const
{
    return m_navigation->displayedWyrles();
}
void HomeController::moveWyrle(const QString &wyrleId, qsizetype index)
{
    // The index is a qsizetype here, while the desktop layout's callable passes an int, which
    // converts without loss.
    m_navigation->moveWyrle(wyrleId, index);
}
void HomeController::moveSelectedWyrle(int offset)
{
    m_navigation->moveSelectedWyrle(offset);
}
QCoro::Task<void> HomeController::editProviderAccount(QString accountId, std::optional<AnalyticsEntryPoint> entryPoint,
    qint64 placeGeneration, CancellationToken token)
{
    // The place generation changes with navigation, so a value taken before a slow load can show
    // afterwards whether the user has moved elsewhere.
    return m_navigation->editProviderAccount(std::move(accountId), entryPoint, placeGeneration, std::move(token));
}
QCoro::Task<void> HomeController::editAgent(QString wyrleId, QString roleId, qint64 placeGeneration,
    std::optional<AnalyticsEntryPoint> entryPoint, CancellationToken token)
{
    // The generation stands before the entry point here, the reverse of the order in
    // editProviderAccount.
    return m_navigation->editAgent(std::move(wyrleId), std::move(roleId), placeGeneration, entryPoint,
        std::move(token));
}
QCoro::Task<void> HomeController::moveOmbry(QString accountId, CancellationToken token)
{
    return m_navigation->moveOmbry(std::move(accountId), std::move(token));
}
QCoro::Task<void> HomeController::openNewOmbryThread(std::optional<QString> action, AnalyticsEntryPoint linkEntryPoint,
    qint64 placeGeneration, std::optional<AnalyticsEntryPoint> entryPoint)
{
    // No cancellation token is passed, unlike in openAsset, so the place generation is the only
    // sign of a later navigation that the arguments carry. The link's own entry point travels
    // separately from the optional one.
    return m_navigation->openNewOmbryThread(std::move(action), linkEntryPoint, placeGeneration, entryPoint);
}
QCoro::Task<void> HomeController::openAsset(QString assetId, std::optional<AnalyticsEntryPoint> entryPoint,
    CancellationToken token)
{
    return m_navigation->openAsset(std::move(assetId), entryPoint, std::move(token));
}
QCoro::Task<bool> HomeController::acceptStagedInvite()
{
    // The sign-in state is read when this method is called, not when the task is awaited, because
    // the argument is evaluated before the task is returned.
    return m_deps.appState.acceptStagedWyrleInvite(m_deps.isAuthenticated());
}
void HomeController::navigateReportingSurface(std::optional<AnalyticsEntryPoint> entryPoint,
    const std::function<void()> &navigate)
{
    // The caller supplies the navigation as a callable, so the helper decides when it runs in
    // relation to the reporting.
    m_navigation->navigateReportingSurface(entryPoint, navigate);
}

} // namespace quorell
