/*
 * Turns requests to open something into navigator calls, sheet state or a settings request.
 * Synchronous actions navigate at once, mostly through one wrapper that reports the surface
 * reached. Actions that must fetch first are coroutines, and they check again after the wait that
 * the result still applies. Several of them are given the place generation from when the action
 * began and give up if it has changed, so a slow answer does not pull the person away from where
 * they have gone since.
 */
#include "viewmodels/shell/HomeNavigation.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/ombry/OmbryAccountSwitchError.h"
#include "services/place/PlaceStore.h"
#include "services/place/WyrleOrder.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

namespace {

// A thread's place, titled "Untitled" when the thread has none.
WorkspaceTab navigationThreadPlace(const Thread &thread)
{
    // The direct dereference relies on a thread type giving a tab, where openType tests the result
    // for other kinds.
    return *WorkspaceTab::from(WorkspaceTabType::thread(thread));
}

// What to tell assistive technologies when Ombry could not be moved; none
// when a newer switch took over.
std::optional<QString> ombryMoveFailureAnnouncement(const std::exception_ptr &error)
{
    using Code = OmbryAccountSwitchError::Code;
    // An error of another type gives an empty code. That equals neither code tested below, so it
    // ends in the general message.
    const std::optional<Code> code = readError<std::optional<Code>>(
        error,
        [](const Error &e) -> std::optional<Code> {
            const auto *switchError = dynamic_cast<const OmbryAccountSwitchError *>(&e);
            return switchError ? std::optional(switchError->code()) : std::nullopt;
        },
        std::nullopt);
    if (code == Code::superseded)
        return std::nullopt;
    if (code == Code::noModel)
        return QStringLiteral("Ombry wasn't moved: no model could be chosen for that connection. You can choose one "
                              "in Ombry's settings.");
    return QStringLiteral("Ombry couldn't be moved. Try again, or fix the key in AI connections.");
}

} // namespace

HomeNavigation::HomeNavigation(HomeController &home)
    : m_home(home)
{
}

// Looks in the screen's list, not the store. While that list is empty the answer is false, so
// openThread, editAgent and openAsset do not navigate.
bool HomeNavigation::listsWyrle(const QString &wyrleId) const
{
    const QList<Wyrle> &wyrles = m_home.state().wyrles();
    return std::any_of(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &w) { return w.id == wyrleId; });
}

// Runs navigate exactly once and before returning, so callers can capture their locals by
// reference.
void HomeNavigation::navigateReportingSurface(std::optional<AnalyticsEntryPoint> entryPoint,
    const std::function<void()> &navigate)
{
    const ShellNavigator &navigator = m_home.navigator();
    // Has to be read before navigating, or there would be nothing to compare with. Opening the
    // surface already shown reports nothing; going from no surface to one is reported.
    const std::optional<ShellNavigator::Surface> before = navigator.currentSurface();
    navigate();
    if (!entryPoint)
        return;
    const std::optional<ShellNavigator::Surface> after = navigator.currentSurface();
    if (after && after != before)
        m_home.dependencies().analytics.trackSurfaceView(after->surface, *entryPoint);
}

void HomeNavigation::openThread(const Thread &thread, std::optional<AnalyticsEntryPoint> entryPoint)
{
    // A thread without a wyrle, or in one not listed, changes neither the place nor the app
    // state's selected thread.
    if (!thread.wyrleId || !listsWyrle(*thread.wyrleId))
        return;
    navigateReportingSurface(entryPoint,
        [&] { m_home.navigator().openPlace(navigationThreadPlace(thread), *thread.wyrleId); });
    m_home.dependencies().appState.selectThread(thread);
}

// Sorts the kinds by what they need: a wyrle of their own, the selected wyrle, the person's
// activity, or the settings window. There is no default branch, so a compiler that checks enum
// switches can point out a kind left unhandled.
void HomeNavigation::openType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint)
{
    using Kind = WorkspaceTabType::Kind;
    ShellNavigator &navigator = m_home.navigator();
    switch (type.kind()) {
    case Kind::thread:
        openThread(*type.threadPayload(), entryPoint);
        return;
    case Kind::draftThread:
    case Kind::addRole:
    case Kind::memoryList:
    case Kind::hub:
    case Kind::assets:
    case Kind::tasks:
    case Kind::wyrleAgents:
    case Kind::wyrlePeople: {
        const std::optional<WorkspaceTab> tab = WorkspaceTab::from(type);
        if (!tab)
            return;
        // These kinds carry their own wyrle id, which is dereferenced here; the current selection
        // plays no part.
        navigateReportingSurface(entryPoint, [&] { navigator.openPlace(*tab, *type.wyrleId()); });
        return;
    }
    // Not opened by type. The agent form is opened by editAgent, after it has fetched the agent,
    // and a new wyrle's settings by HomeLoading::wyrleCreated.
    case Kind::editRole:
    case Kind::wyrleSettings:
        return;
    case Kind::connectedApps:
    case Kind::scheduledTasks: {
        const std::optional<WorkspaceTab> tab = WorkspaceTab::from(type);
        if (!tab)
            return;
        navigateReportingSurface(entryPoint, [&] {
            // These kinds name no wyrle, so they open in the selected one. Without a selection
            // nothing opens, and no surface is reported.
            if (const std::optional<QString> selected = navigator.selectedWyrleId())
                navigator.openPlace(*tab, *selected);
        });
        return;
    }
    case Kind::activity:
        // Done on each request, even if the activity page is already on screen.
        m_home.dependencies().markActivityOpened();
        navigateReportingSurface(entryPoint,
            [&] { navigator.openPersonPlace(ShellNavigator::PersonPlace::activity()); });
        return;
    case Kind::profile:
    case Kind::settings:
    case Kind::providerKeys:
    case Kind::budget:
    case Kind::usage:
    case Kind::learningAndSkills:
    case Kind::localCodeFiles:
    case Kind::fileAccess:
    case Kind::terms:
    case Kind::privacy:
        showSettings(type, entryPoint);
        return;
    }
}

// The request is recorded before the task that opens the window is started, so the window can find
// its pane and entry point. The task belongs to the controller's group and ends with it.
void HomeNavigation::showSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_home.dependencies().appState.flows().requestSettings(std::move(pane), entryPoint);
    HomeController *const home = &m_home;
    home->tasks().startLater([home](CancellationToken) -> QCoro::Task<void> {
        home->dependencies().openSettingsWindow();
        co_return;
    });
}

void HomeNavigation::startNewThread(std::optional<AnalyticsEntryPoint> entryPoint)
{
    navigateReportingSurface(entryPoint, [&] { m_home.navigator().openDraftThread({}); });
}

void HomeNavigation::requestCreateWyrle(AnalyticsEntryPoint entryPoint)
{
    // Set before the sheet is shown, so that whatever reacts to the flag reads this request's
    // entry point and not the last one's.
    m_home.state().setCreateWyrleEntryPoint(entryPoint);
    m_home.state().setShowCreateWyrle(true);
}

// Sorted afresh on each call from the stored order; the list in the state keeps its own order.
QList<Wyrle> HomeNavigation::displayedWyrles() const
{
    return sortWyrlesByOrder(m_home.state().wyrles(), m_home.dependencies().placeStore.wyrleOrder());
}

void HomeNavigation::moveWyrle(const QString &wyrleId, qsizetype index)
{
    // The index is a position in the displayed order, so the sorted list goes with it. The state's
    // own order could give the same index to a different wyrle.
    m_home.dependencies().placeStore.moveWyrle(wyrleId, index, displayedWyrles());
}

// With a, b and c shown and b selected, an offset of 1 asks for position 2, and an offset of -2
// asks for position -1, which the store clamps. Nothing moves without a selection or when the
// selected wyrle is not listed.
void HomeNavigation::moveSelectedWyrle(int offset)
{
    const std::optional<QString> selected = m_home.navigator().selectedWyrleId();
    if (!selected)
        return;
    const QList<Wyrle> shown = displayedWyrles();
    const auto at = std::find_if(shown.cbegin(), shown.cend(), [&](const Wyrle &w) { return w.id == *selected; });
    if (at == shown.cend())
        return;
    // The place store clamps a position before the first or past the last.
    moveWyrle(*selected, (at - shown.cbegin()) + offset);
}

// Opens the edit sheet for the account if it is found, otherwise the AI connections pane. A failed
// list takes the second way too, because accounts stays empty; a cancellation is rethrown and
// opens neither.
QCoro::Task<void> HomeNavigation::editProviderAccount(QString accountId, std::optional<AnalyticsEntryPoint> entryPoint,
    qint64 placeGeneration, CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    QList<ProviderAccount> accounts;
    try {
        accounts = co_await guarded(self, m_home.dependencies().listProviderAccounts(token));
    } catch (...) {
        // A failed list is an empty one: the settings pane lists them.
        if (isCancelled(std::current_exception()))
            throw;
    }
    // Tested after the wait, since the person may have navigated meanwhile; an edit sheet would
    // then appear over an unrelated place.
    if (token.isCancelled() || m_home.navigator().placeGeneration() != placeGeneration)
        co_return;
    const auto account =
        std::find_if(accounts.cbegin(), accounts.cend(), [&](const ProviderAccount &a) { return a.id == accountId; });
    if (account != accounts.cend())
        m_home.state().setEditProviderKeyAccount(*account);
    else
        openType(WorkspaceTabType::providerKeys(), entryPoint);
}

QCoro::Task<void> HomeNavigation::editAgent(QString wyrleId, QString roleId, qint64 placeGeneration,
    std::optional<AnalyticsEntryPoint> entryPoint, CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    Role role;
    try {
        role = co_await guarded(self, m_home.dependencies().fetchRole(roleId, token));
    } catch (...) {
        // Ends quietly on any error, cancellation included, and touches no member, as the
        // controller may be gone.
        co_return;
    }
    // The agent is fetched by its own id alone, so it may belong to another wyrle than the one
    // asked for. The wyrle may also have left the list during the wait.
    if (token.isCancelled() || role.wyrleId != wyrleId || !listsWyrle(wyrleId))
        co_return;
    ShellNavigator &navigator = m_home.navigator();
    if (navigator.placeGeneration() != placeGeneration)
        co_return;
    // Stored before the place opens, so the form can read it as it appears. An agent "r1" named
    // Scout gets the tab id "edit-role-r1" and the title "Edit Scout".
    navigator.setAgentFormLinkEntryPoint(entryPoint);
    navigator.openPlace(WorkspaceTab(QStringLiteral("edit-role-") + role.id, WorkspaceTabType::editRole(role.id),
                            QStringLiteral("Edit ") + role.name),
        wyrleId);
}

// Speaks only about failure; on success the dependency makes its own announcement. Errors do not
// reach the caller, and cancellation is silent.
QCoro::Task<void> HomeNavigation::moveOmbry(QString accountId, CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    try {
        co_await guarded(self, m_home.dependencies().moveOmbry(accountId, token));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isCancelled(error))
            co_return;
        if (const std::optional<QString> text = ombryMoveFailureAnnouncement(error))
            m_home.dependencies().announcer.announce(*text);
    }
}

// Has no catch, so a failure reaches the caller. The thread is opened in the wyrle returned with
// it, without asking whether the screen lists that wyrle yet.
QCoro::Task<void> HomeNavigation::openNewOmbryThread(std::optional<QString> action, AnalyticsEntryPoint linkEntryPoint,
    qint64 placeGeneration, std::optional<AnalyticsEntryPoint> entryPoint)
{
    const QPointer<HomeController> self(&m_home);
    const std::optional<std::pair<Thread, Wyrle>> created =
        co_await guarded(self, m_home.dependencies().appState.openNewOmbryThread(std::move(action), linkEntryPoint));
    // If the person has moved on, only the navigation is dropped; the thread that was created is
    // not undone.
    if (!created || m_home.navigator().placeGeneration() != placeGeneration)
        co_return;
    const Thread thread = created->first;
    const QString wyrleId = created->second.id;
    navigateReportingSurface(entryPoint, [&] { m_home.navigator().openPlace(navigationThreadPlace(thread), wyrleId); });
}

// Takes no place generation, so it navigates even if the person has gone elsewhere during the
// wait; the token is what stops it.
QCoro::Task<void> HomeNavigation::openAsset(QString assetId, std::optional<AnalyticsEntryPoint> entryPoint,
    CancellationToken token)
{
    const QPointer<HomeController> self(&m_home);
    std::optional<QString> wyrleId;
    try {
        wyrleId = co_await guarded(self, m_home.dependencies().fetchAsset(assetId, token));
    } catch (...) {
        co_return;
    }
    // An asset without a wyrle has no place to open in, and one whose wyrle is not listed is
    // ignored.
    if (token.isCancelled() || !wyrleId || !listsWyrle(*wyrleId))
        co_return;
    // Recorded before navigating, so the assets place can find which asset to show when it opens.
    m_home.state().setPendingAsset(*wyrleId, assetId, entryPoint);
    const WorkspaceTab tab(QStringLiteral("assets-") + *wyrleId, WorkspaceTabType::assets(*wyrleId),
        QStringLiteral("Assets"));
    navigateReportingSurface(entryPoint, [&] { m_home.navigator().openPlace(tab, *wyrleId); });
}

} // namespace quorell
