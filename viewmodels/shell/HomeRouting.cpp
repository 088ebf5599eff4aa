/*
 * Turns app state signals, bus notifications and deep links into calls on the home controller, its
 * state and its navigator. A link travels from the app state through routePendingDeepLink to
 * routeDeepLink, whose result decides whether the app state lets go of it. Work that has to wait
 * is started as tasks on the controller, and three of the link tasks are kept in handles so that
 * the next link can cancel them. Deletions first pass an account check, then change the navigator
 * before the shown list.
 */
#include "viewmodels/shell/HomeRouting.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/WorkspaceTab.h"
#include "models/workspace/Wyrle.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>

namespace quorell {

namespace {

// An empty list gives false. Callers use this to ignore requests for a wyrle that the shell does
// not show.
bool listsWyrle(const QList<Wyrle> &wyrles, const QString &wyrleId)
{
    return std::any_of(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == wyrleId; });
}

// A thread's place, titled "Untitled" when the thread has none.
WorkspaceTab routedThreadPlace(const Thread &thread)
{
    // The dereference counts on WorkspaceTab::from giving a place for a thread type.
    return *WorkspaceTab::from(WorkspaceTabType::thread(thread));
}

} // namespace

HomeRouting::HomeRouting(HomeController &home)
    : m_home(home)
{
}

// Meant to run once per controller: a second call would connect the app state handlers again, and
// a request would then be handled twice. Some handlers capture this and not just the controller,
// so this object has to live as long as they can be called.
void HomeRouting::observe()
{
    HomeController *const home = &m_home;
    AppState &appState = home->dependencies().appState;
    // Clearing the link changes the same field, so the handler also asks for a value; otherwise
    // the clearing done by routePendingDeepLink would start another round.
    QObject::connect(&appState, &AppState::changed, home, [this, home, &appState](AppState::Field field) {
        // A link that comes before the start-up load ends waits for its end.
        if (field == AppState::Field::pendingDeepLink && appState.pendingDeepLink()
            && home->state().didLoadInitialData())
            routePendingDeepLink();
    });
    QObject::connect(&appState, &AppState::openWyrleRequested, home,
        [home](const AppState::WyrleNavigationRequest &request) {
            // The list is loaded first because openRequestedWyrle drops a wyrle that is not in it,
            // as one created a moment ago might be. The request is captured by value, since the
            // signal's reference does not outlive the call.
            home->tasks().startLater([home, request](CancellationToken token) -> QCoro::Task<void> {
                const QPointer<HomeController> self(home);
                co_await guarded(self, home->loadWyrles(token));
                home->openRequestedWyrle(request);
            });
        });

    NotificationBus &bus = home->dependencies().notifications;
    bus.observe<SavedDocumentsDidChange>(home, [home](const SavedDocumentsDidChange &n) {
        if (!n.wyrleId)
            return;
        home->tasks().startLater([home, wyrleId = *n.wyrleId](CancellationToken token) -> QCoro::Task<void> {
            // Invalidating has to come before the load; the other way round it would discard the
            // pages just fetched.
            home->dependencies().invalidateMemoryPages(wyrleId);
            co_await home->dependencies().loadMemoryPages(wyrleId, token);
        });
    });
    bus.observe<ProviderAccountsDidChange>(home, [home](const ProviderAccountsDidChange &) {
        home->tasks().startLater([home](CancellationToken token) { return home->loadProviderAccounts(token); });
    });
    bus.observe<ThreadListShouldRefresh>(home, [home](const ThreadListShouldRefresh &n) {
        // A committed list is in the store already: no request.
        if (isCommitted(n))
            home->syncWyrlesFromStore();
        else
            home->tasks().startLater([home](CancellationToken token) { return home->refreshBootstrapAndSync(token); });
    });
    // The notification's content is not read: the selected wyrle's agents are refreshed whichever
    // wyrle changed, and with none selected nothing happens.
    bus.observe<WyrleAgentsDidChange>(home, [home](const WyrleAgentsDidChange &) {
        if (const std::optional<QString> selected = home->navigator().selectedWyrleId())
            home->refreshRolesInBackground(*selected);
    });
    bus.observe<DidUpdateWyrle>(home, [home](const DidUpdateWyrle &n) {
        // wyrleListLoaded is evaluated now and its result captured, because the notification is a
        // reference that may be gone when the task runs.
        home->tasks().startLater([home, listLoaded = wyrleListLoaded(n)](CancellationToken token) -> QCoro::Task<void> {
            const QPointer<HomeController> self(home);
            WorkspaceStore &workspace = home->dependencies().workspace;
            // The store's list is taken without a request only when it is loaded and has entries.
            // A loaded but empty store goes on to the refresh below.
            if (listLoaded && !workspace.wyrles().isEmpty()) {
                home->state().setWyrles(workspace.wyrles());
                co_return;
            }
            QList<Wyrle> wyrles;
            try {
                wyrles = co_await guarded(self, workspace.refreshWyrles(true, {}, token));
            } catch (...) {
                // A failed or cancelled refresh leaves both the shown list and the app state's
                // list as they were.
                co_return;
            }
            home->state().setWyrles(wyrles);
            home->dependencies().appState.setWyrles(wyrles);
        });
    });
    bus.observe<DidDeleteWyrle>(home, [this](const DidDeleteWyrle &n) { wyrleDeleted(n); });
    bus.observe<DidDeleteThread>(home, [this](const DidDeleteThread &n) { threadDeleted(n); });
}

// When routeDeepLink returns false the link stays in the app state, so a later call can route it
// again.
void HomeRouting::routePendingDeepLink()
{
    AppState &appState = m_home.dependencies().appState;
    // Held as a copy: routing may clear or replace the app state's link, and the comparison below
    // needs the one that was routed.
    const std::optional<DeepLinkTarget> target = appState.pendingDeepLink();
    if (!target)
        return;
    // A link that came in while this one was routed stays pending.
    if (routeDeepLink(*target, appState.pendingDeepLinkEntryPoint()) && appState.pendingDeepLink() == target)
        appState.setPendingDeepLink(std::nullopt);
}

// Replacing the handle after the cancel makes editProviderKeyTask() return an empty handle and not
// a cancelled one.
void HomeRouting::cancelEditProviderKeyTask()
{
    m_editProviderKeyTask.cancel();
    m_editProviderKeyTask = {};
}

// True means the link is consumed, not that something opened: slow actions return true as soon as
// their task is queued, and a task link to an unlisted wyrle is consumed without effect. False
// leaves the link pending for whoever else handles it.
bool HomeRouting::routeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint)
{
    HomeController &home = m_home;
    const bool desktop = home.usesDesktopShell();
    // The narrow layout reports no surface for what it routes.
    const std::optional<AnalyticsEntryPoint> routing = desktop ? std::optional(entryPoint) : std::nullopt;
    // Done before the kind of link is looked at, so even a link that ends in false stops these
    // actions. Without it, an older link's asset or editor could still open after a newer link has
    // been routed.
    for (TaskHandle *kept : {&m_assetDeepLinkTask, &m_agentDeepLinkTask, &m_editProviderKeyTask}) {
        kept->cancel();
        *kept = {};
    }

    using T = DeepLinkTarget;
    const T::Case &value = target.value;
    // These eight kinds are left pending in the narrow layout. Kinds not named here, such as
    // AddProviderKey, Usage or Activity, are handled below in both layouts.
    const bool narrowLayoutRoutes = std::holds_alternative<T::EditProviderKey>(value)
        || std::holds_alternative<T::EditAgent>(value) || std::holds_alternative<T::Thread>(value)
        || std::holds_alternative<T::OmbryNewThread>(value) || std::holds_alternative<T::Asset>(value)
        || std::holds_alternative<T::Task>(value) || std::holds_alternative<T::ProviderKeys>(value)
        || std::holds_alternative<T::Settings>(value);
    if (!desktop && narrowLayoutRoutes)
        return false;
    if (std::holds_alternative<T::AcceptWyrleInvite>(value)) {
        // The acceptance clears the pending link itself when it takes the token.
        // A failed one sets it again for a later try: that is no new request.
        if (!home.dependencies().appState.flows().isAcceptingWyrleInvite())
            home.tasks().startLater(
                [&home](CancellationToken) -> QCoro::Task<void> { co_await home.acceptStagedInvite(); });
        // With true, routePendingDeepLink would clear the link before the queued acceptance has
        // taken its token.
        return false;
    }
    // The app state loads such a thread and posts it as a thread link.
    if (std::holds_alternative<T::ThreadById>(value))
        return false;

    ShellNavigator &navigator = home.navigator();
    if (const auto *link = std::get_if<T::AddProviderKey>(&value)) {
        // The new UUID gives each request its own identity, so a second link for the same provider
        // can be told apart from the first.
        home.state().setAddProviderKeyRequest(AddProviderKeyRequest{QUuid::createUuid(), link->provider});
    } else if (const auto *link = std::get_if<T::EditProviderKey>(&value)) {
        // Read when the link arrives and not inside the task. If it is 7 here and the user has
        // moved on to generation 8 by the time the account is found, the operation can tell that
        // its answer is late.
        const qint64 generation = navigator.placeGeneration();
        m_editProviderKeyTask =
            home.tasks().startLater([&home, accountId = link->accountId, routing, generation](CancellationToken token) {
                return home.editProviderAccount(accountId, routing, generation, token);
            });
    } else if (const auto *link = std::get_if<T::EditAgent>(&value)) {
        const qint64 generation = navigator.placeGeneration();
        m_agentDeepLinkTask = home.tasks().startLater(
            [&home, wyrleId = link->wyrleId, roleId = link->roleId, generation, routing](CancellationToken token) {
                return home.editAgent(wyrleId, roleId, generation, routing, token);
            });
    } else if (const auto *link = std::get_if<T::Thread>(&value)) {
        home.openThread(link->thread, routing);
    } else if (const auto *link = std::get_if<T::OmbryNewThread>(&value)) {
        const qint64 generation = navigator.placeGeneration();
        home.tasks().startLater([&home, action = link->action, entryPoint, generation, routing](CancellationToken) {
            return home.openNewOmbryThread(action, entryPoint, generation, routing);
        });
    } else if (const auto *link = std::get_if<T::UseAccountForOmbry>(&value)) {
        home.tasks().startLater(
            [&home, accountId = link->accountId](CancellationToken token) { return home.moveOmbry(accountId, token); });
    } else if (const auto *link = std::get_if<T::Asset>(&value)) {
        m_assetDeepLinkTask =
            home.tasks().startLater([&home, assetId = link->assetId, routing](CancellationToken token) {
                return home.openAsset(assetId, routing, token);
            });
    } else if (const auto *link = std::get_if<T::Task>(&value)) {
        // The request is stored before the place opens, so the tasks place can find it as soon as
        // it is built.
        if (listsWyrle(home.state().wyrles(), link->wyrleId)) {
            home.dependencies().taskOpenRequests.setRequest(link->wyrleId, link->taskId);
            home.openType(WorkspaceTabType::tasks(link->wyrleId), routing);
        }
    } else if (std::holds_alternative<T::ConnectedApps>(value)) {
        if (const std::optional<Wyrle> &selected = home.dependencies().appState.selectedWyrle()) {
            // Copied because selected refers to the app state's own value, which may change while
            // the navigation below runs.
            const QString wyrleId = selected->id;
            home.navigateReportingSurface(routing, [&] {
                navigator.openPlace(WorkspaceTab(QStringLiteral("connected-apps"), WorkspaceTabType::connectedApps(),
                                        QStringLiteral("Connections")),
                    wyrleId);
            });
        } else {
            home.openType(WorkspaceTabType::connectedApps(), routing);
        }
    } else if (std::holds_alternative<T::ProviderKeys>(value)) {
        home.openType(WorkspaceTabType::providerKeys(), routing);
    } else if (std::holds_alternative<T::Budgets>(value)) {
        home.openType(WorkspaceTabType::budget(), routing);
    } else if (std::holds_alternative<T::Usage>(value)) {
        home.openType(WorkspaceTabType::usage(), routing);
    } else if (std::holds_alternative<T::Settings>(value)) {
        home.openType(WorkspaceTabType::settings(), routing);
    } else if (std::holds_alternative<T::Activity>(value)) {
        home.openType(WorkspaceTabType::activity(), routing);
    }
    return true;
}

// A wyrle missing from the shown list is ignored, so the list must be up to date before this call.
// A request with a thread opens that thread's place in the wyrle; one without only selects the
// wyrle.
void HomeRouting::openRequestedWyrle(const AppState::WyrleNavigationRequest &request)
{
    const QString wyrleId = request.wyrle.id;
    if (!listsWyrle(m_home.state().wyrles(), wyrleId))
        return;
    if (request.thread)
        m_home.navigator().openPlace(routedThreadPlace(*request.thread), wyrleId);
    else
        m_home.navigator().selectWyrle(wyrleId);
}

bool HomeRouting::concernsThisAccount(const QString &firebaseUserId) const
{
    const HomeController::Dependencies &deps = m_home.dependencies();
    return concernsSignedInUser(firebaseUserId, deps.isIdentityConfigured(), deps.accountId);
}

// Removes the wyrle locally at once and then reloads the list, so the shell does not go on showing
// it while the request runs.
void HomeRouting::wyrleDeleted(const DidDeleteWyrle &notification)
{
    if (!concernsThisAccount(notification.firebaseUserId) || notification.wyrleId.isEmpty())
        return;
    HomeController &home = m_home;
    const QString removed = notification.wyrleId;
    QList<Wyrle> remaining = home.state().wyrles();
    remaining.removeIf([&](const Wyrle &w) { return w.id == removed; });
    // With A (default), B and C, deleting B gives A as the fallback. Deleting A leaves no flagged
    // wyrle, so the navigator gets no fallback and has to settle the selection itself.
    const auto flagged = std::find_if(remaining.cbegin(), remaining.cend(), [](const Wyrle &w) { return w.isDefault; });
    const std::optional<QString> fallback = flagged != remaining.cend() ? std::optional(flagged->id) : std::nullopt;
    // The navigator moves to the fallback before the new list is seen, so the
    // list's selection check finds that choice in place.
    home.navigator().forgetWyrle(removed, fallback);
    // A pending asset is keyed by its wyrle's id, and the assets place that would have opened it
    // is gone.
    home.state().removePendingAsset(removed);
    home.state().setWyrles(remaining);
    home.dependencies().appState.setWyrles(remaining);
    home.tasks().startLater([&home](CancellationToken token) { return home.loadWyrles(token); });
}

// Closes the thread's place and nothing more: the thread list in the state is not touched here.
void HomeRouting::threadDeleted(const DidDeleteThread &notification)
{
    if (!concernsThisAccount(notification.firebaseUserId) || notification.threadId.isEmpty())
        return;
    m_home.navigator().closeThread(notification.threadId);
}

} // namespace quorell
