#pragma once

#include "base/async/TaskGroup.h"
#include "models/workspace/WorkspaceTab.h"
#include "platform/session/ScenePhase.h"
#include "viewmodels/shell/CarriedPlace.h"
#include "viewmodels/shell/ShellCommandActions.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class HomeState;
class LayoutHandoff;
class PlaceStore;
class ShellNavigator;
struct ShellSidebarItem;
struct ShellThreadAction;
struct WorkTraceTarget;
struct Wyrle;
enum class AnalyticsEntryPoint;

// What the desktop layout shows and what its columns, toolbar, inspector and
// menu commands do, over the main content's state. It keeps no state of its
// own beyond what its reactions compare with: the view reads the derived
// values at every changed() and calls the operations. The main content's own
// operations come in as callables. Main thread only.
class DesktopLayoutModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        AnalyticsService &analytics;
        // The saved wyrle order, and the place the signed-in user refreshes.
        PlaceStore &placeStore;

        // The main content's navigation operations.
        std::function<void(std::optional<AnalyticsEntryPoint> entryPoint)> startNewThread;
        std::function<void(AnalyticsEntryPoint entryPoint)> requestCreateWyrle;
        std::function<void(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> entryPoint)>
            showSettings;
        std::function<void(const QString &wyrleId, int index)> moveWyrle;
        std::function<void(int offset)> moveSelectedWyrle;
        std::function<void(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint)> openType;

        // The main content's loads.
        std::function<QCoro::Task<void>()> loadInitialData;
        std::function<QCoro::Task<void>()> loadProviderAccounts;
        std::function<void()> syncWyrlesFromStore;
        // The token fires when the selection moves on or the layout goes away.
        std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> loadRoles;
        std::function<QCoro::Task<void>(CancellationToken token)> loadMemoryPages;

        // The title of the shared proposal a thread discusses, if any.
        std::function<std::optional<QString>(const QString &threadId)> proposalTitle;
        // The activity badge.
        std::function<void(bool unread)> setHasUnreadActivity;
        std::function<std::optional<QString>()> latestSignature;
        std::function<void(const QString &signature)> markActivitySeen;
    };

    DesktopLayoutModel(HomeState &state, ShellNavigator &navigator, LayoutHandoff &handoff, Dependencies dependencies,
        QObject *parent = nullptr);
    ~DesktopLayoutModel() override;

    // --- Lifecycle ---------------------------------------------------------------

    // Restores the carried place, starts the tasks keyed by the signed-in user
    // and by the selected wyrle, and arms the change reactions from here on.
    void layoutShown();
    // Cancels the keyed tasks and disarms the reactions.
    void layoutHidden();
    // A change restarts the place refresh while the layout is shown.
    void setCurrentUserId(const std::optional<QString> &userId);
    void setScenePhase(ScenePhase phase);

    // --- Derived values --------------------------------------------------------------

    // The wyrles in the saved order, as the sidebar, the content and the menus show them.
    QList<Wyrle> displayedWyrles() const;
    std::optional<Wyrle> selectedWyrle() const;
    bool isLoadingWyrleThreads() const;
    bool wyrleThreadsLoadFailed() const;
    // The asset the selected wyrle's assets place is to open, and how it was asked for.
    std::optional<QString> pendingAssetToOpen() const;
    std::optional<AnalyticsEntryPoint> pendingAssetEntryPoint() const;
    QString windowTitle() const;
    QString detailsHelpText() const;
    // Built afresh at each call; its closures do nothing once the model is gone.
    ShellCommandActions shellCommandActions();

    // --- Operations ------------------------------------------------------------------

    void restoreCarriedPlace();
    // Opens a turn's work trace in the inspector, showing it.
    void inspectTrace(const WorkTraceTarget &target);
    void toggleDetails();
    void dismissThreadActionFailure();
    void onPendingAssetToOpenConsumed();
    // A sidebar place asked for from the menus.
    void openSidebarItem(const ShellSidebarItem &item);
    void startNewThreadFromToolbar();

    // The columns' callbacks.
    void onCreateWyrle(AnalyticsEntryPoint entryPoint);
    void onOpenSettings(AnalyticsEntryPoint entryPoint);
    void onMoveWyrle(const QString &wyrleId, int index);
    void onOpenType(const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint);
    // Either column's thread action goes to the sidebar, which reports its failure.
    void onThreadAction(const ShellThreadAction &action);
    void onRetryWyrles();
    void onProviderKeyConnected();

Q_SIGNALS:
    // Something a derived value reads has changed.
    void changed();

private:
    void searchThreads();
    void newTask();
    void selectWyrle(const QString &wyrleId);
    void reportingSurface(const std::function<void()> &navigation);
    std::optional<QString> openPlaceTitle() const;
    void navigatorChanged();
    void restartWyrleTasks();
    void restartPlaceRefresh();

    HomeState &m_state;
    ShellNavigator &m_navigator;
    LayoutHandoff &m_handoff;
    Dependencies m_deps;

    bool m_shown = false;
    ScenePhase m_scenePhase = ScenePhase::active;
    std::optional<QString> m_currentUserId;
    // What the change reactions compare with, taken when the layout is shown.
    std::optional<CarriedPlace> m_seenCarriedPlace;
    std::optional<QString> m_seenPlaceId;
    std::optional<QString> m_seenWyrleId;

    TaskHandle m_placeRefresh;
    TaskHandle m_rolesTask;
    TaskHandle m_memoryPagesTask;
    TaskGroup m_tasks;
};

// Texts of the layout that its view shows as they are.
namespace desktoplayout {
inline constexpr QStringView hideDetails = u"Hide Details";
inline constexpr QStringView showDetails = u"Show Details";
inline constexpr QStringView inspectorEmptyTitle = u"No work to show";
inline constexpr QStringView inspectorEmptySymbol = u"list.bullet.rectangle";
inline constexpr QStringView inspectorEmptyDescription = u"The steps behind an answer will show here.";
inline constexpr QStringView threadActionFailureMessage = u"Try again.";
inline constexpr QStringView threadActionFailureButton = u"OK";
} // namespace desktoplayout

} // namespace quorell
