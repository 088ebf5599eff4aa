#include "app/root/WyrleConnectionsPageAssembly.h"
#include "app/root/ProviderKeysAssembly.h"
#include "app/root/RootScreens.h"

#include "api/assets/AssetsAPI.h"
#include "api/tasks/TaskMentionsAPI.h"
#include "api/wyrles/WyrlesAPI.h"
#include "app/ChatViewModelFactory.h"
#include "app/diagnostics/CopyQADiagnosticsAction.h"
#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetProposalOperationsLive.h"
#include "app/root/AgentFormAssembly.h"
#include "app/root/AgentModelChoicesLive.h"
#include "app/root/ConnectedAppsPaneAssembly.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/WorkspaceMCPKeysAssembly.h"
#include "app/root/HomeView.h"
#include "app/root/LegalPagesAssembly.h"
#include "app/root/RootObjects.h"
#include "app/root/RootView.h"
#include "app/root/ScheduledTasksPageAssembly.h"
#include "app/root/SettingsPanesAssembly.h"
#include "localagent/files/FileAccessManager.h"
#include "platform/notifications/ApplicationBadge.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/account/SignedInObject.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/activity/AlongsideApprovals.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/WyrleSendApps.h"
#include "services/auth/AuthService.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/encryption/KeyTransfer.h"
#include "services/notifications/PushNotificationService.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/upload/UploadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleAvatarFiles.h"
#include "ui/attention/InAppNotificationOverlay.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/NotificationAskLine.h"
#include "ui/shell/KeyExportCommand.h"
#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/ShellCommands.h"
#include "ui/settings/SettingsWorkspaceView.h"
#include "ui/signin/ForgotPasswordView.h"
#include "ui/signin/OnboardingFlowView.h"
#include "ui/signin/RestoringSessionView.h"
#include "ui/shell/BackendUnreachableNotice.h"
#include "ui/signin/SessionKeepingNotice.h"
#include "ui/signin/SignedOutView.h"
#include "ui/workspace/WyrleInviteDeepLinkHandling.h"
#include "ui/workspace/WyrleIcon.h"
#include "ui/workspace/WyrlePeopleView.h"
#include "viewmodels/activity/ActivityModel.h"
#include "viewmodels/approvals/AlongsideApprovalsHost.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtDBus/QDBusConnection>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quorell {

namespace {

// A thread's participants through the signed-in account's thread service;
// fails while nobody is signed in.
QCoro::Task<QList<ThreadParticipant>> accountThreadParticipants(OptionalRef<ThreadService> threads, QString threadId, bool force,
    CancellationToken token)
{
    if (!threads)
        throw std::runtime_error("nobody is signed in");
    co_return co_await threads->listParticipants(std::move(threadId), force, std::move(token));
}

// A file uploaded through the signed-in account's upload service; refused
// like an upload whose user is no longer signed in while nobody is.
QCoro::Task<FileAttachmentDetail> accountUpload(OptionalRef<UploadService> uploads, QByteArray data, QString fileName,
    QString mimeType, QString firebaseUserId, CancellationToken token)
{
    if (!uploads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await uploads->uploadFile(std::move(data), std::move(fileName), std::move(mimeType),
        std::move(firebaseUserId), std::move(token));
}

// The wyrle's connected apps into the signed-in account's cache; signed out
// there is none to load into.
QCoro::Task<void> loadSignedInSendApps(OptionalRef<WyrleSendApps> apps, QString wyrleId)
{
    if (apps)
        co_await apps->load(std::move(wyrleId));
}

// The wyrle an asset belongs to, as the backend has it.
QCoro::Task<std::optional<QString>> assetWyrleId(APIClient &api, QString assetId, CancellationToken token)
{
    const Asset asset = co_await AssetsAPI::fetchAsset(std::move(assetId), api, std::move(token));
    co_return asset.wyrleId;
}

// A wyrle's memory pages, in the signed-in account's pages; nothing while
// nobody is signed in.
QCoro::Task<void> loadAccountMemoryPages(OptionalRef<MemoryPagesModel> pages, std::optional<QString> wyrleId)
{
    if (pages)
        co_await pages->load(std::move(wyrleId));
}

} // namespace

RootScreens::RootScreens(RootObjects &objects)
    : root(objects)
    , platform(objects.platform)
    , session(objects.session)
    , chats(objects.chats)
    , settingsWindowRoot{chats.appState, SettingsWindowRoot::inputs(false, false, false, std::nullopt)}
    , workspaceEvents{session.api}
    , assetDownloader{{
        .transport = platform.transport,
        .client = session.api,
        .currentFirebaseUserID = [this] { return session.signedIn.currentFirebaseUserID(); },
        .authorizedRequest =
            [this](const APIRequestSpec &spec, const std::optional<QString> &uid) {
                return session.api.authorizedRequest(spec, uid);
            },
        .temporaryFolder = platform.folders.temporary,
    }}
    , assetLibrary{session.api, assetDownloader}
    , assetCreationUploads{session.api}
    , assetThumbnails{AssetThumbnailStore::live(assetLibrary, assetThumbnailGenerator, platform.folders)}
    , assetSearchIndex{AssetFileLoading::live(session.api)}
    , assetAvailability{session.encryption}
    , providerKeysWyrleApps{{.api = session.api,
          .notifications = platform.notifications,
          .invalidateProviderAccounts = [this] { session.providerAccounts.invalidateAccounts(); }}}
    , taskSort{*platform.userDefaults}
    , assetCardViews{makeAssetCardViews(AssetSheetServices{
        .api = session.api,
        .roles = session.roles,
        .signedIn = session.signedIn,
        .currentAccount = session.currentAccount,
        .appState = chats.appState,
        .analytics = platform.analytics,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .clipboard = platform.clipboard,
        .clock = platform.clock,
        .settings = *platform.userDefaults,
        .workspace = session.accountWorkspace,
        .library = assetLibrary,
        .thumbnails = assetThumbnails,
        .accountThreads = [this] { return session.accountThreads; },
        .readiness = session.accountReadiness,
        .encryption = session.encryption,
    })}
    , wyrlePictures{
        .clock = platform.clock,
        .account = session.currentAccount,
        .fetch = [this](QString wyrleId, QString avatar, QString expectedUserId, CancellationToken token) {
            return WyrlesAPI::fetchAvatar(std::move(wyrleId), std::move(avatar), std::move(expectedUserId), session.api,
                std::move(token));
        },
        .readCached = [this](const QString &wyrleId, const QString &avatar) {
            return WyrleAvatarFiles::read(platform.folders.appData, wyrleId, avatar);
        },
        .storeCached = [this](const QByteArray &data, const QString &wyrleId, const QString &avatar) {
            WyrleAvatarFiles::save(data, wyrleId, avatar, platform.folders.appData);
        },
    }
    , accountTeardown{session.currentAccount}
    , isTestHost(quorell::isTestHost(QProcessEnvironment::systemEnvironment()))
{
}

void RootScreens::makeRootContent()
{
    setEnvironmentValue<WyrlePicturesKey>(mainWindow, &wyrlePictures);
    // A typography change makes the whole content anew, so every font is read again.
    mainWindow.setCentralWidget(
        new TypographyKeyedHost(platform.typography, [this](QWidget *parent) { return makeRootView(parent); }));
    makeRootReactions();
}

QWidget *RootScreens::makeRootView(QWidget *parent)
{
    return new RootView({
        .content = {
            .inputs = [this] { return rootRouteInputs(); },
            .requiresAppUpdate = [this] { return session.accountWorkspace && session.accountWorkspace->requiresAppUpdate(); },
            .updateNotice = platform.updateNotice,
            .firebaseSessionID = [this] { return session.auth.firebaseSessionID(); },
            .handleFirebaseSessionChange = [this](const std::optional<QString> &sessionId) {
                handleFirebaseSessionChange(sessionId);
            },
            .makeMainContent =
                [this](QWidget *parent) -> QWidget * {
                    // Made over the objects of the session it shows: none while a
                    // sign-out has ended the identity's session and not yet the
                    // account's, whose objects are about to go.
                    if (!session.currentAccount.session()
                        || session.currentAccount.accountId() != session.auth.firebaseSessionID())
                        return new QWidget(parent);
                    auto *home = new HomeView(homeDependencies(),
                        [this](HomeController &home, QWidget *layoutParent) {
                            return makeDesktopLayout(home, desktopLayoutCollaborators(), layoutParent);
                        },
                        [this](HomeController &home, QWidget *layoutParent) {
                            return makeMobileLayout(home, mobileLayoutCollaborators(), layoutParent);
                        },
                        addProviderKeySheetMaker(root), editProviderKeySheetMaker(root), parent);
                    applyAlongsideApprovalsHost(*home);
                    applyWyrleInviteDeepLinkHandling(
                        *home, WyrleInviteDeepLinkHandlingModifier::Dependencies::overSignIn(chats.appState, session.auth));
                    return home;
                },
            .makeKeySync = [this](const KeyVerificationStatus &status,
                               QWidget *parent) { return new KeySyncView(keySyncDependencies(), chooseKeyFileToOpen, status, parent); },
            .makeSettingUpWorkspace =
                [this](bool failed, QWidget *parent) {
                    return new SettingUpWorkspaceView(settingUpWorkspaceDependencies(), failed, parent);
                },
            .makeOnboarding = [this](QWidget *parent) { return new OnboardingFlowView(onboardingServices(), parent); },
            .makeRestoring = [this](QWidget *parent) { return new RestoringSessionView(platform.sessionKeeping, parent); },
        },
        .makeSignedOut = [this](QWidget *parent) { return new SignedOutView(signInScreenServices(), parent); },
        .observe = [this](const QObject *context, std::function<void()> onChange) {
            observeRootRoute(context, onChange);
            session.observeAccountWorkspace(context, {WorkspaceStore::Field::minimumBuild}, onChange);
            QObject::connect(&session.auth, &AuthService::changed, context, [onChange](AuthService::Field field) {
                if (field == AuthService::Field::firebaseSessionID)
                    onChange();
            });
        },
        .makeNotices = {
            [this](QWidget *parent) { return new SessionKeepingNotice(platform.sessionKeeping, parent); },
            [&reachability = platform.backendReachability](QWidget *parent) {
                return new BackendUnreachableNotice(
                    {.isReachable = [&reachability] { return reachability.isReachable(); },
                        .observe = [&reachability](const QObject *context, std::function<void()> onChange) {
                            QObject::connect(&reachability, &BackendReachability::changed, context,
                                [onChange = std::move(onChange)] { onChange(); });
                        }},
                    parent);
            },
        },
    }, parent);
}

SignInScreenServices RootScreens::signInScreenServices()
{
    return {
        .auth = session.auth,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .makeForgotPassword = [this](QWidget *parent) -> QDialog * {
            return new ForgotPasswordView(session.auth, platform.analytics, platform.announcer, parent);
        },
    };
}

OnboardingServices RootScreens::onboardingServices()
{
    return {.auth = session.auth,
        .appState = chats.appState,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .roles = session.roles,
        .providerAccounts = session.providerAccounts,
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root)};
}

KeySyncModel::Dependencies RootScreens::keySyncDependencies()
{
    return {
        .performKeyVerification = [this](KeyVerificationAction action) {
            return chats.appState.keyCheck().performKeyVerification(action);
        },
        .signOut = [this] { return session.auth.signOut(); },
        .supportMailLink = platform.supportMail,
        .openURL = [](const QUrl &link) { QDesktopServices::openUrl(link); },
        .checkKeyFile =
            [this](QString path) {
                return callSignedIn(session.accountKeyTransfer, &KeyTransfer::checkKeyFile, std::move(path),
                    CancellationToken());
            },
        .importKey =
            [this](QString path, QString passphrase) {
                return callSignedIn(session.accountKeyTransfer, &KeyTransfer::importKey, std::move(path),
                    std::move(passphrase), CancellationToken());
            },
    };
}

SettingUpWorkspaceModel::Dependencies RootScreens::settingUpWorkspaceDependencies()
{
    return {
        .refreshBootstrap =
            [this](CancellationToken token) {
                return callSignedIn(session.accountWorkspace, &WorkspaceStore::refreshBootstrap, std::move(token));
            },
        .isWorkspaceReady = [this] { return session.accountWorkspace && session.accountWorkspace->isWorkspaceReady(); },
        .bootstrapFailed = [this] { return session.accountWorkspace && session.accountWorkspace->bootstrapFailed(); },
        .isRefreshing = [this] { return session.accountWorkspace && session.accountWorkspace->isRefreshing(); },
        .observeRefreshing = [this](const QObject *context, std::function<void()> onChange) {
            session.observeAccountWorkspace(context, {WorkspaceStore::Field::isRefreshing}, std::move(onChange));
        },
        .signOut = [this] { return session.auth.signOut(); },
        .announcer = platform.announcer,
    };
}

void RootScreens::applyAlongsideApprovalsHost(QWidget &home)
{
    // The content is made for the session it shows, so the account's
    // approvals outlive it.
    auto *host = new AlongsideApprovalsHost(
        AlongsideApprovalsHost::live(*session.accountStreaming, *session.accountAlongsideAnswers, *session.accountWorkspace,
            chats.appState, *session.accountMemoryProposals, *session.accountSlackDrafts, *session.accountKeyQuestions, platform.runLoop,
            platform.clock),
        &home);
    setEnvironmentValue<AlongsideApprovalsKey>(home, QPointer<AlongsideApprovals>(&host->approvals()));
    setEnvironmentValue<AlongsideApprovalsSlotModelKey>(home,
        QPointer<AlongsideApprovalsSlotModel>(&*session.accountAlongsideSlot));
    host->sync();
}

void RootScreens::makeRootReactions()
{
    rootReactions.emplace(AppRootReactions::Dependencies{
        .firebaseSessionID = [this] { return session.auth.firebaseSessionID(); },
        .isAuthenticated = [this] { return session.auth.isAuthenticated(); },
        .isWorkspaceReady = [this] { return session.accountWorkspace && session.accountWorkspace->isWorkspaceReady(); },
        .isKeyVerified =
            [this] { return chats.appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr; },
        .handleFirebaseSessionChange = [this](const std::optional<QString> &sessionId) {
            handleFirebaseSessionChange(sessionId);
        },
        .noteScenePhaseChange =
            [this](ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at) {
                if (const OptionalRef<LastVisits> visits = session.accountVisits)
                    visits->noteScenePhaseChange(oldPhase, newPhase, at);
            },
        .flushDrafts =
            [this] {
                if (AccountSession *account = session.currentAccount.session())
                    account->tasks().startLater(
                        [this](CancellationToken) { return callSignedIn(session.accountDrafts, &DraftSync::flushAll); });
            },
        // The account's own work, which ends with its session.
        .renewSlackAnswersIfDue =
            [this] {
                if (AccountSession *account = session.currentAccount.session())
                    account->tasks().startLater([this](CancellationToken) {
                        return callSignedIn(session.accountSlackAnswers, &SlackAnswersStore::renewAllIfDue);
                    });
            },
        .installChangeFeedEligibilityMonitor = [this] { session.changeFeed.activate(); },
        .executor = [this] { return chats.lifecycleActions.executor(); },
        .clock = platform.clock,
        .scenePhase = scenePhaseOf(QGuiApplication::applicationState()),
    });
    AppRootReactions &reactions = *rootReactions;
    QObject::connect(&mainWindow, &MainWindow::firstShown, &mainWindow, [&reactions] { reactions.rootAppeared(); });
    QObject::connect(&session.auth, &AuthService::changed, &mainWindow, [&reactions](AuthService::Field field) {
        if (field == AuthService::Field::firebaseSessionID)
            reactions.firebaseSessionChanged();
    });
    QObject::connect(&chats.appState, &AppState::changed, &mainWindow, [&reactions](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus)
            reactions.keyVerificationChanged();
    });
    session.observeAccountWorkspace(&mainWindow, {WorkspaceStore::Field::isWorkspaceReady},
        [&reactions] { reactions.workspaceReadinessChanged(); });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &mainWindow,
        [&reactions](Qt::ApplicationState state) { reactions.scenePhaseChanged(scenePhaseOf(state)); });
}

QString RootScreens::contentAccountId() const
{
    return session.currentAccount.accountId().value_or(QString());
}

HomeController::Dependencies RootScreens::homeDependencies()
{
    RoleService &roles = session.roles;
    return {
        .appState = chats.appState,
        .workspace = *session.accountWorkspace,
        .placeStore = *session.accountPlace,
        .visits = *session.accountVisits,
        .clock = platform.clock,
        .journeys = platform.journeys,
        .analytics = platform.analytics,
        .notifications = platform.notifications,
        .announcer = platform.announcer,
        .taskOpenRequests = chats.taskOpenRequests,
        .threadExport = ThreadMarkdownExportCoordinator::liveDependencies({
            .chat = chats.chat,
            .clipboard = platform.clipboard,
            .signedIn = session.signedIn,
            .backendUser = *session.accountBackendUser,
            .loadRoles = [&roles](QString wyrleId,
                             CancellationToken token) { return roles.loadRoles(std::move(wyrleId), false, std::move(token)); },
            .loadMembers =
                [this](QString wyrleId, CancellationToken token) {
                    return session.collaboration.members(std::move(wyrleId), false, std::move(token));
                },
        }),
        .accountId = contentAccountId(),
        .isIdentityConfigured = [this] { return platform.identity.isConfigured(); },
        .isAuthenticated = [this] { return session.auth.isAuthenticated(); },
        .discardThreadState =
            [&streaming = *session.accountStreaming](const QString &threadId) { streaming.discardThreadState(threadId); },
        .listProviderAccounts =
            [this](CancellationToken token) { return session.providerAccounts.listAccounts(std::move(token)); },
        .loadRoles = [&roles](QString wyrleId,
                         CancellationToken token) { return roles.loadRoles(std::move(wyrleId), false, std::move(token)); },
        .fetchRole = [this](QString roleId, CancellationToken token) {
            return session.roles.fetchRole(std::move(roleId), session.signedIn.currentFirebaseUserID(), std::move(token));
        },
        .fetchAsset = [this](QString assetId, CancellationToken token) {
            return assetWyrleId(session.api, std::move(assetId), std::move(token));
        },
        .moveOmbry = [this](QString accountId, CancellationToken token) {
            return session.ombrySwitch.switchAccount(std::move(accountId), std::move(token));
        },
        .markActivityOpened = [this] { session.activityBadges.markLatestActivitySeen(); },
        .invalidateMemoryPages = [this](const std::optional<QString> &wyrleId) {
            if (const OptionalRef<MemoryPagesModel> pages = session.accountMemoryPages)
                pages->invalidate(wyrleId);
        },
        .loadMemoryPages = [this](std::optional<QString> wyrleId, CancellationToken) {
            return loadAccountMemoryPages(session.accountMemoryPages, std::move(wyrleId));
        },
        .openSettingsWindow = [this] { showSettingsWindow(); },
        .createWyrle = [this](WyrleService::Creation creation, WorkspaceAccountMutationContext context) {
            return session.wyrles.createWyrle(std::move(creation), std::move(context));
        },
    };
}

MobileLayoutCollaborators RootScreens::mobileLayoutCollaborators()
{
    return {.activityBadges = session.activityBadges, .streaming = *session.accountStreaming, .sendQueue = *session.accountSendQueue,
        .backendUser = *session.accountBackendUser, .api = session.api,
        .accountThreads = [this] { return session.accountThreads; },
        .accountThreadChanges = [this] { return session.accountThreadChanges; },
        .composer = draftThreadPaneServices(), .overview = overviewPaneServices(),
        .threadScreens = threadScreenServices(), .memoryPages = memoryPagesPaneServices(),
        .makePeoplePage = peoplePageMaker(), .wyrleSettings = wyrleSettingsPageServices(),
        .makeConnectionsPage = connectionsPageMaker(),
        .makeAutomationsPage = automationsPageMaker(),
        .makeTasksPage = tasksPageMaker(),
        .makeProviderKeysPage = providerKeysPageMaker(),
        .makeUsageSettingsPage = usageSettingsPageMaker(),
        .settingsPanes = settingsPaneBuilders(),
        .activity = activityPaneServices(), .wyrles = session.wyrles,
        .proposalComposer = proposalComposerServices(), .assetLibrary = assetLibraryPaneServices(),
        .makeAgentForm = agentFormMaker(), .agentsPage = agentsPageServices(),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
        .makeEditProviderKeySheet = editProviderKeySheetMaker(root)};
}

WyrleAgentsPageServices RootScreens::agentsPageServices()
{
    return {.roles = session.roles, .collaboration = session.collaboration, .analytics = platform.analytics,
        .notifications = platform.notifications, .backendUser = *session.accountBackendUser,
        .makeChoices = agentModelChoicesMaker(), .makeForm = agentFormMaker()};
}

std::function<std::shared_ptr<AgentModelChoices>()> RootScreens::agentModelChoicesMaker()
{
    return [services = AgentModelChoicesServices{.api = session.api, .auth = session.auth,
                .providerAccounts = session.providerAccounts, .store = *session.accountWorkspace,
                .notifications = platform.notifications}] {
        return std::make_shared<AgentModelChoices>(liveAgentModelChoices(services));
    };
}

MakeAgentForm RootScreens::agentFormMaker()
{
    WorkspaceStore &workspace = *session.accountWorkspace;
    return quorell::agentFormMaker({
        .model = {
            .roles = session.roles,
            .analytics = platform.analytics,
            .announcer = platform.announcer,
            .clock = platform.clock,
            .defaultWyrleId = [&workspace]() -> std::optional<QString> {
                const std::optional<Wyrle> wyrle = workspace.contents().defaultWyrle();
                return wyrle ? std::optional(wyrle->id) : std::nullopt;
            },
            .cachedRoles = [&workspace](const QString &wyrleId) -> std::optional<QList<Role>> {
                const auto found = workspace.contents().rolesByWyrleId().constFind(wyrleId);
                return found == workspace.contents().rolesByWyrleId().cend() ? std::nullopt : std::optional(*found);
            },
        },
        .makeChoices = agentModelChoicesMaker(),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
    });
}

ProposalComposerServices RootScreens::proposalComposerServices()
{
    return {.proposals = *session.accountSharedProposals, .collaboration = session.collaboration,
        .analytics = platform.analytics, .appState = chats.appState, .backendUser = *session.accountBackendUser,
        .accountId = contentAccountId(), .announcer = platform.announcer};
}

SharedProposalCardView::Services RootScreens::sharedProposalCardServices()
{
    return quorell::sharedProposalCardServices({.proposals = *session.accountSharedProposals, .analytics = platform.analytics,
        .announcer = platform.announcer, .notifications = platform.notifications, .clock = platform.clock,
        .accountId = contentAccountId(), .backendUser = *session.accountBackendUser, .workspace = *session.accountWorkspace,
        .appState = chats.appState, .roles = session.roles});
}

DesktopLayoutCollaborators RootScreens::desktopLayoutCollaborators()
{
    return {
        .refreshThreadList = [this](const QString &wyrleId) {
            if (const OptionalRef<ThreadService> threads = session.accountThreads)
                threads->requestThreadListRefresh(wyrleId, std::nullopt);
        },
        .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint entryPoint) {
            chats.appState.handleDeepLink(url, entryPoint);
        },
        .backendUser = *session.accountBackendUser,
        .localAgent = session.localAgent,
        .threadScreens = threadScreenServices(),
        .workTraces = *session.accountStreaming,
        .draftThread = draftThreadPaneServices(),
        .overview = overviewPaneServices(),
        .memoryPages = memoryPagesPaneServices(),
        .sidebar = {.streaming = *session.accountStreaming, .sendQueue = *session.accountSendQueue,
            .backendUser = *session.accountBackendUser, .api = session.api,
            .accountThreads = [this] { return session.accountThreads; },
            .accountThreadChanges = [this] { return session.accountThreadChanges; },
            .activityBadges = session.activityBadges,
            .sharedProposals = *session.accountSharedProposals},
        .activity = activityPaneServices(),
        .makePeoplePage = peoplePageMaker(),
        .makeConnectionsPage = connectionsPageMaker(),
        .makeAutomationsPage = automationsPageMaker(),
        .makeTasksPage = tasksPageMaker(),
        .makeProviderKeysPage = providerKeysPageMaker(),
        .makeThisMacPage = [this](QWidget *parent) {
            QWidget *page = makeThisMacSettingsPane(std::nullopt, {.platform = platform, .session = session, .chats = chats});
            page->setParent(parent);
            return page;
        },
        .makeLearningSettingsPage = [make = settingsPaneBuilders().learning](QWidget *parent) {
            QWidget *page = make({});
            page->setParent(parent);
            return page;
        },
        .makeUsageSettingsPage = usageSettingsPageMaker(),
        .makeSettingsWorkspace = [this, builders = settingsPaneBuilders()](const std::optional<WorkspaceTabType> &request,
                                     SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged, QWidget *parent) {
            return new SettingsWorkspaceView({.appState = chats.appState,
                                                 .analytics = platform.analytics,
                                                 .defaults = *platform.userDefaults,
                                                 .windowScope = SettingsWorkspaceModel::mainWindowScope},
                request, builders, std::move(onPathPaneChanged), parent);
        },
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .proposalComposer = proposalComposerServices(),
        .assetLibrary = assetLibraryPaneServices(),
        .makeAgentForm = agentFormMaker(),
        .agentsPage = agentsPageServices(),
        .wyrleSettings = wyrleSettingsPageServices(),
    };
}

DraftThreadPaneServices RootScreens::draftThreadPaneServices()
{
    return {.clock = platform.clock, .defaults = *platform.userDefaults, .analytics = platform.analytics, .notifications = platform.notifications,
        .collaboration = session.collaboration, .chat = chats.chat, .streaming = *session.accountStreaming, .drafts = *session.accountDrafts,
        .appState = chats.appState, .announcer = platform.announcer, .journeys = platform.journeys,
        .accountThreads = [this] { return session.accountThreads; },
        .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
        .accountBubbles = [this]() -> OptionalRef<const MessageBubbleServices> { return session.accountBubbles; },
        .makeChoices = agentModelChoicesMaker(),
        .uploadFile = accountUploadFile(), .accountId = contentAccountId()};
}

MemoryPagesPaneServices RootScreens::memoryPagesPaneServices()
{
    return {.accountMemoryPages = [this] { return session.accountMemoryPages; }, .api = session.api,
        .wyrles = session.wyrles, .workspace = *session.accountWorkspace, .account = session.currentAccount.handle(),
        .analytics = platform.analytics, .announcer = platform.announcer, .notifications = platform.notifications};
}

WyrleSettingsPageServices RootScreens::wyrleSettingsPageServices()
{
    return {.api = session.api, .wyrles = session.wyrles, .workspace = *session.accountWorkspace,
        .account = session.currentAccount.handle(), .clock = platform.clock, .announcer = platform.announcer,
        .notifications = platform.notifications};
}

AssetLibraryPaneServices RootScreens::assetLibraryPaneServices()
{
    return {.library = assetLibrary, .creationUploads = assetCreationUploads, .downloader = assetDownloader,
        .availability = assetAvailability,
        .searchIndex = assetSearchIndex, .sendApps = *session.accountSendApps, .api = session.api, .backendUser = *session.accountBackendUser,
        .workspace = *session.accountWorkspace, .accountThreads = [this] { return session.accountThreads; },
        .appState = chats.appState, .account = session.currentAccount.handle(), .analytics = platform.analytics,
        .bus = platform.notifications, .announcer = platform.announcer, .clipboard = platform.clipboard,
        .clock = platform.clock, .temporaryFolder = platform.folders.temporary, .views = assetCardViews,
        .sortChoice = *session.accountAssetLibrarySort};
}

AssetCardServices RootScreens::assetCardServices(
    WyrleSendApps &sendApps, const BackendUser &backendUser, AccountHandle account)
{
    return {
        .fetchAsset = [this](QString assetId,
                          CancellationToken token) { return AssetsAPI::fetchAsset(std::move(assetId), session.api, token); },
        .availability = assetAvailability,
        .library = assetLibrary,
        .sendApps = sendApps,
        .analytics = platform.analytics,
        .clipboard = platform.clipboard,
        .bus = platform.notifications,
        .announcer = platform.announcer,
        .currentUserId = [&backendUser] { return backendUser.id(); },
        .account = std::move(account),
        .wyrles = [this] { return session.accountWyrles(); },
        .views = assetCardViews,
        .proposals = liveAssetProposalOperations(session.api, platform.notifications,
            [this] { return session.accountThreads; }),
    };
}

OverviewPaneServices RootScreens::overviewPaneServices()
{
    return {.api = session.api, .badges = session.activityBadges, .proposals = *session.accountSharedProposals,
        .localAgent = session.localAgent, .push = session.push, .automationChanges = session.automationChanges,
        .localProviderDetection = root.agents.localProviderDetection,
        .backendReachability = platform.backendReachability, .account = session.currentAccount.handle()};
}

std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> RootScreens::connectionsPageMaker()
{
    return [this](const Wyrle &wyrle, QWidget *parent) -> QWidget * {
        const OptionalRef<SlackAnswersStore> slackAnswers = session.accountSlackAnswers;
        if (!slackAnswers)
            return nullptr;
        return makeWyrleConnectionsPage(
            {
                .api = session.api,
                .pickers = session.resourcePickers,
                .accounts = session.connectedAppAccounts,
                .mcpServers = session.mcpServers,
                .wyrleMCPServers = session.wyrleMCPServers,
                .workspaceMCP = session.workspaceMCP,
                .savedDocuments = session.savedDocuments,
                .appState = chats.appState,
                .analytics = platform.analytics,
                .notifications = platform.notifications,
                .activity = platform.activity,
                .clock = platform.clock,
                .announcer = platform.announcer,
                .slackAnswers = *slackAnswers,
                .providerAccounts = session.providerAccounts,
                .accountThreads = [this] { return session.accountThreads; },
                .account = session.currentAccount.handle(),
                .googlePicker = {.accounts = session.connectedAppAccounts,
                    .web = platform.googlePickerWebAuthentication,
                    .userId = contentAccountId(),
                    .auth = session.auth,
                    .info = *platform.info},
                .makeAddProviderKeySheet = addProviderKeySheetMaker(root),
                .makeEditProviderKeySheet = editProviderKeySheetMaker(root),
                .makeWorkspaceMCPKeys = [keys = workspaceMCPKeysServices(platform, session, chats.appState)](
                                            const QString &wyrleId) { return makeWorkspaceMCPKeysPage(keys, wyrleId); },
            },
            wyrle, parent);
    };
}

std::function<QWidget *(const QString &wyrleId, QWidget *parent)> RootScreens::automationsPageMaker()
{
    return scheduledTasksPageMaker({.api = session.api, .account = session.currentAccount.handle(),
        .changes = session.automationChanges, .analytics = platform.analytics, .announcer = platform.announcer,
        .clock = platform.clock});
}

TasksPageMaker RootScreens::tasksPageMaker()
{
    return quorell::tasksPageMaker({
        .tasks = {.tasks = session.taskService, .accountId = contentAccountId(), .roles = session.roles,
            .accountThreads = [this] { return session.accountThreads; }, .streaming = *session.accountStreaming,
            .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
            .defaults = *platform.userDefaults, .clock = platform.clock},
        .api = session.api,
        .accountId = contentAccountId(),
        .bus = platform.notifications,
        .openRequests = chats.taskOpenRequests,
        .sort = taskSort,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint entryPoint) {
            chats.appState.handleDeepLink(url, entryPoint);
        },
    });
}

std::function<QWidget *(const Wyrle &wyrle, QWidget *parent)> RootScreens::peoplePageMaker()
{
    return [this](const Wyrle &wyrle, QWidget *parent) -> QWidget * {
        WyrleCollaborationService &people = session.collaboration;
        return new WyrlePeopleView({
            .members = [&people](QString wyrleId, bool force, CancellationToken token) {
                return people.members(std::move(wyrleId), force, std::move(token));
            },
            .invites = [&people](QString wyrleId, bool force, CancellationToken token) {
                return people.invites(std::move(wyrleId), force, std::move(token));
            },
            .sendInvite = [&people](QString wyrleId, QString email, QString role, CancellationToken token) {
                return people.sendInvite(std::move(wyrleId), std::move(email), std::move(role), std::move(token));
            },
            .revokeInvite = [&people](QString wyrleId, QString inviteId, CancellationToken token) {
                return people.revokeInvite(std::move(wyrleId), std::move(inviteId), std::move(token));
            },
            .analytics = platform.analytics,
            .notifications = platform.notifications,
            .devSlot = session.deepLinkEnvironment.devSlot,
        }, wyrle, parent);
    };
}

ActivityPaneServices RootScreens::activityPaneServices()
{
    ActivityPageServices page{
        .makeModel = [this](QObject *parent) {
            ActivityModel::LiveServices live{.streaming = *session.accountStreaming, .waiting = session.waitingWork,
                .memoryProposals = *session.accountMemoryProposals, .slackDrafts = *session.accountSlackDrafts,
                .sharedProposals = *session.accountSharedProposals, .keyQuestions = *session.accountKeyQuestions,
                .answers = *session.accountAlongsideAnswers, .announcer = platform.announcer, .clock = platform.clock,
                .activity = *session.accountActivity, .workspace = *session.accountWorkspace, .chat = chats.chat,
                .backendUser = *session.accountBackendUser, .readiness = *session.accountReadiness, .changeFeed = session.changeFeed,
                .localAgent = session.localAgent,
                .accountId = contentAccountId(),
                .fetchThread = [this](QString threadId, QString userId) {
                    return session.fetchAccountThread(std::move(threadId), std::move(userId));
                }};
            return new ActivityModel(ActivityModel::liveDependencies(live), parent);
        },
        .wyrles = [&workspace = *session.accountWorkspace] { return workspace.wyrles(); },
        .recentThreads = [&workspace = *session.accountWorkspace] { return workspace.recentThreads(); },
        .wyrleThreads =
            [&workspace = *session.accountWorkspace](const QString &wyrleId) {
                return workspace.contents().threadsByWyrleId().value(wyrleId);
            },
        .observeWorkspace = [&workspace = *session.accountWorkspace](QObject *receiver, std::function<void()> redraw) {
            QObject::connect(&workspace, &WorkspaceStore::changed, receiver, [redraw](WorkspaceStore::Field field) {
                using enum WorkspaceStore::Field;
                if (FieldSet{wyrles, recentThreads, lastFetchedAt}.contains(field))
                    redraw();
            });
        },
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .clock = platform.clock,
        .accountId = contentAccountId(),
        .backendUser = *session.accountBackendUser,
        .markShownActivitySeen = [this](const ActivityResponse &shown) {
            session.activityBadges.markShownActivitySeen(shown);
        },
        .fetchThread = [this](QString threadId, std::optional<QString> userId) {
            return session.fetchAccountThread(std::move(threadId), std::move(userId));
        },
        .markThreadRead = [this](QString threadId, QString userId) {
            return callSignedIn(session.accountActivity, &ActivityService::markThreadRead, std::move(threadId),
                std::move(userId), CancellationToken{});
        },
        .proposalTitle = [&proposals = *session.accountSharedProposals](const QString &threadId) {
            return proposals.proposalTitle(threadId);
        },
        .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint entryPoint) {
            chats.appState.handleDeepLink(url, entryPoint);
        },
        .deviceAhead = [this] { return session.serverClock.deviceAhead(); },
        .keyQuestions = *session.accountKeyQuestions,
        .memoryProposals = *session.accountMemoryProposals,
        .slackDrafts = *session.accountSlackDrafts,
        .acceptInvite = [this](QString token) { return session.collaboration.acceptInvite(std::move(token)); },
        .openJoinedWyrle = [this](WyrleInvite invite, std::function<void(const QString &)> onOpened) {
            return session.inviteAcceptFlow.openAcceptedWyrle(std::move(invite), chats.appState, std::move(onOpened));
        },
        .providerReadiness = *session.accountReadiness,
    };
    return {.page = std::move(page), .badges = session.activityBadges};
}

ThreadScreenServices RootScreens::threadScreenServices()
{
    return {
        .makeViewModel = [this](const Thread &thread, const Wyrle &wyrle, const QList<Role> &roles) {
            const OptionalRef<ChatViewModelFactory> factory = session.accountChatViewModels;
            return factory ? factory->make(thread, wyrle, roles) : nullptr;
        },
        .registerOpenThread = [this](const QString &threadId, ChangeFeedClient::Reload reload) {
            return session.changeFeed.registerOpenThread(threadId, std::move(reload));
        },
        .unregisterOpenThread = [this](const QUuid &token) { session.changeFeed.unregisterOpenThread(token); },
        .loadMembers = [this](QString wyrleId, bool force, CancellationToken token) {
            return session.collaboration.members(std::move(wyrleId), force, std::move(token));
        },
        .listParticipants = [this](QString threadId, bool force, CancellationToken token) {
            return accountThreadParticipants(session.accountThreads, std::move(threadId), force, std::move(token));
        },
        .invalidateParticipants = [this](const QString &threadId) {
            if (const OptionalRef<ThreadService> threads = session.accountThreads)
                threads->invalidateParticipants(threadId);
        },
        .handledDeletedThreadIds = session.handledDeletedThreadIds,
        .audioCapture = session.threadAudioCapture,
        .temporaryFolder = platform.folders.temporary,
        .accountThreads = [this] { return session.accountThreads; },
        .accountBubbles = [this]() -> OptionalRef<const MessageBubbleServices> { return session.accountBubbles; },
        .notificationAskLine = [this](QWidget *parent) -> QWidget * {
            return new NotificationAskLine({.push = session.push,
                                               .defaults = *platform.userDefaults,
                                               .clock = platform.clock,
                                               .entryPoint = AnalyticsEntryPoint::inlineContent},
                parent);
        },
        .createTasksFromSource = [this](QString threadId, CreateTasksFromSourceRequest request,
                                     std::optional<QString> accountId) {
            return TaskMentionsAPI::createTasksFromThread(std::move(threadId), std::move(request),
                std::move(accountId), session.api);
        },
        .loadConnectedApps = [this](QString wyrleId) { return loadSignedInSendApps(session.accountSendApps, std::move(wyrleId)); },
        .makeChoices = agentModelChoicesMaker(),
        .agentSendsBlocked = [&readiness = *session.accountReadiness] { return readiness.agentSendsBlocked(); },
        .draftSync = session.accountDrafts,
        .uploadFile = accountUploadFile(),
        .proposals = *session.accountSharedProposals,
        .backendUser = *session.accountBackendUser,
        .makeProposalCard = proposalCardMaker(),
    };
}

std::function<QWidget *(const QString &proposalId, QWidget *parent)> RootScreens::proposalCardMaker()
{
    return [services = sharedProposalCardServices()](const QString &proposalId, QWidget *parent) -> QWidget * {
        return new SharedProposalCardView(services, proposalId, parent);
    };
}

ComposerUploads::UploadFile RootScreens::accountUploadFile()
{
    return [this](QByteArray data, QString fileName, QString mimeType, QString firebaseUserId,
               CancellationToken token) {
        return accountUpload(session.accountUploads, std::move(data), std::move(fileName), std::move(mimeType),
            std::move(firebaseUserId), std::move(token));
    };
}

void RootScreens::showSettingsWindow()
{
    if (!settingsWindow)
        return;
    settingsWindow->show();
    settingsWindow->raise();
    settingsWindow->activateWindow();
}

AppRootRouteInputs RootScreens::rootRouteInputs() const
{
    const KeyVerificationStatus &status = chats.appState.keyCheck().keyVerificationStatus();
    const OptionalRef<WorkspaceStore> workspace = session.accountWorkspace;
    return {
        .isRestoringSession = session.auth.isRestoringSession(),
        .isAuthenticated = session.auth.isAuthenticated(),
        .keyVerificationStatus = status,
        .isRetryingKeySync = AppRootRouteInputs::isRetryingKeySyncAfter(status, chats.appState.keyCheck().statusBeforeKeyCheck()),
        .hasCompletedOnboarding = chats.appState.hasCompletedOnboarding(),
        .isPostAuthShellSettled = workspace && (workspace->isWorkspaceReady() || workspace->hasCompletedBootstrapAttempt()),
        .workspaceSetupFailed = workspace && workspace->bootstrapFailed(),
    };
}

void RootScreens::observeRootRoute(const QObject *context, const std::function<void()> &onChange)
{
    QObject::connect(&session.auth, &AuthService::changed, context, [onChange](AuthService::Field field) {
        if (field == AuthService::Field::isRestoringSession || field == AuthService::Field::isAuthenticated)
            onChange();
    });
    QObject::connect(&chats.appState, &AppState::changed, context, [onChange](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus || field == AppState::Field::hasCompletedOnboarding)
            onChange();
    });
    using enum WorkspaceStore::Field;
    session.observeAccountWorkspace(context, {isWorkspaceReady, hasCompletedBootstrapAttempt, lastError}, onChange);
}

void RootScreens::handleFirebaseSessionChange(const std::optional<QString> &sessionId)
{
    chats.appState.handleFirebaseSessionChange(sessionId);
}

RemoteNotificationRefreshes RootScreens::remoteNotificationRefreshes()
{
    // The same refreshes a notification the push service presents starts.
    NotificationFollowUps followUps = session.notificationFollowUps();
    return {
        .requestThreadListRefresh = std::move(followUps.requestThreadListRefresh),
        .requestThreadMetadataRefresh = std::move(followUps.requestThreadMetadataRefresh),
        .requestThreadMessagesRefresh = std::move(followUps.requestThreadMessagesRefresh),
        .reconcileThread = std::move(followUps.reconcileThread),
        .refreshActivityBadges = [refresh = std::move(followUps.refreshActivityBadge)] { return refresh(true); },
        .postAssetLibraryShouldRefresh = std::move(followUps.postAssetLibraryShouldRefresh),
        .startTask = [this](std::function<QCoro::Task<void>()> work) {
            reactionTasks.startLater([work = std::move(work)](CancellationToken) { return work(); });
        },
    };
}

std::function<QWidget *(const std::optional<WorkspaceTabType> &, QWidget *)> RootScreens::usageSettingsPageMaker()
{
    const SettingsPanesServices services{.platform = platform, .session = session, .chats = chats};
    return [services](const std::optional<WorkspaceTabType> &request, QWidget *parent) {
        QWidget *page = makeUsageSettingsPane(SettingsPane::usage, {.request = request}, services);
        page->setParent(parent);
        return page;
    };
}

std::function<QWidget *(std::function<void()> onProviderKeyAdded, QWidget *parent)> RootScreens::providerKeysPageMaker()
{
    return [this](std::function<void()> onProviderKeyAdded, QWidget *parent) {
        return makeProviderKeysPage({.accounts = session.providerAccounts,
                                        .wyrleApps = providerKeysWyrleApps,
                                        .analytics = platform.analytics,
                                        .notifications = platform.notifications,
                                        .clock = platform.clock,
                                        .workspace = session.accountWorkspace,
                                        .place = session.accountPlace,
                                        .localAgent = session.localAgent,
                                        .localProviderProbe = root.agents.localProviderProbes,
                                        .clipboard = platform.clipboard,
                                        .announcer = platform.announcer,
                                        // Made anew in each account's content and Settings panes.
                                        .account = session.currentAccount.handle(),
                                        .makeAddSheetContent = addProviderKeySheetMaker(root),
                                        .claude = claudeConnectionComposition(root),
                                        .onProviderKeyAdded = std::move(onProviderKeyAdded)},
            parent);
    };
}

SettingsPaneBuilders RootScreens::settingsPaneBuilders()
{
    const SettingsPanesServices paneServices{.platform = platform, .session = session, .chats = chats};
    const auto paneMaker = [paneServices](SettingsPane pane, auto make) {
        return [paneServices, pane, make](const SettingsPaneArguments &arguments) {
            return make(pane, arguments, paneServices);
        };
    };
    return {
        .aiConnections = [make = providerKeysPageMaker()](const SettingsPaneArguments &) { return make({}, nullptr); },
        .connectedApps = [this](const SettingsPaneArguments &) {
            return makeConnectedAppsPane({.accounts = session.connectedAppAccounts,
                .mcpServers = session.mcpServers,
                .workspaceMCP = session.workspaceMCP,
                .appState = chats.appState,
                .analytics = platform.analytics,
                .notifications = platform.notifications,
                .activity = platform.activity,
                .clock = platform.clock,
                .announcer = platform.announcer,
                .workspace = session.accountWorkspace,
                .slackAnswers = session.accountSlackAnswers,
                .openURL = [](const QUrl &page) { QDesktopServices::openUrl(page); },
                .workspaceMCPKeys = workspaceMCPKeysServices(platform, session, chats.appState)});
        },
        .learning = paneMaker(SettingsPane::learning, makeAccountSettingsPane),
        .usage = paneMaker(SettingsPane::usage, makeUsageSettingsPane),
        .thisMac = paneMaker(SettingsPane::thisMac, makeAppSettingsPane),
        .appearance = paneMaker(SettingsPane::appearance, makeAppSettingsPane),
        .notifications = paneMaker(SettingsPane::notifications, makeAppSettingsPane),
        .account = paneMaker(SettingsPane::account, makeAccountSettingsPane),
        .about = paneMaker(SettingsPane::about, makeAppSettingsPane),
    };
}

void RootScreens::handleDeepLink(const QString &link)
{ chats.appState.handleDeepLink(link, AnalyticsEntryPoint::deepLink); }

SettingsWindowRoot::Inputs RootScreens::settingsWindowInputs() const
{
    const bool mainContent =
        std::holds_alternative<AppRootRoute::MainContent>(AppRootRoute::resolve(rootRouteInputs()).value);
    return SettingsWindowRoot::inputs(
        session.accountWorkspace && session.accountWorkspace->requiresAppUpdate(), mainContent,
        session.auth.isAuthenticated(), session.auth.firebaseSessionID());
}

void RootScreens::makeMenusAndWindows()
{
    settingsWindowRoot.setInputs(settingsWindowInputs());
    const auto followInputs = [this] { settingsWindowRoot.setInputs(settingsWindowInputs()); };
    observeRootRoute(&settingsWindowRoot, followInputs);
    session.observeAccountWorkspace(&settingsWindowRoot, {WorkspaceStore::Field::minimumBuild}, followInputs);
    QObject::connect(&session.auth, &AuthService::changed, &settingsWindowRoot, [followInputs](AuthService::Field field) {
        if (field == AuthService::Field::firebaseSessionID)
            followInputs();
    });
    SettingsWindow &settings = settingsWindow.emplace(settingsWindowRoot, chats.appState, platform.analytics,
        *platform.userDefaults, platform.typography, settingsPaneBuilders(), platform.updateNotice);

    auto *commands = new ShellCommands(*mainWindow.menuBar());
    QMenu *file = commands->fileMenu();
    file->addSeparator();
    new KeyExportCommand(
        {
            .isAvailable = [this] {
                return session.auth.firebaseSessionID().has_value()
                    && chats.appState.keyCheck().keyVerificationStatus() == KeyVerificationStatus(keyverification::Verified{});
            },
            .observe = [this](const QObject *context, std::function<void()> onChange) {
                QObject::connect(&session.auth, &AuthService::changed, context, [onChange](AuthService::Field field) {
                    if (field == AuthService::Field::firebaseSessionID)
                        onChange();
                });
                QObject::connect(&chats.appState, &AppState::changed, context, [onChange](AppState::Field field) {
                    if (field == AppState::Field::keyVerificationStatus)
                        onChange();
                });
            },
            .chooseFile = chooseKeyFileToSave,
            .exportKey = [this](QString path, QString passphrase) {
                return callSignedIn(session.accountKeyTransfer, &KeyTransfer::exportKey, std::move(path),
                    std::move(passphrase));
            },
        },
        *file, mainWindow);
    file->addSeparator();
    QAction *openSettings = file->addAction(QObject::tr("Settings…"));
    openSettings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    openSettings->setMenuRole(QAction::PreferencesRole);
    QObject::connect(openSettings, &QAction::triggered, &settings, [this] { showSettingsWindow(); });
    QAction *quit = file->addAction(QObject::tr("Quit Quorell"));
    // Spelled out: the standard key is empty where the desktop names no keyboard scheme.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, &session.quitCoordinator, [this] { session.quitCoordinator.requestQuit(); });
    if (currentAppEnvironment(*platform.info) == AppEnvironment::development) {
        QMenu *debug = mainWindow.menuBar()->addMenu(QStringLiteral("Debug"));
        debug->addAction(makeCopyQADiagnosticsAction(chats.qaDiagnostics, mainWindow, debug));
    }

    new InAppNotificationOverlay(chats.inAppNotifications, InAppNotificationOverlay::standardTransition, &mainWindow);
    trayIcon.emplace(session.localAgentState, session.applicationBadge,
        LocalAgentMenuBarMenu::Actions{
            .openWindow = [this] { raiseMainWindow(); },
            .quit = [this] { session.quitCoordinator.requestQuit(); },
            // From the app's own menu: no question, as for an outside link.
            .askOmbry =
                [this](const QUrl &link) {
                    raiseMainWindow();
                    chats.appState.handleDeepLink(link.toString(QUrl::FullyEncoded), AnalyticsEntryPoint::menuBar);
                },
        },
        LocalAgentTrayIcon::Desktop{.bus = QDBusConnection::sessionBus(),
            .placesMenus = !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))});
    // The badge on the window: its demands-attention state in the taskbar,
    // which the window manager clears once the window is active. Qt asks
    // nothing of a window in front, where the person needs no alert.
    QObject::connect(&session.applicationBadge, &ApplicationBadge::changed, &mainWindow, [this] {
        if (session.applicationBadge.isShown())
            QApplication::alert(&mainWindow);
    });
}

void RootScreens::raiseMainWindow()
{
    mainWindow.setWindowState(mainWindow.windowState() & ~Qt::WindowMinimized);
    mainWindow.show();
    mainWindow.raise();
    mainWindow.activateWindow();
}

} // namespace quorell
