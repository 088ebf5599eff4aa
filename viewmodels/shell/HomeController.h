#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "services/appstate/AppState.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "services/wyrles/WyrleService.h"
#include "viewmodels/shell/LayoutHandoff.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clock;
class HomeLoading;
class HomeNavigation;
class HomeRouting;
class HomeState;
class Journeys;
class LastVisits;
class NotificationBus;
class PlaceStore;
class ShellNavigator;
class TaskOpenRequests;
class WorkspaceStore;
struct ProviderAccount;
struct Role;

// The screen logic of the signed-in main content: it loads the wyrles and
// AI connections, keeps a valid wyrle selected, loads the selected wyrle's
// agents and memory pages, routes links, wyrle requests and cross-screen
// notifications, and carries the shell's navigation operations. It owns the
// session's navigator, layout hand-off, shared state and thread-copy
// coordinator. A facade over three parts (loading, routing, navigation);
// the views see only it. Made once per signed-in session; its tasks end
// with it. Main thread only.
class HomeController final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        AppState &appState;
        WorkspaceStore &workspace;
        PlaceStore &placeStore;
        LastVisits &visits;
        Clock &clock;
        Journeys &journeys;
        AnalyticsService &analytics;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
        TaskOpenRequests &taskOpenRequests;
        // What the thread-copy coordinator this controller makes loads with.
        ThreadMarkdownExportCoordinator::Dependencies threadExport;
        // The identity-service user whose content this is: the controller
        // lives inside one account's content, which goes with the account.
        QString accountId;
        // Whether the identity client is set up at all.
        std::function<bool()> isIdentityConfigured;
        std::function<bool()> isAuthenticated;
        // Forgets what streaming keeps for a thread whose wyrle is gone.
        std::function<void(const QString &threadId)> discardThreadState;

        // Operations of services that the shell reaches by name.
        // The person's AI connections, briefly cached.
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken token)> listProviderAccounts;
        // A wyrle's agents from the role service's cache while fresh, no forced refresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        std::function<QCoro::Task<Role>(QString roleId, CancellationToken token)> fetchRole;
        // The asset's wyrle id (none when it has none), as "GET" "/assets/<id>" gives it.
        std::function<QCoro::Task<std::optional<QString>>(QString assetId, CancellationToken token)> fetchAsset;
        // Moves the personal assistant to that AI connection, announcing it;
        // fails with OmbryAccountSwitchError or another error.
        std::function<QCoro::Task<void>(QString accountId, CancellationToken token)> moveOmbry;
        // The activity page opened: nothing unread, the newest feed seen.
        std::function<void()> markActivityOpened;
        // Raises the revision of a wyrle's memory pages (none: "about me"),
        // and loads them, joining a load in flight.
        std::function<void(const std::optional<QString> &wyrleId)> invalidateMemoryPages;
        std::function<QCoro::Task<void>(std::optional<QString> wyrleId, CancellationToken token)> loadMemoryPages;
        // Brings up the Settings window.
        std::function<void()> openSettingsWindow;
        // Creates a wyrle for the context's account and records it in the
        // store; runs to its end when the sheet that asked goes.
        std::function<QCoro::Task<Wyrle>(WyrleService::Creation creation, WorkspaceAccountMutationContext context)>
            createWyrle;
    };

    explicit HomeController(Dependencies dependencies, QObject *parent = nullptr);
    ~HomeController() override;

    const Dependencies &dependencies() const { return m_deps; }
    HomeState &state() const { return *m_state; }
    ShellNavigator &navigator() const { return *m_navigator; }
    LayoutHandoff &handoff() { return m_handoff; }
    ThreadMarkdownExportCoordinator &threadExporter() const { return *m_threadExporter; }
    // The tasks that end with the controller.
    TaskGroup &tasks() { return m_tasks; }

    // The wide layout is shown; the view sets it at every size change.
    bool usesDesktopShell() const { return m_usesDesktopShell; }
    void setUsesDesktopShell(bool uses);
    // The listed wyrle that the navigator selects.
    std::optional<Wyrle> selectedWyrle() const;

    // Once on screen: a valid selection, then the start-up load, the pending
    // link and the screen view.
    void start();
    const TaskHandle &startupTask() const { return m_startupTask; }

    // --- Loads ---------------------------------------------------------------

    QCoro::Task<void> loadInitialData(CancellationToken token = {});
    void syncWyrlesFromStore();
    QCoro::Task<void> refreshBootstrapAndSync(CancellationToken token = {});
    QCoro::Task<void> loadWyrles(CancellationToken token = {});
    QCoro::Task<void> loadProviderAccounts(CancellationToken token = {});
    qint64 providerKeysLoadGeneration() const;
    void ensureWyrleSelection(const QList<Wyrle> &wyrles);
    void wyrleCreated(const Wyrle &wyrle);
    // The create-wyrle sheet is really on screen.
    void noteCreateWyrleSheetShown();
    // The add-AI-connection sheet closed, after adding one or not; the edit sheet closed.
    void finishAddProviderKey(bool added);
    void finishEditProviderKey();

    // The layout's task keyed by the selected wyrle: a visit and its agents.
    QCoro::Task<void> loadSelectedWyrle(CancellationToken token = {});
    QCoro::Task<void> loadRoles(QString wyrleId, CancellationToken token = {});
    QCoro::Task<void> runBackgroundRoleRefresh(QString wyrleId, qint64 request, CancellationToken token);
    void refreshRolesInBackground(const QString &wyrleId);
    qint64 rolesRequest() const;
    QCoro::Task<void> loadMemoryPages(CancellationToken token = {});
    QCoro::Task<void> loadWyrlesFallback(CancellationToken token = {});

    // --- Routing -------------------------------------------------------------

    // True when the link was acted on and may leave the app state.
    bool routeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint);
    void openRequestedWyrle(const AppState::WyrleNavigationRequest &request);
    // The running link actions, one of each kind.
    const TaskHandle &assetDeepLinkTask() const;
    const TaskHandle &agentDeepLinkTask() const;
    const TaskHandle &editProviderKeyTask() const;

    // --- Navigation ----------------------------------------------------------

    void openThread(const Thread &thread, std::optional<AnalyticsEntryPoint> entryPoint);
    void openType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint);
    void showSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint);
    void startNewThread(std::optional<AnalyticsEntryPoint> entryPoint);
    void requestCreateWyrle(AnalyticsEntryPoint entryPoint);
    // The wyrles as the sidebar shows them.
    QList<Wyrle> displayedWyrles() const;
    void moveWyrle(const QString &wyrleId, qsizetype index);
    void moveSelectedWyrle(int offset);
    QCoro::Task<void> editProviderAccount(QString accountId, std::optional<AnalyticsEntryPoint> entryPoint,
        qint64 placeGeneration, CancellationToken token = {});
    QCoro::Task<void> editAgent(QString wyrleId, QString roleId, qint64 placeGeneration,
        std::optional<AnalyticsEntryPoint> entryPoint, CancellationToken token = {});
    QCoro::Task<void> moveOmbry(QString accountId, CancellationToken token = {});
    QCoro::Task<void> openNewOmbryThread(std::optional<QString> action, AnalyticsEntryPoint linkEntryPoint,
        qint64 placeGeneration, std::optional<AnalyticsEntryPoint> entryPoint);
    QCoro::Task<void> openAsset(QString assetId, std::optional<AnalyticsEntryPoint> entryPoint,
        CancellationToken token = {});
    QCoro::Task<bool> acceptStagedInvite();
    // Runs navigate and, given an entry point, reports the surface it led
    // to when that differs from the one before.
    void navigateReportingSurface(std::optional<AnalyticsEntryPoint> entryPoint, const std::function<void()> &navigate);

private:
    Dependencies m_deps;
    HomeState *m_state;
    ShellNavigator *m_navigator;
    ThreadMarkdownExportCoordinator *m_threadExporter;
    LayoutHandoff m_handoff;
    bool m_usesDesktopShell = true;
    qint64 m_seenPlaceGeneration = 0;
    std::unique_ptr<HomeLoading> m_loading;
    std::unique_ptr<HomeRouting> m_routing;
    std::unique_ptr<HomeNavigation> m_navigation;
    TaskHandle m_startupTask;
    // Declared last: destroyed first, so no task outlives what it reaches.
    TaskGroup m_tasks;
};

} // namespace quorell
