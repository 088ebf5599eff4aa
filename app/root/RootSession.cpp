/*
 * Builds the services that serve the whole run of the program and, for each sign-in, the set that
 * belongs to a single account. The constructor makes the first kind and ties them together with
 * callbacks that look up other members only when they are called. currentAccount calls
 * makeAccountObjects for a new session, which makes the account's stores in order of dependence
 * and puts most of them into account slots. Long-lived services such as push, the change feed and
 * sign-in reach the account through these slots, which are empty while nobody is signed in. Code
 * that needs an account therefore tests its slot at the time of use.
 */
#include "app/root/RootSession.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIError.h"
#include "api/client/downloads/APIDownloader.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "app/root/APISettingsAccountSaver.h"
#include "app/root/AccountStreaming.h"
#include "app/root/RemoteNotificationRefreshes.h"
#include "app/root/RootObjects.h"
#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"
#include "models/navigation/DeepLinkTarget.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/audio/QtAudioCapture.h"
#include "services/account/BackendRecheck.h"
#include "services/account/BackendUser.h"
#include "services/account/SignedInObject.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/AssetReconciliationCoordinator.h"
#include "services/assets/creation/AssetCreationUploads.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "services/assets/WyrleSendApps.h"
#include "services/chat/AgentRunMessages.h"
#include "services/chat/ChatFiles.h"
#include "services/chat/ChatService.h"
#include "services/encryption/KeyItemScope.h"
#include "services/proposals/LiveSharedProposalsTransport.h"
#include "services/providers/ProviderAccountsLoader.h"
#include "services/workspace/SourceLabelLookup.h"
#include "services/workspace/WorkspaceEventService.h"
#include "services/workspace/WorkspaceSnapshotFiles.h"
#include "services/workspace/WorkspaceSnapshotWriter.h"
#include "services/streaming/StreamingSessionsRecord.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/threads/PullRequestChecks.h"
#include "services/threads/ThreadNotifications.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "services/wyrles/WyrleAvatarFiles.h"
#include "ui/assets/handoff/AssetFanoutStatusSheet.h"
#include "viewmodels/assets/AssetLibrarySortChoice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QGuiApplication>

#include <functional>
#include <optional>

namespace quorell {

namespace {

// A small read that carries the session's token: a backend that forgot the
// session refuses it, and the refusal ends in the sign-in.
QCoro::Task<void> askTheBackend(APIClient &api, QString uid, CancellationToken token)
{
    // The fingerprint itself is thrown away; only whether the request is accepted matters. A
    // failure leaves through the awaited task, so the caller learns of it.
    co_await AuthProfileAPI::fetchKeyFingerprint(std::move(uid), api, std::move(token));
}

// The helper ships beside the program as an installed tree lays it out:
// bin/quorell and libexec/quorell/quorell-helper.
QString bundledClaudeHelperPath()
{
    // The path starts from the program's own folder, not the working directory. With the program
    // in /usr/bin the joined text is /usr/bin/../libexec/quorell/ plus the helper's name, and
    // cleanPath folds it to /usr/libexec/quorell/ plus that name. It works on the text alone and
    // does not check that the file exists.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/quorell/")
        + ClaudeHelperLauncher::helperProgramName);
}

// The store waits for the refresh, not for its verdict.
QCoro::Task<void> refreshWaitingTurns(WaitingWork &waitingWork, CancellationToken token)
{
    co_await waitingWork.refresh(std::move(token));
}

// What a quit waits for: the signed-in account's unsent drafts, none while
// signed out.
QCoro::Task<void> sendUnsentAccountDrafts(OptionalRef<DraftSync> drafts)
{
    if (drafts)
        co_await drafts->sendUnsentText();
}

// A store's load, whose verdict nobody waits for.
template <typename Store>
QCoro::Task<void> refreshStore(Store &store)
{
    // A template because the stores loaded this way need nothing in common but a refresh() that
    // can be awaited. The reference is kept in the suspended coroutine, so the store has to live
    // until the task is done.
    co_await store.refresh();
}

// A forced badge pass for the change feed; signed out there is none to run.
QCoro::Task<RefreshOutcome> refreshSignedInBadges(OptionalRef<ActivityBadgeStore> badges, CancellationToken token)
{
    // Signed out, the feed is told that the pass was deferred, an ordinary outcome and not an
    // error it would have to catch.
    if (!badges)
        co_return RefreshOutcome::deferred;
    // The first argument forces the pass, so a call from the feed asks for a fresh read.
    co_return co_await badges->refresh(true, std::move(token));
}

// Read and decoded off the main thread while the launch goes on and the
// identity client restores its session; the restore then only applies.
std::shared_ptr<WorkspaceSnapshotWriter> prefetchedWorkspaceSnapshots(const QString &appDataFolder)
{
    // The writer is shared: the session keeps it for all accounts, and each account's workspace
    // store gets the same one. Prefetching starts before the pointer is handed out, so the read is
    // under way by the time the first store asks for a snapshot.
    auto snapshots = std::make_shared<WorkspaceSnapshotWriter>(WorkspaceStore::snapshotFilesIn(appDataFolder));
    snapshots->prefetch();
    return snapshots;
}

// The workspace read anew; a failure is the store's to show.
QCoro::Task<void> refreshedWorkspace(WorkspaceStore &workspace)
{
    co_await workspace.refreshBootstrap();
}

} // namespace

// Many callbacks below capture this and name objects that come further down the list: push asks
// auth and changeFeed, for instance, and the API client asks encryption. That works as long as no
// service calls such a callback inside its own constructor, when the other object does not exist
// yet. Members are made in the order in which the class declares them, whatever order this list
// has, so moving a declaration can break an argument that is used at once.
RootSession::RootSession(RootObjects &objects)
    : root(objects)
    , platform(objects.platform)
    , deepLinkEnvironment(DeepLinkEnvironment::fromDevSlotText(platform.info->value(InfoKey::devSlot)))
    , signedIn{platform.identity}
    , currentAccount{[this](AccountSession &session) { makeAccountObjects(session); }}
    , handledDeletedThreadIds(std::make_shared<QSet<QString>>())
    , threadAudioCapture(std::make_shared<QtAudioCapture>())
    , installationId{*platform.userDefaults}
    , api{apiDependencies([this] { return signedIn.currentFirebaseUserID(); })}
    , encryption{{
          .secrets = platform.keyring,
          .clock = platform.clock,
          .currentFirebaseUserIdProvider = [this] { return signedIn.currentFirebaseUserID(); },
          .keyItemScopeProvider =
              [this] {
                  // A build without a project id gives an empty text here, and keyItemScope has to
                  // work out the scope from that and the rest of the info.
                  return keyItemScope(platform.info->value(InfoKey::identityProjectId).value_or(QString()),
                      *platform.info);
              },
          .decryptionKeyLookupOverride = {},
          .fingerprints = EncryptionService::fingerprintCalls(api),
      }}
    , oauthCredentials{{
          .identity = platform.identity,
          .webAuthentication = platform.webAuthentication,
          .transport = platform.transport,
          .identityAPIOrigin = QUrl(platform.info->value(InfoKey::identityOrigin).value_or(QString())),
          .hostedDomainSuffix = platform.info->value(InfoKey::identityHostingSuffix).value_or(QString()),
          // The desktop's application id stands for the bundle identifier; empty when unset.
          .bundleIdentifier = QGuiApplication::desktopFileName(),
          .makeUuid = [] { return QUuid::createUuid(); },
      }}
    , notificationCenter{*platform.userDefaults, applicationBadge, QDBusConnection::sessionBus(),
          QGuiApplication::desktopFileName(),
          [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }}
    , push{{
          .clock = platform.clock,
          .defaults = *platform.userDefaults,
          .announcer = platform.announcer,
          .analytics = platform.analytics,
          .notificationCenter = notificationCenter,
          .remotePush = remotePush,
          .api = api,
          .signedIn = signedIn,
          .hostName = QSysInfo::machineHostName(),
          .devSlot = deepLinkEnvironment.devSlot,
          .messaging = pushMessaging,
          .pushKey = {.appDataFolder = platform.folders.appData, .devSlot = deepLinkEnvironment.devSlot},
          .isSignedIn = [this] { return auth.isAuthenticated(); },
          .applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
          .changeFeedIsEligible = [this] { return changeFeed.state().isEligible; },
          .presenceThreadId = [this] { return root.chats.appState.presenceThreadId(); },
          .notifications = platform.notifications,
          .activity = platform.activity,
          .appState = root.chats.appState,
          .followUps = notificationFollowUps(),
      }}
    , claudeHelperFile{.containerFolder = ClaudeHelperFile::standardContainerFolder(platform.folders.runtime),
          .devSlot = deepLinkEnvironment.devSlot}
    , claudeHelperLauncher{{
          .clock = platform.clock,
          .helperFile = claudeHelperFile,
          .bundledHelperPath = bundledClaudeHelperPath(),
          .programName = ClaudeHelperLauncher::helperProgramName,
      }}
    , claudeHelper{claudeHelperLauncher}
    , fileAccess{*platform.userDefaults, FileAccessManager::Dependencies::live(platform.folders.own())}
    , localAgentRuntimes{{
          .files = fileAccess,
          .openClawClients = [this]() -> OpenClawGatewayClients & {
              // The agent tools are reached through functions that return references, because they
              // belong to the root's agent objects, which are not there yet while this constructor
              // runs. The lookup happens at the call.
              return root.agents.localAgentTools.openClawClients();
          },
          .claude = [this]() -> ClaudeAgentTools & { return root.agents.claudeAgents; },
          .hermesLocalRuns = [this]() -> HermesLocalRuns & { return root.agents.hermesLocalRuns; },
      }}
    , localAgent{localAgentDependencies()}
    , localAgentState{localAgent}
    , appDelegate{{
          .clock = platform.clock,
          .environment = QProcessEnvironment::systemEnvironment(),
          .push = remotePush,
          .place = accountPlace,
          .hasUnsentDrafts = [this] { return accountDrafts && accountDrafts->hasUnsentText(); },
          .sendUnsentDrafts = [this] { return sendUnsentAccountDrafts(accountDrafts); },
          .helper = claudeHelper,
          .isLocalToolsEnabled = [this] { return localAgent.isUserEnabled(); },
          .isRelayWantedForCurrentUser = [this] { return localAgent.isRelayWantedForCurrentUser(); },
          .installNotificationCenterDelegate = [this] { push.becomeNotificationCenterDelegate(); },
          .handleAPNsToken = [this](const QByteArray &token) { push.receiveAPNsToken(token); },
          .handleRemotePushPayload =
              [this](const QVariantMap &userInfo) {
                  // The refreshes are fetched from the screens for each payload, so the handler
                  // works with the state at the moment the notification arrives and nothing from
                  // the screens is needed at construction.
                  handleRemoteNotificationPayload(userInfo, root.screens.remoteNotificationRefreshes());
              },
      }}
    , quitCoordinator{appDelegate,
          [this] {
              // The terminate function may be empty, and then a finished quit ends in nothing;
              // calling an empty std::function would throw instead.
              if (platform.terminate)
                  platform.terminate();
          }}
    , workspaceSnapshots{prefetchedWorkspaceSnapshots(platform.folders.appData)}
    , sessionCollaborators{accountWorkspace, root.chats.appState, accountPlace, push, localAgent,
          [this] {
              // Workspace snapshots and avatar pictures both lie in the app data folder and are
              // cleared together. A new kind of file kept there for an account belongs in this
              // callback too, or it stays on the disk after the others have gone.
              workspaceSnapshots->removeAll();
              WyrleAvatarFiles::removeAll(platform.folders.appData);
          },
          ClaudeHelperFile::helperFileEndpoint(claudeHelperFile)}
    , auth{{
          .identity = platform.identity,
          .signedIn = signedIn,
          .api = api,
          .analytics = platform.analytics,
          .liveActivities = platform.liveActivities,
          .currentAccount = currentAccount,
          .collaborators = sessionCollaborators,
          .clock = platform.clock,
          .oauthCredential =
              [this](FederatedProvider provider) {
                  // The scopes are looked up from the same provider value as the credential, so
                  // the two cannot drift apart.
                  return oauthCredentials.credential(provider, federatedScopes(provider));
              },
      }}
    , changeFeed{ChangeFeedClient::live({
                     .api = api,
                     .workspace = accountWorkspace,
                     .waitingWork = accountWaitingWork,
                     .place = accountPlace,
                     .notifications = platform.notifications,
                     .defaults = *platform.userDefaults,
                     .info = *platform.info,
                     .clock = platform.clock,
                     .signedIn = signedIn,
                     .streaming = streamingSessionsRecord(accountStreaming),
                     .invalidateRoles =
                         [this](const QString &wyrleId) {
                             // The feed can deliver a change while nobody is signed in or before
                             // the roles are made; there is no cache to invalidate then, and the
                             // change is dropped.
                             if (accountRoles)
                                 accountRoles->invalidateRoles(wyrleId);
                         },
                     .loadRoles =
                         [this](QString wyrleId, CancellationToken token) {
                             return awaitIfSignedIn(accountRoles, &RoleService::loadRoles, std::move(wyrleId), false,
                                 std::move(token));
                         },
                     .invalidateProviderAccounts = [this] { providerAccounts.invalidateAccounts(); },
                     .listProviderAccounts =
                         [this](CancellationToken token) { return providerAccounts.listAccounts(std::move(token)); },
                     .postAccountsDidChange =
                         [this](const QList<ProviderAccount> &accounts, const QDateTime &requestedAt) {
                             // The user id is read as the notice is posted, while requestedAt is
                             // passed through from the feed. A listener can compare it with newer
                             // reads and put a slow answer in its place.
                             quorell::postAccountsDidChange(platform.notifications, signedIn.currentFirebaseUserID(),
                                 accounts, requestedAt);
                         },
                     .invalidateActivity =
                         [this] {
                             if (accountActivity)
                                 accountActivity->invalidate();
                         },
                     .refreshBadges =
                         [this](CancellationToken token) {
                             // The slot is read at the start of each pass, so the feed, which
                             // outlives accounts, refreshes the badges of whoever is signed in
                             // then.
                             return refreshSignedInBadges(accountActivityBadges, std::move(token));
                         },
                     .raiseBadgeFeedRevision =
                         [this] {
                             if (accountActivityBadges)
                                 accountActivityBadges->raiseChangeFeedRevision();
                         },
                     .badgesEligible = [this] { return changeFeed.state().isEligible; },
                     .setBadgesEligible =
                         [this](bool eligible) {
                             // An eligibility change that finds no badge store is lost here.
                             // makeAccountObjects makes up for it by reading the feed's present
                             // state when it creates the store.
                             if (accountActivityBadges)
                                 accountActivityBadges->setEligible(eligible);
                         },
                     .reapplyBadgeFeedAfterPlaceRefresh =
                         [this] {
                             const OptionalRef<ActivityBadgeStore> badges = accountActivityBadges;
                             // The unread state depends on the last activity feed and on the
                             // places read so far. If the feed came first, it was applied without
                             // those places; once they are in, the same feed is applied again.
                             // Without a completed place read or a stored feed there is nothing to
                             // correct, so every part of the test must hold. No request is sent.
                             if (auth.isAuthenticated() && accountPlace && accountPlace->hasRead() && badges
                                 && badges->latestFeed())
                                 badges->updateUnreadState(*badges->latestFeed());
                         },
                 }),
          {
              .windows = changeFeedSources.windows,
              .session = changeFeedSources.session,
              .networkPath = changeFeedSources.networkPath,
              .observeAccount =
                  [this](const QObject *context, std::function<void()> onChange) {
                      // The signal reports many fields, but for the feed only a change of the
                      // session id counts as a change of account. The connection is returned so
                      // that the feed can drop it, and the context object ends it in any case.
                      return QObject::connect(&auth, &AuthService::changed, context,
                          [onChange = std::move(onChange)](AuthService::Field field) {
                              if (field == AuthService::Field::firebaseSessionID)
                                  onChange();
                          });
                  },
          }}
{
}

QCoro::Task<Thread> RootSession::fetchAccountThread(QString threadId, std::optional<QString> accountId)
{
    // The slot is read once into a local, so the test and the call below are about the same
    // service.
    const OptionalRef<ThreadService> threads = accountThreads;
    if (!threads)
        throw APIError(apierror::NoAuthToken{});
    // The handle is taken before the first suspension, so its token stands for the account that
    // asked. Taken after the wait, it could belong to someone who signed in meanwhile.
    const AccountHandle account = currentAccount.handle();
    co_return co_await threads->fetchThread(std::move(threadId), std::move(accountId), account.token());
}

QCoro::Task<Thread> RootSession::createAccountThread(QString wyrleId, std::optional<QString> agentId)
{
    const OptionalRef<ThreadService> threads = accountThreads;
    // As in fetchAccountThread, the signed-out error is carried by the task and shows when it is
    // awaited, in the same form as a request without a token.
    if (!threads)
        throw APIError(apierror::NoAuthToken{});
    const AccountHandle account = currentAccount.handle();
    // The wyrle and the optional agent are filled in, and the remaining details are left empty for
    // the thread service to deal with. The account token ties the new thread to the account that
    // asked for it.
    co_return co_await threads->createThread(std::nullopt, std::move(wyrleId), std::move(agentId), {}, std::nullopt,
        account.token());
}

// Called while the constructor is still making members, so it must do no more than capture this;
// none of the slots may be read here. Push lives longer than any account, which is why the
// callbacks that need account data look up their slot each time and do nothing when it is empty.
NotificationFollowUps RootSession::notificationFollowUps()
{
    return {
        .requestThreadListRefresh =
            [this](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                if (const OptionalRef<ThreadService> threads = accountThreads)
                    threads->requestThreadListRefresh(std::move(wyrleId), std::move(threadId));
            },
        .requestThreadMetadataRefresh =
            [this](std::optional<QString> wyrleId, QString threadId) {
                // A refresh asked for while signed out is not queued: the next account loads its
                // own lists.
                if (const OptionalRef<ThreadService> threads = accountThreads)
                    threads->requestThreadMetadataRefresh(std::move(wyrleId), std::move(threadId));
            },
        .requestThreadMessagesRefresh =
            [this](std::optional<QString> wyrleId, QString threadId) {
                if (const OptionalRef<ThreadService> threads = accountThreads)
                    threads->requestMessagesRefresh(std::move(wyrleId), std::move(threadId));
            },
        .reconcileThread = [this](QString threadId) -> QCoro::Task<void> {
            // Nobody's turns while signed out.
            if (const OptionalRef<ChatStreamingManager> streaming = accountStreaming)
                co_await streaming->reconcileThread(std::move(threadId));
        },
        .refreshActivityBadge = [this](bool force) { return refreshActivityBadge(accountActivityBadges, force); },
        .postAssetLibraryShouldRefresh =
            [this](const QString &wyrleId) { postAssetLibraryShouldRefresh(platform.notifications, wyrleId); },
        .showInAppNotification =
            [this](const InAppNotificationPayload &payload) {
                // Signed out no banner shows: it would answer for nobody.
                if (accountInAppNotifications)
                    accountInAppNotifications->show(payload);
            },
        .signedInAccount = [this] { return currentAccount.handle(); },
        .recordApprovalRefusal =
            [this](const QString &threadId, const QString &turnId, const std::optional<qint64> &evidenceVersion,
                const QString &text) {
                // A refusal that arrives after a sign-out is dropped, because the answerer belongs
                // to the streaming of the account that has gone.
                if (const OptionalRef<ChatStreamingManager> streaming = accountStreaming)
                    streaming->answerer().recordApprovalRefusal(threadId, turnId, evidenceVersion, text);
            },
        .clearBadgeLabel = [this] { applicationBadge.clear(); },
    };
}

LocalAgentService::Dependencies RootSession::localAgentDependencies()
{
    // This runs inside the constructor's list, before auth is made. Passing a reference to it is
    // allowed, but nothing on this path may call it yet; it can be used once the service is at
    // work.
    LocalAgentService::Dependencies deps = LocalAgentService::live(api, *platform.info, platform.identity, signedIn,
        auth, *platform.userDefaults, platform.analytics, platform.journeys, platform.clock, localAgentRuntimes);
    // The tool serving is made later, over the service; the relay hands
    // it a call only once it runs, after every member was made.
    deps.handleToolCall = [this](LocalAgentToolCall call, CancellationToken token) {
        return root.agents.localAgentTools.handleToolCall(std::move(call), std::move(token));
    };
    // Sealing is reached through the root in the same late way as the call handler, so an outgoing
    // payload goes through the tools object that also handles the calls.
    deps.sealOutbound = [this](QString requestId, QJsonObject payload, LocalAgentPayloadStage stage) {
        return root.agents.localAgentTools.sealOutbound(std::move(requestId), std::move(payload), stage);
    };
    // The two callbacks replace whatever the live dependencies hold for them, so they have to be
    // set before the struct is handed to the service.
    return deps;
}

void RootSession::offerBootstrapRead(const WorkspaceStore::ProviderAccountRead &read)
{
    // The workspace is made before the readiness store in makeAccountObjects, so a read can arrive
    // with the slot still empty. It is dropped then, as it is after a sign-out.
    if (!accountReadiness)
        return;
    // The read's start time and completeness are given separately, beside a closure that does the
    // applying, so the store can judge the read before anything changes. The closure copies what
    // it needs, because the read is a reference that may be gone when it runs. The messages are
    // first narrowed to those the reading user invoked, so that other people's runs do not count
    // as evidence about this person's accounts.
    accountReadiness->offerAccountRead(read.startedAt, read.accountsAreComplete,
        [messages = ProviderReadinessStore::messagesInvokedBy(read.messages, read.userId), accounts = read.accounts,
            isComplete = read.accountsAreComplete, at = read.startedAt](ProviderReadinessStore &store) {
            store.applyBootstrap(messages, accounts, isComplete, at);
        });
}

void RootSession::reloadWhenTheBackendAnswersAgain(AccountSession &session, WorkspaceStore &workspace)
{
    // The workspace is the connection's context, so the reaction ends when the account's store is
    // destroyed. That also keeps the captured references to the store and to the session's tasks
    // from being used afterwards.
    QObject::connect(&platform.backendReachability, &BackendReachability::changed, &workspace,
        [this, &workspace, &tasks = session.tasks()](BackendReachability::Field) {
            // The signal comes for both directions, and nothing can be loaded while the backend is
            // away. On its return one of two paths is taken: a shown wyrle gets a notification
            // that its lists should refresh, otherwise a task of this session reads the workspace.
            if (!platform.backendReachability.isReachable())
                return;
            // The wyrle on show reads its lists and the workspace anew; with
            // none on show, the workspace alone.
            if (const std::optional<Wyrle> &shown = root.chats.appState.selectedWyrle())
                platform.notifications.post(ThreadListShouldRefresh{.wyrleId = shown->id});
            else
                tasks.startLater([&workspace](CancellationToken) { return refreshedWorkspace(workspace); });
        });
}

// Serves two kinds of client. The session-wide one passes a function that asks who is signed in;
// each account's client passes one that asks about a fixed account. All else is the same for both,
// including the server clock, so what one client learns about the server's time holds for the
// other.
APIClient::Dependencies RootSession::apiDependencies(std::function<std::optional<QString>()> currentFirebaseUserID)
{
    // The key callback closes a circle: encryption is built with fingerprint calls that use the
    // API client, and the client needs encryption for the user key. Looking up encryption inside
    // the lambda lets the client be made first.
    return {
        .transport = platform.transport,
        .clock = platform.clock,
        .serverClock = serverClock,
        .info = *platform.info,
        .installationId = installationId,
        .currentFirebaseUserID = std::move(currentFirebaseUserID),
        .idToken = [this](QString uid) { return AuthService::idToken(platform.identity, std::move(uid)); },
        .renewedIdToken =
            [this](QString uid, QString refused) {
                // The refused token is handed over with the user id, so the renewal can tell which
                // token the backend turned down from one that has been renewed since.
                return AuthService::renewedIdToken(platform.identity, std::move(uid), std::move(refused));
            },
        // Read only once a request is built, after every member was made.
        .userKeyBase64 = [this](std::optional<QString> uid) { return encryption.defaultUserKeyBase64(std::move(uid)); },
        .isFirebaseUserChanged = &EncryptionService::isFirebaseUserChanged,
        .reachability = platform.backendReachability,
    };
}

QList<Wyrle> RootSession::accountWyrles() const
{
    // Signed out gives an empty list, the same answer as for an account without wyrles; a caller
    // who must tell them apart has to check the account.
    return accountWorkspace ? accountWorkspace->wyrles() : QList<Wyrle>();
}

// Lets a long-lived object follow the workspace across sign-ins. onChange is not called at the
// start, so callers set their first value themselves, as makeMenusAndWindows does before it
// observes. It runs for a change of the listed fields and for each change of account, including a
// sign-out, so it must cope with an empty slot.
void RootSession::observeAccountWorkspace(const QObject *context, FieldSet<WorkspaceStore::Field> fields,
    std::function<void()> onChange) const
{
    // Each store goes with its session, and its connections with it.
    const auto observe = [this, context, fields, onChange] {
        if (accountWorkspace)
            QObject::connect(accountWorkspace.pointer(), &WorkspaceStore::changed, context,
                [fields, onChange](WorkspaceStore::Field field) {
                    // Filtering here lets an observer of minimumBuild, say, stay untouched when
                    // the list of wyrles changes.
                    if (fields.contains(field))
                        onChange();
                });
    };
    // The first call connects to the store of an account that is already signed in; with nobody
    // there it does nothing, and the account observer below makes the connection later.
    observe();
    QObject::connect(&currentAccount, &CurrentAccount::changed, context, [observe, onChange] {
        // The new store is connected before onChange runs. A change that onChange itself sets off
        // in the store is then seen too.
        observe();
        onChange();
    });
}

// Makes one account's services in order of dependence. A service takes those made before it by
// reference; where it needs a later one it gets the slot, or a callback that tests the slot.
// Moving a line up may therefore leave a reference without its object, and moving one down may
// leave a slot empty for longer than its readers expect. The session owns what it makes, and
// expose puts an object into its slot for code outside.
void RootSession::makeAccountObjects(AccountSession &session)
{
    // This client asks signedIn about the id of this session and not about whoever is signed in. A
    // request left over from this account is thus not sent under the name of the next one. The id
    // is copied into the lambda, so it does not depend on the session parameter.
    APIClient &accountApi = session.make<APIClient>(
        apiDependencies([this, accountId = session.userId()] { return signedIn.signedInAs(accountId); }));
    ChatService &chat = session.make<ChatService>(ChatService::Dependencies{
        .api = accountApi,
        .encryption = encryption,
        .clock = platform.clock,
        .signedIn = signedIn,
    });
    // The slot is for code outside this function; the services below take the local reference and
    // do not need the slot to be filled.
    session.expose(accountChat, chat);
    // Reads the session's streaming sessions through their slot, made later.
    WaitingWork &waitingWork = session.make<WaitingWork>(
        WaitingWork::liveDependencies(accountApi, session.handle(), streamingSessionsRecord(accountStreaming)));
    session.expose(accountWaitingWork, waitingWork);
    // The workspace made next loses a deleted wyrle and gains a created one.
    WyrleService &wyrleService = session.make<WyrleService>(WyrleService::Dependencies{.api = accountApi,
        .store = accountWorkspace,
        .clock = platform.clock,
        .session = session});
    // The wyrle service and the workspace need each other. The service was given the workspace's
    // slot, which is still empty, while the workspace below gets a callback with a direct
    // reference to the service; that breaks the circle.
    session.expose(accountWyrleService, wyrleService);
    RoleService &roles = session.make<RoleService>(RoleService::Dependencies{.api = accountApi,
        .clock = platform.clock,
        .session = session,
        .notifications = platform.notifications});
    session.expose(accountRoles, roles);
    // Takes the wyrle service by reference and so must come after it.
    WyrleCollaborationService &collaboration =
        session.make<WyrleCollaborationService>(WyrleCollaborationService::Dependencies{
            .api = accountApi,
            .wyrles = wyrleService,
            .analytics = platform.analytics,
            .notifications = platform.notifications,
            .clock = platform.clock,
            .session = session,
        });
    session.expose(accountCollaboration, collaboration);
    // Its files outlive it: the next launch shows the account's workspace
    // from them before the bootstrap answers.
    WorkspaceStore &workspace = session.make<WorkspaceStore>(WorkspaceStore::Dependencies{
        .signedIn = signedIn,
        .snapshots = workspaceSnapshots,
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = platform.folders.appData,
        .clock = platform.clock,
        .api = accountApi,
        .info = *platform.info,
        .appState = root.chats.appState,
        .fetchWyrles = [&wyrleService](bool force,
                           CancellationToken token) { return wyrleService.fetchWyrles(force, std::move(token)); },
        // Made later in the session, or signed out: a ticket that no cache takes.
        .providerAccountsFillTicket =
            [this](const QString &uid) {
                // The ticket is asked for before a read starts and comes back with its result.
                // That lets the cache recognise a result which belongs to an earlier state.
                return accountProviderAccounts ? accountProviderAccounts->accountsFillTicket(uid)
                                               : FillTicket{.generation = -1};
            },
        .storeProviderAccountsFill =
            [this](const QString &uid, const QList<ProviderAccount> &accounts, const FillTicket &ticket) {
                // A read that began before the cache was made carries generation -1. Even if the
                // cache exists by the time the answer comes, that ticket does not match, and the
                // accounts are left for a later read to fill in.
                if (accountProviderAccounts)
                    accountProviderAccounts->storeAccountsFill(uid, accounts, ticket);
            },
        .applyProviderAccountRead =
            [this](const WorkspaceStore::ProviderAccountRead &read) { offerBootstrapRead(read); },
        .adoptUser = [this](const User &user, const QString &uid) { auth.adoptUser(user, uid); },
        .resumeChangeFeedIfReenabled =
            [this](const std::optional<WorkspaceChangeFeed> &feed) { changeFeed.workspaceFeedUpdated(feed); },
        .refreshWaitingWork =
            [&waitingWork](CancellationToken token) { return refreshWaitingTurns(waitingWork, std::move(token)); },
    });
    // From here on the wyrle service, the change feed and the observers set up by
    // observeAccountWorkspace can find the store.
    session.expose(accountWorkspace, workspace);
    // Needs the finished store, as it uses it as connection context and keeps a reference to it
    // for the reload.
    reloadWhenTheBackendAnswersAgain(session, workspace);
    // Not put into a slot: nothing outside has to call it, and the session keeps it alive. It
    // probes with this account's client and id, so a refusal is about this account's session.
    session.make<BackendRecheck>(BackendRecheck::Dependencies{.reachability = platform.backendReachability,
        .clock = platform.clock,
        .ask = [&accountApi, uid = session.userId()](CancellationToken token) {
            return askTheBackend(accountApi, uid, std::move(token));
        }});
    session.expose(accountInviteAcceptFlow,
        session.make<WyrleInviteAcceptFlow>(WyrleInviteAcceptFlow::Dependencies{
            .wyrleAfterRefresh =
                [&workspace](QString wyrleId, CancellationToken token) {
                    // The lookup goes through the workspace, so an accepted invite ends with a
                    // wyrle that the workspace knows and not with a separate copy.
                    return workspace.resolveWyrle(std::move(wyrleId), WorkspaceStore::WyrleFetch(), std::move(token));
                },
            .notifications = platform.notifications,
        }));
    // The person's record arrives after the content was made; until then
    // it is nobody's.
    BackendUser &backendUser = session.make<BackendUser>(auth.currentUser());
    // The object is made once with whatever user is known and then updated in place. Services
    // below keep a reference to it and see the record when it arrives, so they need not be made
    // again. The object is its own connection context, which ends the updates with the session.
    QObject::connect(&auth, &AuthService::changed, &backendUser, [this, &backendUser](AuthService::Field field) {
        if (field == AuthService::Field::currentUser)
            backendUser.set(auth.currentUser());
    });
    session.expose(accountBackendUser, backendUser);
    // Saves go out through the account's own client. A chain still at work when the account
    // changes therefore keeps to the account whose settings it holds.
    session.expose(accountSettingsSaves,
        session.make<SettingsSaveChains>(SettingsSaveChains::Dependencies{.send = APISettingsAccountSaver(accountApi),
            .announcer = platform.announcer,
            .signedIn = signedIn}));
    DraftSync &drafts = session.make<DraftSync>(
        DraftSync::liveDependencies(accountApi, session, *platform.userDefaults, platform.clock));
    // The quit path reads this slot twice: to ask whether unsent text exists and then to send it.
    // While it is empty the application has no drafts to wait for.
    session.expose(accountDrafts, drafts);
    // Reads the backend id only as it hands over the place older versions kept.
    PlaceStore &place = session.make<PlaceStore>(PlaceStore::Dependencies{
        .session = session,
        .backendUser = backendUser,
        .api = accountApi,
        .clock = platform.clock,
        .defaults = *platform.userDefaults,
    });
    // The change feed, the lifecycle and the session collaborators were given this slot in the
    // constructor, long before a store existed, and find the account's places from now on.
    session.expose(accountPlace, place);
    // Built on the place store above and keyed by the account id, so visits kept in the shared
    // user defaults can be told apart by account.
    LastVisits &visits = session.make<LastVisits>(LastVisits::Dependencies{
        .store = place,
        .accountId = session.userId(),
        .clock = platform.clock,
        .defaults = *platform.userDefaults,
    });
    session.expose(accountVisits, visits);
    // The server's fingerprint is fetched through the account's client, while the encryption
    // service, which serves every account, was given the session-wide one. An export is thus
    // checked against the key of the account it was started for.
    KeyTransfer &keyTransfer = session.make<KeyTransfer>(KeyTransfer::Dependencies{
        .encryption = encryption,
        .session = session,
        .serverFingerprint = EncryptionService::fingerprintCalls(accountApi).fetch,
    });
    session.expose(accountKeyTransfer, keyTransfer);
    ActivityService &activity = session.make<ActivityService>(ActivityService::Dependencies{
        .session = session,
        .clock = platform.clock,
        .loader = ActivityService::apiLoader(accountApi),
        .markRead = ActivityService::apiReadMarker(accountApi),
        // The badge made later in the session, through its slot.
        .threadMarkedRead =
            [this](const QString &threadId) {
                // Reading a thread has to lower the badge as well. The badge store takes its
                // activity from this service and so is made after it; the slot gives the way back.
                if (accountActivityBadges)
                    accountActivityBadges->forgetThreadReplies(threadId);
            },
    });
    session.expose(accountActivity, activity);
    // The workspace and the drafts are taken by direct reference because both are older than this
    // service and belong to the same session.
    ThreadService &threads = session.make<ThreadService>(ThreadService::Dependencies{
        .api = accountApi,
        .store = workspace,
        .notifications = platform.notifications,
        .clock = platform.clock,
        .session = session,
        // Listed for the session's user, whose drafts these are.
        .applyServerDraftFlags = [&drafts](const QList<Thread> &listed,
                                     const QDateTime &startedAt) { drafts.applyServerDraftFlags(listed, startedAt); },
        .logEvent = [this](const QString &name, const AnalyticsParameters &parameters,
                        bool includeSessionId) { platform.analytics.logEvent(name, parameters, includeSessionId); },
    });
    session.expose(accountThreads, threads);
    // Sits on top of the thread service and the workspace and shares their session, so it cannot
    // be made before either.
    ThreadChanges &threadChanges = session.make<ThreadChanges>(
        ThreadChanges::Dependencies{.session = session, .api = accountApi, .threads = threads, .store = workspace});
    session.expose(accountThreadChanges, threadChanges);
    // Uploads are given the transport and the token source directly and do not pass through the
    // account's API client. The same check on the account's id is therefore repeated here, so a
    // file is not sent for a different user after a change of account.
    UploadService &uploads = session.make<UploadService>(UploadService::Dependencies{
        .transport = platform.transport,
        .info = *platform.info,
        .currentFirebaseUserID = [this, accountId = session.userId()] { return signedIn.signedInAs(accountId); },
        .idToken = [this](QString uid) { return AuthService::idToken(platform.identity, std::move(uid)); },
    });
    session.expose(accountUploads, uploads);
    // Kept in a local as well as a slot, because the memory pages below are built over it.
    SavedDocuments &savedDocuments = session.make<SavedDocuments>(accountApi);
    session.expose(accountSavedDocuments, savedDocuments);
    session.expose(accountTasks, session.make<TaskService>(accountApi));
    // This object and the next take nothing from other services. Each is shared through its slot:
    // the overview pane and the automations page, for example, are given the same automation
    // changes, so both look at one record for the account.
    session.expose(accountTaskOpenRequests, session.make<TaskOpenRequests>());
    session.expose(accountAutomationChanges, session.make<AutomationChanges>());
    // Two coordinators of one type follow, told apart by their dependencies and by their slots.
    // This one also gets the notification bus; the one for the default wyrle works with the client
    // and the signed-in user alone. Swapping the slots would compile and send work to the wrong
    // one.
    session.expose(accountAutomationAssets,
        session.make<AssetReconciliationCoordinator>(
            AssetReconciliationCoordinator::automationDependencies(accountApi, platform.notifications, signedIn)));
    session.expose(accountDefaultWyrleReseal,
        session.make<AssetReconciliationCoordinator>(
            AssetReconciliationCoordinator::defaultWyrleResealDependencies(accountApi, signedIn)));
    // This and the three lines after it need only the account's client, so their order among
    // themselves is free. They must stay above the Slack answers, whose slot the connections page
    // tests for all of them.
    session.expose(accountConnectedApps, session.make<ConnectedAppAccounts>(accountApi));
    session.expose(accountResourcePickers, session.make<WyrleResourcePickers>(accountApi));
    session.expose(accountMCPServers, session.make<MCPServerManager>(accountApi));
    session.expose(accountWyrleMCPServers, session.make<WyrleMCPServerUse>(accountApi));
    session.expose(accountWorkspaceMCP,
        session.make<WorkspaceMCPManager>(WorkspaceMCPManager::Dependencies{
            .api = accountApi,
            .wyrles =
                [&workspace](CancellationToken token) {
                    return workspace.refreshWyrles(false, WorkspaceStore::WyrleFetch(), std::move(token));
                },
            .roles =
                [&roles](QString wyrleId, CancellationToken token) {
                    // Roles are asked of the account's own role service, so this and the other
                    // screens share one cache and not two.
                    return roles.loadRoles(std::move(wyrleId), false, std::move(token));
                },
            .visibleRoles = visibleRolesForCurrentUser([&workspace] { return workspace.wyrles(); },
                [&backendUser] { return backendUser.id(); }),
        }));
    // The local is needed for the pages model two lines on, which joins memory with the saved
    // documents.
    MemoryService &memory = session.make<MemoryService>(
        MemoryService::Dependencies{.api = accountApi, .session = session, .analytics = platform.analytics});
    session.expose(accountMemory, memory);
    MemoryPagesModel &memoryPages = session.make<MemoryPagesModel>(memory, SavedDocumentsClient::live(savedDocuments));
    session.expose(accountMemoryPages, memoryPages);
    // The local has the same name as the session-wide member. From here to the end of the function
    // the plain name means this account's service, including in lambdas that capture it; the
    // callbacks in the constructor mean the member.
    ProviderAccountService &providerAccounts =
        session.make<ProviderAccountService>(ProviderAccountService::Dependencies{
            .api = accountApi,
            .session = session,
            .notifications = platform.notifications,
            .clock = platform.clock,
        });
    // With the slot filled, the workspace's bootstrap reads get real tickets and can store their
    // accounts in this cache.
    session.expose(accountProviderAccounts, providerAccounts);
    // A change to a wyrle's connected apps can change which provider accounts exist, so the
    // manager gets a way to drop the cached list. It captures the account's own service, which is
    // older and stays in place while the manager lives.
    session.expose(accountProviderKeysWyrleApps,
        session.make<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = accountApi,
            .notifications = platform.notifications,
            .invalidateProviderAccounts = [&providerAccounts] { providerAccounts.invalidateAccounts(); }}));
    session.expose(accountUsage, session.make<UsageService>(accountApi));
    // Starts from the send evidence kept for this account; the workspace's
    // bootstrap reads reach it through the slot, as it is made after it.
    ProviderReadinessStore &readiness = session.make<ProviderReadinessStore>(ProviderReadinessStore::Dependencies{
        .loadAccounts = providerAccountsLoader(providerAccounts),
        .defaults = *platform.userDefaults,
        .notifications = platform.notifications,
        .clock = platform.clock,
        .accountId = session.userId(),
    });
    // From now on offerBootstrapRead passes reads on; until this line it dropped them.
    session.expose(accountReadiness, readiness);
    // Changes roles, provider accounts and readiness together, so all three must exist; this is
    // the earliest place where they do.
    session.expose(accountOmbrySwitch,
        session.make<OmbryAccountSwitch>(OmbryAccountSwitch::Dependencies{
            .api = accountApi,
            .roles = roles,
            .session = session,
            .providerAccounts = providerAccounts,
            .readiness = readiness,
            .notifications = platform.notifications,
            .announcer = platform.announcer,
            .clock = platform.clock,
        }));
    SlackAnswersStore &slackAnswers = session.make<SlackAnswersStore>(SlackAnswersStore::Dependencies{
        .session = session,
        .transport = SlackAnswersStore::apiTransport(accountApi),
        .clock = platform.clock,
        .announcer = platform.announcer,
    });
    // Keep this after the slots for pickers, connected apps, MCP services and saved documents:
    // connectionsPageMaker tests this one alone and then dereferences the others.
    session.expose(accountSlackAnswers, slackAnswers);
    // The store has two ways to a proposal's thread: a lookup in the workspace's lists, and a
    // loader that goes through the thread service. The lookup can answer without a request, while
    // the loader serves threads that are not listed.
    MemoryProposalStore &memoryProposals = session.make<MemoryProposalStore>(MemoryProposalStore::Dependencies{
        .session = session,
        .loader = MemoryProposalStore::apiLoader(accountApi),
        .reviewer = MemoryProposalStore::apiReviewer(accountApi),
        .threadLoader = MemoryProposalStore::threadServiceLoader(threads),
        .listedThread = listedThreadLookup(workspace),
        .wyrles = wyrlesLookup(workspace),
        .analytics = platform.analytics,
        .announcer = platform.announcer,
    });
    session.expose(accountMemoryProposals, memoryProposals);
    // Built like the memory proposals but without a loader for single threads, so it depends on
    // the workspace alone to find a draft's thread.
    SlackDraftStore &slackDrafts = session.make<SlackDraftStore>(SlackDraftStore::Dependencies{
        .session = session,
        .loader = SlackDraftStore::apiLoader(accountApi),
        .answerer = SlackDraftStore::apiAnswerer(accountApi),
        .listedThread = listedThreadLookup(workspace),
        .wyrles = wyrlesLookup(workspace),
        .analytics = platform.analytics,
        .announcer = platform.announcer,
    });
    session.expose(accountSlackDrafts, slackDrafts);
    // Loaded as the activity summary's fingerprint of them changes; an answer
    // lets the change feed poll at once.
    KeyQuestionStore &keyQuestions = session.make<KeyQuestionStore>(KeyQuestionStore::Dependencies{
        .session = session,
        .loader = KeyQuestionStore::apiLoader(accountApi),
        .answerer = KeyQuestionStore::apiAnswerer(accountApi),
        .afterAnswer =
            [this] {
                // The poll runs among the screens' tasks and not the session's, since it concerns
                // the change feed, which outlives the account. Starting it later also lets the
                // answer finish its own work first.
                root.screens.reactionTasks.startLater(
                    [this](CancellationToken token) { return changeFeed.pollNow(token); });
            },
        .analytics = platform.analytics,
        .announcer = platform.announcer,
    });
    session.expose(accountKeyQuestions, keyQuestions);
    // Loaded as the activity summary's fingerprint of them changes, and by
    // the screens that show a card.
    SharedProposalsTransport &proposalsTransport = session.make<LiveSharedProposalsTransport>(accountApi);
    // The store is given its transport as a reference to the interface, so the session has to own
    // the live object and make it first.
    SharedProposalStore &sharedProposals = session.make<SharedProposalStore>(SharedProposalStore::Dependencies{
        .session = session,
        .transport = proposalsTransport,
        .analytics = platform.analytics,
    });
    // The proposal cards, the composer and the thread screen dereference this slot without a test,
    // so it must be filled before any of them is built.
    session.expose(accountSharedProposals, sharedProposals);
    // Polls from the start: the lifecycle asked for it as the account was
    // adopted, just before its session was made. It follows the change
    // feed's eligibility from now on.
    ActivityBadgeStore &activityBadges = session.make<ActivityBadgeStore>(ActivityBadgeStore::Dependencies{
        .loadActivity = [&activity](bool force,
                            CancellationToken token) { return activity.fetchActivity(force, std::move(token)); },
        .place = accountPlace,
        .session = session,
        .reportPresence = [this](CancellationToken) { return push.reportPresence(true, std::nullopt); },
        .isFeedHealthy = [this] { return changeFeed.isHealthy(); },
        .clock = platform.clock,
        .defaults = *platform.userDefaults,
        .featureStores =
            {
                .memoryProposals = {.refresh = [&memoryProposals] { return memoryProposals.refresh(); }},
                .slackDrafts = {.refresh = [&slackDrafts] { return slackDrafts.refresh(); }},
                .sharedProposals = {.refresh = [&sharedProposals] { return sharedProposals.refreshPending(); }},
                .keyQuestions = {.refresh = [&keyQuestions] { return keyQuestions.refresh(); }},
            },
    });
    // While the slot was empty, changes of eligibility from the feed had nowhere to go, so the
    // present state is copied here. It is set before polling starts, so that the first poll
    // already runs under the right rule.
    activityBadges.setEligible(changeFeed.state().isEligible);
    activityBadges.startPolling();
    // Filled last, after the store is set up: the feed's callbacks, which act on whatever the slot
    // holds, cannot reach a store that is only half prepared.
    session.expose(accountActivityBadges, activityBadges);
    // The banners shown while the app is in front, which answer as this
    // account; the thread a banner opens is read through the slot, as the
    // answer may outlive the session.
    InAppNotificationStore &inAppNotifications =
        session.make<InAppNotificationStore>(InAppNotificationStore::Dependencies{
            .clock = platform.clock,
            .appState = root.chats.appState,
            .analytics = platform.analytics,
            .session = session,
            .fetchThread =
                [this](QString threadId, QString accountId) {
                    // After a sign-out this gives the NoAuthToken error instead of a thread, so a
                    // late tap on a banner fails in a way the store can handle.
                    return fetchAccountThread(std::move(threadId), std::move(accountId));
                },
            .performRequestAction = InAppNotificationStore::apiRequestAnswerer(accountApi),
            .deviceId = [this] { return push.pushDeviceId(); },
            .clearDeliveredNotifications =
                [this](QString threadId, QString accountId) { push.clearDeliveredNotifications(threadId, accountId); },
            .refreshActivityBadge = [&activityBadges] { return refreshActivityBadge(activityBadges, false); },
        });
    session.expose(accountInAppNotifications, inAppNotifications);
    // What waits for the person's answer, loaded once; the approvals host
    // reloads it as turns finish.
    session.tasks().startLater([&memoryProposals](CancellationToken) { return refreshStore(memoryProposals); });
    // The references are to this session's stores, so the loads are started as this session's
    // tasks. Key questions and shared proposals have no such first load: they follow the activity
    // summary. The badge store can refresh all four again later through its feature stores.
    session.tasks().startLater([&slackDrafts](CancellationToken) { return refreshStore(slackDrafts); });
    // The voice notes of the send queue and of the thread screens.
    WorkspaceEventService &workspaceEvents = session.make<WorkspaceEventService>(accountApi);
    // Needs the chat, the workspace events and the backend user, and gives back the manager and
    // the send queue that the services below share. WaitingWork was given the streaming slot long
    // before this point, so its record of running sessions has no content until streaming exists.
    const AccountStreaming streaming = makeAccountStreaming(session,
        {.api = accountApi, .chat = chat, .workspaceEvents = workspaceEvents, .backendUser = backendUser}, root);
    // Brings together the answers that are given beside a running conversation. It acts on the
    // stores made above, so an answer given here is also seen wherever else those stores are
    // shown.
    AlongsideApprovalAnswers &alongsideAnswers =
        session.make<AlongsideApprovalAnswers>(AlongsideApprovalAnswers::Dependencies{
            .streaming = streaming.manager,
            .memoryProposals = memoryProposals,
            .slackDrafts = slackDrafts,
            .keyQuestions = keyQuestions,
            .analytics = platform.analytics,
            .clock = platform.clock,
            .announcer = platform.announcer,
        });
    session.expose(accountAlongsideAnswers, alongsideAnswers);
    // Watches the same three stores and answers through the object above. The screen's slot for
    // approvals and the answers themselves thus rest on one state.
    AlongsideApprovalsSlotModel &alongsideSlot = session.make<AlongsideApprovalsSlotModel>(
        AlongsideApprovalsSlotModel::live(alongsideAnswers, memoryProposals, slackDrafts, keyQuestions));
    session.expose(accountAlongsideSlot, alongsideSlot);
    // Conversation files for previews and the asset library's files,
    // streamed to disk as they arrive.
    APIDownloader &downloads = session.make<APIDownloader>(APIDownloader::Dependencies{
        .transport = platform.transport,
        .client = accountApi,
        .currentFirebaseUserID = [this, accountId = session.userId()] { return signedIn.signedInAs(accountId); },
        .authorizedRequest = [&accountApi](const APIRequestSpec &spec,
                                 const std::optional<QString> &uid) { return accountApi.authorizedRequest(spec, uid); },
        .temporaryFolder = platform.folders.temporary,
    });
    // The downloader checks the account's id in its own callback and lets the account's client put
    // the authorization on each request, so its downloads obey the same rules as other calls.
    session.expose(accountAssetDownloads, downloads);
    // The asset services form a chain: the library reads through the downloads, the thumbnails
    // through the library, and the card views through the thumbnails. Each takes the one before it
    // by reference, so the order down to the card services is fixed.
    AssetLibraryService &assetLibrary = session.make<AssetLibraryService>(accountApi, downloads);
    session.expose(accountAssetLibrary, assetLibrary);
    session.expose(accountAssetCreationUploads, session.make<AssetCreationUploads>(accountApi));
    AssetThumbnailStore &thumbnails = session.make<AssetThumbnailStore>(
        AssetThumbnailStore::live(assetLibrary, root.screens.assetThumbnailGenerator, platform.folders));
    session.expose(accountAssetThumbnails, thumbnails);
    // Built by the screens from this account's client and thumbnails, so cards are drawn with the
    // data of this account although the screens outlive it.
    AssetCardViews &cardViews = session.make<AssetCardViews>(root.screens.assetCardViews(accountApi, thumbnails));
    session.expose(accountAssetCardViews, cardViews);
    WyrleSendApps &sendApps = session.make<WyrleSendApps>(WyrleSendApps::Dependencies{
        .load = WyrleSendApps::liveLoader(accountApi),
        .wyrles = [&workspace] { return workspace.wyrles(); },
        .bus = platform.notifications,
    });
    // loadSignedInSendApps reads this slot when a thread asks for its connected apps, and the
    // asset cards below take the same object. An app list loaded for the one is there for the
    // other.
    session.expose(accountSendApps, sendApps);
    // One choice for the whole session, so the order picked in the library holds wherever it is
    // shown and starts afresh with the next account.
    session.expose(accountAssetLibrarySort, session.make<AssetLibrarySortChoice>());
    session.expose(accountAssetSearchIndex, session.make<AssetSearchIndex>(AssetFileLoading::live(accountApi)));
    // Has no slot of its own: it is reached as a part of the bubble services. The session owns it,
    // so the reference stored there stays valid for as long as the bubbles do.
    const AssetCardServices &assetCards = session.make<AssetCardServices>(
        root.screens.assetCardServices(accountApi, assetLibrary, sendApps, backendUser, cardViews, session.handle()));
    // Made before the view models, so the timelines showing bubbles go first.
    MessageBubbleServices &bubbles = session.make<MessageBubbleServices>(MessageBubbleServices{
        .links = liveMessageLinkSource(platform.linkPreviews),
        .linkPreviews = platform.linkPreviews,
        .openWebLink = &openWebLinkInBrowser,
        .media = {.services = liveMessageMediaServices(session.make<ChatFiles>(accountApi), downloads,
                      root.chats.appState, platform.folders.temporary),
            .caches = platform.messageMediaCaches},
        .pullRequestChecks = {.checks = session.make<PullRequestChecks>(accountApi), .clock = platform.clock},
        .threadLinks = liveThreadLinkCardsContext(workspace, threads, root.chats.appState, platform.clock),
        .clipboard = platform.clipboard,
        .analytics = platform.analytics,
        .bus = platform.notifications,
        .requestThreadListRefresh =
            [&threads](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                // A direct reference serves here where notificationFollowUps has to use the slot:
                // bubbles belong to this session and are younger than the thread service, while
                // push outlives both.
                threads.requestThreadListRefresh(std::move(wyrleId), std::move(threadId));
            },
        .backendUser = backendUser,
        .assetCards = assetCards,
        .providerSetup = {.readiness = readiness, .clock = platform.clock},
        .fanoutStatusSheets = {.currentFirebaseUserID = [this] { return signedIn.currentFirebaseUserID(); },
            .make = [this, &accountApi, &chat, account = session.handle()](const AssetFanoutStatusRequest &request,
                        const QList<Role> &roles, QWidget *parent) -> QDialog * {
                // A new sheet for each request, with its parent passed on. Its model gets the
                // handle of this session and not the current one, so work started from a bubble
                // stays with the account that showed it.
                return new AssetFanoutStatusSheet(request, roles,
                    {.model = AssetFanoutStatusModel::Dependencies::live(accountApi, chat, account),
                        .appState = root.chats.appState,
                        .announcer = platform.announcer,
                        .clock = platform.clock},
                    parent);
            }},
    });
    // Screens get this slot through accountBubbles and read it at each use, since an earlier
    // account's bubbles must not be used for a new one.
    session.expose(accountBubbles, bubbles);
    // Made last because it takes from nearly everything above: chat, streaming, threads, the
    // workspace, activity, roles and readiness. Its two parts have different uses: the first holds
    // the services from which the factory works out dependencies for each conversation, the second
    // those handed to the view models as they are.
    ChatViewModelFactory &chatViewModels = session.make<ChatViewModelFactory>(
        ChatViewModelDependencies::LiveServices{
            .chat = chat,
            .runMessages = session.make<AgentRunMessages>(accountApi),
            .streamingManager = streaming.manager,
            .threads = threads,
            .store = workspace,
            .workspaceEvents = workspaceEvents,
            .accountId = session.userId(),
            .markThreadRead =
                [&activity](QString threadId, QString firebaseUserID) {
                    // Marking goes through the activity service, whose callback then makes the
                    // badge forget the thread's replies. Sending the request directly would leave
                    // the badge behind.
                    return activity.markThreadRead(std::move(threadId), std::move(firebaseUserID));
                },
            .clearDeliveredNotifications =
                [this, accountId = session.userId()](const QString &threadId) {
                    // The account id is copied when the factory is made, so clearing touches the
                    // notifications of this account even if somebody else is signed in when it
                    // runs.
                    push.clearDeliveredNotifications(threadId, accountId);
                },
            .loadRoles = [&roles](QString wyrleId) { return roles.loadRoles(std::move(wyrleId), false); },
        },
        ChatViewModel::Services{
            .streamingManager = streaming.manager,
            .sendQueue = streaming.sendQueue,
            .analytics = platform.analytics,
            .journeys = platform.journeys,
            .defaults = *platform.userDefaults,
            .announcer = platform.announcer,
            .runLoop = platform.runLoop,
            .clock = platform.clock,
            .voiceSubmissions = root.screens.voiceSubmissions,
            .backendUser = backendUser,
            .isAgentSendBlocked = [&readiness] { return readiness.agentSendsBlocked(); },
            .isOmbryMoveSettled = [&readiness](const QDateTime &since) { return readiness.isOmbryMoveSettled(since); },
            .recordEvidenceFromMessages =
                [this, &backendUser](const QList<ChatMessage> &messages, const std::optional<QString> &firebaseUserID) {
                    // The evidence is posted on the notification bus and not written to the
                    // readiness store from here. The backend id is read at this moment, as the
                    // person's record may have arrived after the view model was made, while the
                    // sign-in id comes from the caller together with the messages it belongs to.
                    ProviderReadinessStore::recordEvidenceFromMessages(platform.notifications, messages,
                        backendUser.id(), firebaseUserID, std::nullopt);
                },
            .addParticipants =
                [&threads](QString threadId, QStringList userIds) {
                    return threads.addParticipants(std::move(threadId), std::move(userIds));
                },
            .requestMessagesRefresh =
                [&threads](const QString &wyrleId, const QString &threadId) {
                    threads.requestMessagesRefresh(wyrleId, threadId);
                },
        });
    // Until this line the thread screen's makeViewModel finds an empty slot and returns null, so
    // no conversation can open on a session whose services are not all made.
    session.expose(accountChatViewModels, chatViewModels);
}

} // namespace quorell
