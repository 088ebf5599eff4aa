#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "viewmodels/mobile/MobileAssetNavigationModel.h"
#include "viewmodels/mobile/MobileChatsPagesModel.h"
#include "viewmodels/mobile/MobileChatsSheetsModel.h"
#include "viewmodels/mobile/MobileChatsSwitcherModel.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class ActivityBadgeStore;
class AnalyticsService;
class BackendUser;
class LayoutHandoff;
class NotificationBus;
class PlaceStore;
class ThreadMarkdownExportCoordinator;
class WorkspaceStore;

// One page of the chats tab's stack above its overview.
struct MobileChatsStackPage
{
    // conversationAssets: the open conversation's asset library, over its screen.
    enum class Kind { place, wyrleSettings, settingsMemory, thread, draft, conversationAssets, memory, path, asset };

    Kind kind = Kind::place;
    std::optional<MobileWyrlePlace> place{};
    // The wyrle of the settings, the settings' memory and the draft.
    std::optional<Wyrle> wyrle{};
    std::optional<Thread> thread{};
    std::optional<PathRoute> route{};
    std::optional<Asset> asset{};

    // What tells two pages apart for the view: a page whose identity stays
    // keeps its widget.
    QString identity() const;
    friend bool operator==(const MobileChatsStackPage &, const MobileChatsStackPage &) = default;
};

// The chats tab of the narrow layout, without painting: its routes (the
// navigation stack read from the chats view model's route, Back, the
// toolbar, and where the links and the wyrle requests lead), its loads and
// notifications, and the hosting tab root's inputs. It makes the chats view
// model (from the place the other layout left), the asset navigation model,
// the wyrle switcher, the sheets and the pages' model once, as its
// children, and shares its running work with them. Main thread only.
class MobileChatsRootModel final : public QObject
{
    Q_OBJECT

public:
    using StackPage = MobileChatsStackPage;
    using VisibleScreen = MobileChatsSurface;

    struct Dependencies
    {
        // What the chats view model is made with.
        MobileChatsViewModel::Dependencies chats;
        MobileAssetNavigationModel::Loader assetLoader;
        AppState &appState;
        // Read once when the model is made, written at every change of the
        // carried place.
        LayoutHandoff &layoutHandoff;
        WorkspaceStore &store;
        PlaceStore &placeStore;
        AnalyticsService &analytics;
        ActivityBadgeStore &badges;
        NotificationBus &notifications;
        // The tab root's Markdown copy, stopped at every change of screen.
        ThreadMarkdownExportCoordinator &threadMarkdownExporter;
        // Whether the identity client is set up at all.
        std::function<bool()> isIdentityConfigured;
        // The identity-service user whose content this is: the tab lives
        // inside one account's content, which goes with the account.
        QString accountId;
        // The content's person: the switcher names them, and the account's
        // place is read again when their id changes while the tab is shown.
        const BackendUser &backendUser;
        // The auth service's session: a staged invitation waits for it.
        std::function<bool()> isAuthenticated;
        // A wyrle's agents from the role service, no forced refresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        std::function<QCoro::Task<Role>(QString roleId, CancellationToken token)> fetchRole;
        // The memory pages and documents of a wyrle.
        std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> loadMemoryPages;
        // One line of standard output (the failure lines).
        std::function<void(const QString &line)> printLine;
    };

    enum class Field {
        settingsShowsMemory,
        assetLinkEntryPoint,
        wyrleRoles,
        isLoadingWyrleRoles,
        didLoadInitialState,
        screenChanges,
        runningActivity,
        isSelected,
        // The stack's pages, the title or the toolbar may differ.
        stack,
    };
    Q_ENUM(Field)

    explicit MobileChatsRootModel(Dependencies dependencies, QObject *parent = nullptr);
    ~MobileChatsRootModel() override;

    MobileChatsViewModel &viewModel() const { return *m_viewModel; }
    MobileAssetNavigationModel &assetNavigation() const { return *m_assetNavigation; }
    MobileChatsSwitcherModel &switcher() const { return *m_switcher; }
    MobileChatsSheetsModel &sheets() const { return *m_sheets; }
    MobileChatsPagesModel &pages() const { return *m_pages; }
    const Dependencies &dependencies() const { return m_deps; }

    // --- Inputs of the hosting tab root ------------------------------------------

    // Thread id to the activity of its running conversation.
    const QHash<QString, ConversationActivity> &runningActivity() const { return m_runningActivity; }
    void setRunningActivity(QHash<QString, ConversationActivity> activity);
    // The chats tab is the selected tab; leaving it stops a pending open of
    // the AI-connection editor.
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // Taps on the tab's item while it was shown: each new count returns to
    // the tab's root.
    int rootTaps() const { return m_rootTaps; }
    void setRootTaps(int taps);
    // Picks of the tab on the tab bar: each new count reports the screen.
    int tabBarSelections() const { return m_tabBarSelections; }
    void setTabBarSelections(int selections);

    // --- State ---------------------------------------------------------------------

    bool settingsShowsMemory() const { return m_settingsShowsMemory; }
    // The edit links' follow-ups still waiting.
    const TaskHandle &editAgentTask() const { return m_editAgentTask; }
    const TaskHandle &editProviderKeyTask() const { return m_editProviderKeyTask; }
    AnalyticsEntryPoint assetLinkEntryPoint() const { return m_assetLinkEntryPoint; }
    // The selected wyrle's agents.
    const QList<Role> &wyrleRoles() const { return m_wyrleRoles; }
    bool isLoadingWyrleRoles() const { return m_isLoadingWyrleRoles; }
    bool didLoadInitialState() const { return m_didLoadInitialState; }
    qint64 screenChanges() const { return m_screenChanges; }
    // The work the model and its children started and that has not ended yet.
    const TaskGroup &tasks() const { return m_tasks; }

    // --- The frame: title, toolbar, stack ------------------------------------------

    // The selected wyrle's name; empty without one.
    QString navigationTitle() const;
    // The selected thread's id, else "draft:" and the draft wyrle's id.
    std::optional<QString> openConversationKey() const;
    bool isCurrentThread(const QString &threadId) const;
    // The wyrle a running thread belongs to; none when no list holds it.
    std::optional<QString> wyrleIdForThread(const QString &threadId) const;
    // The wyrle-settings button shows only with a selected wyrle.
    bool showsWyrleSettingsButton() const;
    // The pages over the overview, bottom first.
    QList<StackPage> stackPages() const;
    // Back is held while the wyrle settings on top delete their wyrle (and
    // only then: at the root it does nothing, but stays enabled).
    bool canGoBack() const;
    // The root's identity: the overview of one wyrle, or the wyrle list.
    QString rootIdentity() const;

    // --- Operations -------------------------------------------------------------------

    void openThread(const Thread &thread, AnalyticsEntryPoint entryPoint);
    // The toolbar's new-thread and wyrle-settings buttons.
    void startNewThread();
    void openSelectedWyrleSettings();
    // The page's Refresh: the threads again, past the cache, the list kept.
    void refresh();

    // The stack's bindings: the path as the stack sets it (reporting a pop),
    // and as the agents page sets it (reporting nothing).
    void setPathFromStack(const QList<PathRoute> &path);
    void setPathQuietly(const QList<PathRoute> &path);
    // Back on the stack: the page on top goes through its binding.
    void popTopPage();
    void leaveThread();
    void dismissPlace();
    void dismissWyrleSettings();
    // The wyrle settings page's deletion started or ended.
    void setWyrleSettingsDeleting(bool deleting);
    void dismissDraft();
    void dismissAsset();
    void setSettingsShowsMemory(bool shows);
    // The wyrle settings page's memory row.
    void openMemoryFromSettings();

    // --- Loading and notifications -----------------------------------------------------

    // The tab came on screen, and left it.
    void shown();
    void hidden();
    // The window became active, or stopped being active.
    void setSceneActive(bool active);

Q_SIGNALS:
    void changed(MobileChatsRootModel::Field field);
    // The conversation's asset library is asked to close.
    void conversationAssetsClosing();

private:
    VisibleScreen visibleScreen() const;
    void reportVisibleScreen(AnalyticsEntryPoint entryPoint);
    // The tab's item tapped while shown.
    void reselectTab();
    void dismissMemory();
    // Back over the conversation's asset library: its screen closes it
    // through its binding, else the route is closed here.
    void closeConversationAssets();
    // Wyrle id to the activity of its running threads, for the switcher.
    QHash<QString, ConversationActivity> wyrleActivities() const;
    // The change reactions of the frame.
    void connectReactions();
    void countScreenChange();
    void writeCarriedPlace();
    void trackScreen(const VisibleScreen &screen, AnalyticsEntryPoint entryPoint);
    void logSurfaceView(AnalyticsSurface surface, AnalyticsEntryPoint entryPoint);
    // The loading's and the links' subscriptions and reactions.
    void connectLoading();
    void connectDeepLinks();

    Dependencies m_deps;
    MobileChatsViewModel *m_viewModel;
    MobileAssetNavigationModel *m_assetNavigation;
    MobileChatsSwitcherModel *m_switcher;
    MobileChatsSheetsModel *m_sheets;
    MobileChatsPagesModel *m_pages;
    FieldNotifier<MobileChatsRootModel, Field> m_notifier{*this, &MobileChatsRootModel::changed};

    QHash<QString, ConversationActivity> m_runningActivity;
    bool m_isSelected = false;
    int m_rootTaps = 0;
    int m_tabBarSelections = 0;

    bool m_settingsShowsMemory = false;
    bool m_wyrleSettingsDeleting = false;
    TaskHandle m_editAgentTask;
    TaskHandle m_editProviderKeyTask;
    AnalyticsEntryPoint m_assetLinkEntryPoint = AnalyticsEntryPoint::unknown;
    QList<Role> m_wyrleRoles;
    bool m_isLoadingWyrleRoles = false;
    qint64 m_wyrleRolesRequest = 0;
    bool m_didLoadInitialState = false;
    qint64 m_screenChanges = 0;

    // What the frame last saw, for its change reactions.
    MobileChatsViewModel::Route m_seenRoute;
    std::optional<QString> m_seenAssetTargetId;
    qint64 m_seenAssetRequests = 0;

    // --- The loading's and the links' own ----------------------------------------------
    QCoro::Task<void> loadInitial(CancellationToken token = {});
    QCoro::Task<void> loadWyrleRoles(CancellationToken token = {});
    QCoro::Task<void> reloadWyrleRoles(CancellationToken token = {});
    // True when the narrow layout took the link.
    bool takeDeepLink(const DeepLinkTarget &target, AnalyticsEntryPoint entryPoint);
    void followPendingDeepLink();
    void followWyrleRequest(const AppState::WyrleNavigationRequest &request);
    QCoro::Task<void> followThreadLink(Thread thread, quint64 navigationGeneration, quint64 signIn,
        AnalyticsEntryPoint entryPoint);
    QCoro::Task<void> followTaskLink(QString taskId, QString wyrleId, quint64 navigationGeneration, quint64 signIn,
        AnalyticsEntryPoint entryPoint);
    QCoro::Task<void> followEditAgentLink(QString wyrleId, QString roleId, qint64 screenChanges,
        AnalyticsEntryPoint entryPoint, CancellationToken token);
    QCoro::Task<void> followEditProviderKeyLink(QString accountId, AnalyticsEntryPoint entryPoint,
        CancellationToken token);
    QCoro::Task<void> followNewOmbryThreadLink(std::optional<QString> action, AnalyticsEntryPoint entryPoint,
        qint64 screenChanges);
    QCoro::Task<void> followInviteLink();

    void connectNotifications();
    // The loads keyed by the person's id and by the selected wyrle, run
    // while the tab is shown and again when their key changes.
    void restartAccountLoad();
    void restartWyrleLoads();
    void cancelLoads();
    // Takes the link, and clears it when taken unless another came meanwhile.
    void followLink(const DeepLinkTarget &target);
    // A deletion posted for another account is none of this tab's business.
    bool concernsThisAccount(const QString &firebaseUserId) const;

    bool m_isShown = false;
    bool m_sceneActive = true;
    TaskHandle m_initialLoad;
    TaskHandle m_accountLoad;
    std::optional<QString> m_accountLoadUser;
    TaskHandle m_rolesLoad;
    TaskHandle m_archivedLoad;
    TaskHandle m_memoryLoad;
    std::optional<QString> m_seenConversationKey;
    std::optional<QString> m_reportedAssetId;
    // The pending link as last seen, and the one last acted on while it stays.
    std::optional<DeepLinkTarget> m_seenPendingDeepLink;
    std::optional<DeepLinkTarget> m_followedDeepLink;

    // Declared last: ended first, so no task outlives what it reaches.
    TaskGroup m_tasks;
};

} // namespace quorell
