#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "app/ChatViewModelFactory.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/ClaudeHelperApp.h"
#include "app/delegate/QuitCoordinator.h"
#include "app/root/RootSessionCollaborators.h"
#include "base/cache/ContentCacheRegistry.h"
#include "base/ref/OptionalRef.h"
#include "localagent/claude/ClaudeHelperFile.h"
#include "localagent/claude/ClaudeHelperLauncher.h"
#include "localagent/files/FileAccessManager.h"
#include "localagent/runtimes/LocalRuntimes.h"
#include "localagent/service/LocalAgentService.h"
#include "models/navigation/DeepLinkTarget.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/notifications/ApplicationBadge.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/push/DesktopPushMessaging.h"
#include "platform/push/InProcessRemotePush.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "platform/session/DBusSessionEvents.h"
#include "platform/session/QtAppWindows.h"
#include "platform/session/QtNetworkPathMonitor.h"
#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/activity/ActivityService.h"
#include "services/attention/InAppNotificationStore.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/mcpservers/MCPServerManager.h"
#include "services/mcpservers/WorkspaceMCPManager.h"
#include "services/auth/AuthService.h"
#include "services/auth/SignedInAccount.h"
#include "services/auth/federated/OAuthCredentialFlow.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/connectedapps/ConnectedAppAccounts.h"
#include "services/drafts/DraftSync.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransfer.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/memory/MemoryService.h"
#include "services/memory/SavedDocuments.h"
#include "services/notifications/PushNotificationService.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/provideraccounts/UsageService.h"
#include "services/ombry/OmbryAccountSwitch.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/roles/RoleService.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/tasks/TaskService.h"
#include "services/threadchanges/ThreadChanges.h"
#include "services/threads/ThreadService.h"
#include "services/upload/UploadService.h"
#include "services/workspace/WaitingWork.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "services/wyrles/WyrleInviteAcceptFlow.h"
#include "services/wyrles/WyrleMCPServerUse.h"
#include "services/wyrles/WyrleResourcePickers.h"
#include "services/wyrles/WyrleService.h"
#include "ui/message/MessageBubbleServices.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/settings/SettingsSaveChains.h"
#include "viewmodels/tray/LocalAgentServiceState.h"

#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIDownloader;
class AssetCreationUploads;
class AssetLibraryService;
class AssetLibrarySortChoice;
class AssetReconciliationCoordinator;
class AssetSearchIndex;
class AssetThumbnailStore;
class AudioCapture;
class BackendUser;
class WyrleConnectedAppsManager;
class WyrleSendApps;
struct AssetCardViews;
struct RootObjects;
struct RootPlatform;

// The change feed's platform sources: the app's windows, the desktop
// session over D-Bus (a missing bus only means its events never come) and
// the network path. Made before the client, which they outlive.
struct ChangeFeedSources
{
    QtAppWindows windows;
    DBusSessionEvents session{QDBusConnection::systemBus(), QDBusConnection::sessionBus()};
    QtNetworkPathMonitor networkPath;
};

// Who is signed in and what follows them: the current account and the
// slots its session's objects are exposed in, the root's API client and
// encryption, push and the application delegate, this computer as a local
// agent, the session service and the change feed.
struct RootSession final
{
    explicit RootSession(RootObjects &objects);
    RootSession(const RootSession &) = delete;
    RootSession &operator=(const RootSession &) = delete;

    // The signed-in account's thread, as the backend has it; with nobody
    // signed in no request goes out. Ends when the account does.
    QCoro::Task<Thread> fetchAccountThread(QString threadId, std::optional<QString> accountId = std::nullopt);
    // A new thread without a title in the signed-in account's wyrle.
    QCoro::Task<Thread> createAccountThread(QString wyrleId, std::optional<QString> agentId);
    // The session is read only once the agent syncs, after every member was made.
    LocalAgentService::Dependencies localAgentDependencies();
    // What the push service's notifications start in the account's
    // services; each is reached only when a notification arrives.
    NotificationFollowUps notificationFollowUps();
    // A bootstrap's accounts and the setup-required replies of the turns its
    // user started, in the order of the readiness store's reads; nothing
    // while signed out.
    void offerBootstrapRead(const WorkspaceStore::ProviderAccountRead &read);
    // The root's client and the account's share everything but the signed-in user.
    APIClient::Dependencies apiDependencies(std::function<std::optional<QString>()> currentFirebaseUserID);
    // The account's workspace and lists read anew each time the backend
    // answers again after a time away.
    void reloadWhenTheBackendAnswersAgain(AccountSession &session, WorkspaceStore &workspace);
    // The signed-in account's objects, each after those it uses. Its client
    // sends nothing once another account is signed in.
    void makeAccountObjects(AccountSession &session);
    // The signed-in account's wyrles; none while signed out.
    QList<Wyrle> accountWyrles() const;
    // Calls onChange when the signed-in account's workspace changes one of
    // fields, and when another session, or none, takes over; the connections
    // end with context.
    void observeAccountWorkspace(const QObject *context, FieldSet<WorkspaceStore::Field> fields,
        std::function<void()> onChange) const;

    // The whole root, whose later groups are reached only once every group
    // was made, and the groups made before this one.
    RootObjects &root;
    RootPlatform &platform;
    // Which schemes this build's links use and its development slot; read
    // once from the Info keys.
    const DeepLinkEnvironment deepLinkEnvironment;
    // Who is signed in: everything below asks it, never the identity client.
    SignedInAccount signedIn;
    CurrentAccount currentAccount;
    // The signed-in account's workspace: its wyrles, threads and what the
    // bootstrap brought; none while signed out.
    OptionalRef<WorkspaceStore> accountWorkspace;
    // The signed-in account's road to a thread's conversation.
    OptionalRef<ChatService> accountChat;
    // The signed-in account's thread service and thread-screen view models;
    // none while signed out.
    OptionalRef<ThreadService> accountThreads;
    // The renames and archive changes the thread lists send.
    OptionalRef<ThreadChanges> accountThreadChanges;
    OptionalRef<ChatViewModelFactory> accountChatViewModels;
    OptionalRef<MessageBubbleServices> accountBubbles;
    // The signed-in person's backend user id, once the user record is in.
    OptionalRef<BackendUser> accountBackendUser;
    // The signed-in account's connected apps per wyrle, for where its asset
    // cards and libraries send an asset.
    OptionalRef<WyrleSendApps> accountSendApps;
    // The sort the signed-in person last chose in an asset library, and the
    // on-device text of its assets that the libraries search.
    OptionalRef<AssetLibrarySortChoice> accountAssetLibrarySort;
    OptionalRef<AssetSearchIndex> accountAssetSearchIndex;
    // The signed-in account's asset endpoints, its files' downloads, what a
    // new-asset sheet sends (an abort outlives its sheet), the tiles'
    // thumbnails and the views and sheets its cards and libraries place.
    OptionalRef<AssetLibraryService> accountAssetLibrary;
    OptionalRef<APIDownloader> accountAssetDownloads;
    OptionalRef<AssetCreationUploads> accountAssetCreationUploads;
    OptionalRef<AssetThumbnailStore> accountAssetThumbnails;
    OptionalRef<AssetCardViews> accountAssetCardViews;
    OptionalRef<UploadService> accountUploads;
    // The signed-in account's unsent composer texts, and the threads that
    // have a server draft.
    OptionalRef<DraftSync> accountDrafts;
    // The signed-in account's memory entries, and its memory pages, which
    // every memory screen shows.
    OptionalRef<MemoryService> accountMemory;
    OptionalRef<MemoryPagesModel> accountMemoryPages;
    // The signed-in person's AI connections, read through its caches and
    // changed through it alone.
    OptionalRef<ProviderAccountService> accountProviderAccounts;
    // The wyrles' connections an AI connection's delete affects, shared by
    // the signed-in person's AI connections pages.
    OptionalRef<WyrleConnectedAppsManager> accountProviderKeysWyrleApps;
    // The signed-in person's AI usage as the backend counts it.
    OptionalRef<UsageService> accountUsage;
    // Whether the signed-in person's agents can answer and sends to them must
    // wait; none while signed out.
    OptionalRef<ProviderReadinessStore> accountReadiness;
    // Moves the signed-in person's assistant to another AI connection.
    OptionalRef<OmbryAccountSwitch> accountOmbrySwitch;
    // Whether each wyrle answers Slack for the signed-in person, renewed at
    // most once a day while the app is in front.
    OptionalRef<SlackAnswersStore> accountSlackAnswers;
    // The signed-in person's memory proposals, Slack reply drafts and key
    // questions; how every approval beside a conversation is answered, and
    // what its card says of a failed answer.
    OptionalRef<MemoryProposalStore> accountMemoryProposals;
    OptionalRef<SlackDraftStore> accountSlackDrafts;
    OptionalRef<KeyQuestionStore> accountKeyQuestions;
    OptionalRef<AlongsideApprovalAnswers> accountAlongsideAnswers;
    OptionalRef<AlongsideApprovalsSlotModel> accountAlongsideSlot;
    // The signed-in account's running turns, and the messages written while
    // one runs.
    OptionalRef<ChatStreamingManager> accountStreaming;
    OptionalRef<SendQueue> accountSendQueue;
    // The shared proposal cards the screens loaded and the proposals waiting
    // for the signed-in person.
    OptionalRef<SharedProposalStore> accountSharedProposals;
    // Where the signed-in person was, their wyrle order and the activity
    // they have seen, shared with their other devices.
    OptionalRef<PlaceStore> accountPlace;
    // The signed-in person's arrivals in wyrles and threads, written into the
    // place store's state.
    OptionalRef<LastVisits> accountVisits;
    // The signed-in account's wyrle list and its wyrles' agents and people,
    // each kept for a short while.
    OptionalRef<WyrleService> accountWyrleService;
    OptionalRef<RoleService> accountRoles;
    OptionalRef<WyrleCollaborationService> accountCollaboration;
    // The signed-in member's connected-app accounts, what the apps bound to
    // a wyrle offer to choose and a wyrle's saved documents.
    OptionalRef<ConnectedAppAccounts> accountConnectedApps;
    OptionalRef<WyrleResourcePickers> accountResourcePickers;
    OptionalRef<SavedDocuments> accountSavedDocuments;
    // The signed-in member's MCP servers, which of them each wyrle may use,
    // and the workspace MCP keys with their tool calls.
    OptionalRef<MCPServerManager> accountMCPServers;
    OptionalRef<WyrleMCPServerUse> accountWyrleMCPServers;
    OptionalRef<WorkspaceMCPManager> accountWorkspaceMCP;
    // The signed-in account's task lists and their changes, for every tasks
    // page, and the task each wyrle's page should open next.
    OptionalRef<TaskService> accountTasks;
    OptionalRef<TaskOpenRequests> accountTaskOpenRequests;
    // The signed-in account's automations whose change is in flight, from
    // any screen.
    OptionalRef<AutomationChanges> accountAutomationChanges;
    // The two reconciliations of the signed-in account's assets: its
    // automations' assets, and its default wyrle's resealed.
    OptionalRef<AssetReconciliationCoordinator> accountAutomationAssets;
    OptionalRef<AssetReconciliationCoordinator> accountDefaultWyrleReseal;
    // The turns that wait for the signed-in person; each applied bootstrap
    // refreshes it.
    OptionalRef<WaitingWork> accountWaitingWork;
    // The signed-in account's key, exported to a key file and imported from one.
    OptionalRef<KeyTransfer> accountKeyTransfer;
    // The signed-in person's activity summary, which the Activity badge and
    // page read, and through which a thread is marked read.
    OptionalRef<ActivityService> accountActivity;
    // The Activity badge over that summary, which keeps the feature stores in
    // step with the summary's fingerprints.
    OptionalRef<ActivityBadgeStore> accountActivityBadges;
    // The banners of requests that wait for the signed-in person, shown
    // while the app is in front.
    OptionalRef<InAppNotificationStore> accountInAppNotifications;
    // Takes the signed-in person to the wyrle an accepted invitation joined.
    OptionalRef<WyrleInviteAcceptFlow> accountInviteAcceptFlow;
    // The signed-in person's notification settings saves, from every
    // settings pane: one request on the wire at a time.
    OptionalRef<SettingsSaveChains> accountSettingsSaves;
    // What every thread screen of this run shares: the threads closed as
    // deleted, and the microphone.
    std::shared_ptr<QSet<QString>> handledDeletedThreadIds;
    std::shared_ptr<AudioCapture> threadAudioCapture;
    ServerClock serverClock;
    InstallationId installationId;
    // Every backend request of the root's objects goes through this client.
    // It keeps nothing of an account: each request is bound to the user it
    // was built for.
    APIClient api;
    EncryptionService encryption;
    OAuthCredentialFlow oauthCredentials;
    // Push, the helper app and the local agent as the application delegate
    // sees them.
    InProcessRemotePush remotePush;
    // No push-messaging service on the desktop: no messaging token is made.
    DesktopPushMessaging pushMessaging;
    // That something waits for the person, which the window and the tray
    // show: raised by a notification with a badge, cleared with the badge.
    ApplicationBadge applicationBadge;
    // The user's permission for notifications, the offer to turn them on
    // after an agent finished while the user looked elsewhere, and this
    // computer's presence reports.
    DesktopNotificationCenter notificationCenter;
    PushNotificationService push;
    // Where the Claude helper app says how to reach it, for the launcher and
    // the Claude turns; the launcher starts it after launch and asks it to
    // quit at exit when this process started it.
    const ClaudeHelperFile::Location claudeHelperFile;
    ClaudeHelperLauncher claudeHelperLauncher;
    ClaudeHelperApp claudeHelper;
    // The folders the user granted to agents' tools and Claude turns.
    FileAccessManager fileAccess;
    // This machine as a local agent. Not per account: it binds itself to the
    // signed-in account, and the session's sign-out resets that binding. The
    // runs and clients of its runtimes and the tools it serves are made
    // below, over it.
    LocalRuntimes localAgentRuntimes;
    LocalAgentService localAgent;
    LocalAgentServiceState localAgentState;
    AppDelegate appDelegate;
    // Every quit path goes through it: unsent place changes and the helper
    // are waited for, each for a bounded time.
    QuitCoordinator quitCoordinator;
    // The signed-in account's AI connections as the root's objects and the
    // screens reach them.
    SignedInProviderAccounts providerAccounts{accountProviderAccounts};
    // The workspace snapshots of this computer, read from launch on, before
    // anyone is known to be signed in; each account's store writes through it.
    std::shared_ptr<WorkspaceSnapshotWriter> workspaceSnapshots;
    RootSessionCollaborators sessionCollaborators;
    AuthService auth;
    // The change feed keeps the cached workspace fresh; the signed-in
    // account is the identity service's, as the requests are bound to it.
    ChangeFeedSources changeFeedSources;
    ChangeFeedClient changeFeed;
};

} // namespace quorell
