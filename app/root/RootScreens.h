#pragma once

#include "app/AppStartUp.h"
#include "app/MainWindow.h"
#include "app/root/ActivityPaneAssembly.h"
#include "app/root/AppRootReactions.h"
#include "app/root/AppRootRoute.h"
#include "app/root/DesktopLayoutAssembly.h"
#include "app/root/MobileLayoutAssembly.h"
#include "app/root/RemoteNotificationRefreshes.h"
#include "app/root/SharedProposalCardAssembly.h"
#include "app/root/TasksPageAssembly.h"
#include "base/async/TaskGroup.h"
#include "base/cache/ContentCacheRegistry.h"
#include "services/account/CurrentAccount.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "ui/cards/AssetCardServices.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/signin/OnboardingServices.h"
#include "ui/signin/SignInScreenServices.h"
#include "ui/tray/LocalAgentTrayIcon.h"
#include "viewmodels/chat/VisibleThreadCounts.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/signin/KeySyncModel.h"
#include "viewmodels/signin/SettingUpWorkspaceModel.h"
#include "viewmodels/tasks/TaskSortPreference.h"
#include "viewmodels/workspace/WyrleAvatarSource.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class AgentModelChoices;
class AssetLibraryLoading;
class AssetThumbnailStore;
class BackendUser;
class WyrleSendApps;
struct RootObjects;
struct RootPlatform;
struct RootSession;
struct RootChat;

// Signs out when it goes, so that the account's objects go while the root's
// objects they use are still there.
class AccountTeardown final
{
public:
    explicit AccountTeardown(CurrentAccount &account)
        : m_account(account)
    {
    }
    AccountTeardown(const AccountTeardown &) = delete;
    AccountTeardown &operator=(const AccountTeardown &) = delete;
    ~AccountTeardown() { m_account.signOut(); }

private:
    CurrentAccount &m_account;
};

// The windows and what they show: the Settings window's root, the voice
// notes being sent, the asset cards, the shell's services, the main window
// with its root view, menus and tray, and the task groups that end first.
struct RootScreens final
{
    explicit RootScreens(RootObjects &objects);
    RootScreens(const RootScreens &) = delete;
    RootScreens &operator=(const RootScreens &) = delete;

    // The main window's root view, and its reactions to what the app learns
    // of: the root's appearance, sessions, the account key, workspace
    // readiness and scene phases.
    void makeRootContent();
    // The root view, anew for each typography.
    QWidget *makeRootView(QWidget *parent);
    // What the screens before the main content reach.
    SignInScreenServices signInScreenServices();
    OnboardingServices onboardingServices();
    KeySyncModel::Dependencies keySyncDependencies();
    SettingUpWorkspaceModel::Dependencies settingUpWorkspaceDependencies();
    // The home window's one set of approvals beside the conversation, kept
    // by its host and read by every view inside through the environment.
    void applyAlongsideApprovalsHost(QWidget &home);
    void makeRootReactions();
    // What the main content of a session works with.
    HomeController::Dependencies homeDependencies();
    // The user of the session the main content is made for: what is made
    // inside it lives no longer than that session. Empty when the session's
    // objects could not be built.
    QString contentAccountId() const;
    DesktopLayoutCollaborators desktopLayoutCollaborators();
    MobileLayoutCollaborators mobileLayoutCollaborators();
    // The Activity page's services: its model over the app's stores and
    // services, the badge steps, and the signed-in account's reads.
    ActivityPaneServices activityPaneServices();
    DraftThreadPaneServices draftThreadPaneServices();
    OverviewPaneServices overviewPaneServices();
    MemoryPagesPaneServices memoryPagesPaneServices();
    WyrleSettingsPageServices wyrleSettingsPageServices();
    // A wyrle's asset library, for both layouts.
    AssetLibraryPaneServices assetLibraryPaneServices();
    // What one account's asset cards reach, made by its session with its
    // client, asset library, connected apps, person's backend user and card views.
    AssetCardServices assetCardServices(APIClient &api, AssetLibraryLoading &library, WyrleSendApps &sendApps,
        const BackendUser &backendUser, const AssetCardViews &views, AccountHandle account);
    // The views one account's asset cards and libraries place, and the sheets
    // they open, made by its session over its client and its thumbnails.
    AssetCardViews assetCardViews(APIClient &api, AssetThumbnailStore &thumbnails);
    // A wyrle's people page, for both layouts.
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> peoplePageMaker();
    std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> connectionsPageMaker();
    std::function<QWidget *(const QString &wyrleId, QWidget *parent)> automationsPageMaker();
    // A wyrle's tasks or "On me", for both layouts.
    TasksPageMaker tasksPageMaker();
    // The AI connections page, wherever it is shown.
    std::function<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> providerKeysPageMaker();
    std::function<QWidget *(const std::optional<WorkspaceTabType> &request, QWidget *parent)> usageSettingsPageMaker();
    // The real settings panes, for the Settings window and the narrow layout's settings stack.
    SettingsPaneBuilders settingsPaneBuilders();
    // A screen's own model choices, for the agent form and the agents page.
    std::function<std::shared_ptr<AgentModelChoices>()> agentModelChoicesMaker();
    // The agent form, for both layouts and the agents page.
    MakeAgentForm agentFormMaker();
    // A wyrle's agents page, for both layouts.
    WyrleAgentsPageServices agentsPageServices();
    ThreadScreenServices threadScreenServices();
    // The proposal card a thread's host shows, by proposal id.
    std::function<QWidget *(const QString &proposalId, QWidget *parent)> proposalCardMaker();
    ProposalComposerServices proposalComposerServices();
    // A shared proposal card's, for the thread host of either layout.
    SharedProposalCardView::Services sharedProposalCardServices();
    // The composers' and voice messages' upload, through whichever account
    // is signed in when it starts.
    ComposerUploads::UploadFile accountUploadFile();
    void showSettingsWindow();
    AppRootRouteInputs rootRouteInputs() const;
    void observeRootRoute(const QObject *context, const std::function<void()> &onChange);
    // The account key's state follows the identity session.
    void handleFirebaseSessionChange(const std::optional<QString> &sessionId);
    // What a remote notification refreshes: the signed-in account's threads
    // (nothing while signed out), the streaming sessions, the activity
    // badge, and the asset library, told over the bus.
    RemoteNotificationRefreshes remoteNotificationRefreshes();
    // A link opened from outside the app.
    void handleDeepLink(const QString &link);
    // The Settings window's inputs: the app's build, the root route and the session.
    SettingsWindowRoot::Inputs settingsWindowInputs() const;
    // The menu bar's commands, the Settings window, the Debug menu of
    // development builds, the banners over the window's content and the tray.
    void makeMenusAndWindows();
    void raiseMainWindow();

    // The whole root, whose later groups are reached only once every group
    // was made, and the groups made before this one.
    RootObjects &root;
    RootPlatform &platform;
    RootSession &session;
    RootChat &chats;
    // What the Settings window shows, and whether it is open.
    SettingsWindowRoot settingsWindowRoot;
    // Over every thread screen: the voice notes being sent, the threads on screen.
    VoiceSubmissionRegistry voiceSubmissions;
    VisibleThreadCounts visibleThreads;
    // What draws every account's asset thumbnails from a downloaded file, and
    // whether an asset's content opens here.
    InProcessAssetThumbnailGenerator assetThumbnailGenerator;
    AssetAvailabilityResolver assetAvailability;
    // The order every tasks page sorts by.
    TaskSortPreference taskSort;
    // Every wyrle icon's picture, from the files kept on this computer, else
    // the backend for whoever is signed in.
    const WyrleAvatarSource wyrlePictures;
    // The account's objects go after the window, before the root's objects.
    AccountTeardown accountTeardown;
    // Whether a test host runs the app: no start-up steps, no root view.
    const bool isTestHost;
    // The root view's reactions; none under a test host. They act only
    // through the window's connections, so they go after it.
    std::optional<AppRootReactions> rootReactions;
    MainWindow mainWindow;
    // The windows and the tray beside the main window; none under a test host.
    std::optional<SettingsWindow> settingsWindow;
    std::optional<LocalAgentTrayIcon> trayIcon;
    // Destroyed first: the workspace loads begun at sign-in end with the root.
    TaskGroup workspaceLoads;
    // The draft flushes and feed polls the root's reactions start.
    TaskGroup reactionTasks;
};

} // namespace quorell
