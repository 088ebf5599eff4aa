#include "app/AppRoot.h"

#include "base/cache/ContentCacheRegistry.h"
#include "app/AppStartUp.h"
#include "app/ChatViewModelFactory.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/PendingClaudeHelper.h"
#include "app/delegate/QuitCoordinator.h"
#include "app/diagnostics/CopyQADiagnosticsAction.h"
#include "app/MainWindow.h"
#include "app/root/RootLifecycleCollaborators.h"
#include "app/root/RootSessionCollaborators.h"
#include "app/root/RootStreamingCollaborators.h"
#include "localagent/dispatch/LocalAgentToolServing.h"
#include "localagent/files/FileAccessManager.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/service/LocalAgentService.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"
#include "localagent/runtimes/LocalRuntimeRoutes.h"
#include "localagent/runtimes/LocalRuntimes.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "services/notifications/PushNotificationService.h"
#include "ui/message/NotificationAskLine.h"
#include "app/lifecycle/AppLifecycleLiveActions.h"
#include "app/root/ActivityPaneAssembly.h"
#include "app/root/AppRootReactions.h"
#include "app/root/DesktopLayoutAssembly.h"
#include "app/root/HomeView.h"
#include "app/root/PendingShellServices.h"
#include "app/root/RemoteNotificationRefreshes.h"
#include "app/root/RootView.h"
#include "base/async/Guarded.h"
#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/tasks/TaskMentionsAPI.h"
#include "base/async/TaskHandle.h"
#include "base/async/TaskGroup.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/accessibility/LogAnnouncer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "platform/analytics/SystemMetricPayloadSource.h"
#include "platform/audio/QtAudioCapture.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/identity/HostedIdentityClient.h"
#include "platform/info/BuildInfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "platform/push/InProcessRemotePush.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "platform/secrets/WatchedSecretStore.h"
#include "platform/session/DBusSessionEvents.h"
#include "platform/session/QtAppWindows.h"
#include "platform/session/QtNetworkPathMonitor.h"
#include "platform/signposts/LogSignposter.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "services/account/AccountScope.h"
#include "services/account/CurrentAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"
#include "services/appstate/TaskOpenRequests.h"
#include "services/attention/InAppNotificationStore.h"
#include "services/attention/PushDeviceId.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/activity/ActivityService.h"
#include "services/activity/AlongsideApprovalAnswers.h"
#include "services/activity/AlongsideApprovals.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetReconciliationCoordinator.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/proposals/LiveSharedProposalsTransport.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/focus/EnvironmentValues.h"
#include "viewmodels/activity/ActivityModel.h"
#include "viewmodels/approvals/AlongsideApprovalsHost.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"
#include "services/auth/AuthService.h"
#include "services/auth/federated/OAuthCredentialFlow.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/chat/ChatMessageCacheHooks.h"
#include "services/chat/ChatService.h"
#include "services/diagnostics/MetricPayloadReporter.h"
#include "services/diagnostics/QADiagnosticsCopy.h"
#include "services/drafts/DraftSync.h"
#include "services/encryption/EncryptionService.h"
#include "services/learning/CloudAwareLearningLayer.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/skills/SkillSyncManager.h"
#include "services/encryption/KeyItemScope.h"
#include "services/encryption/KeyTransfer.h"
#include "services/journeys/Journeys.h"
#include "services/linkpreview/LinkPreviewCache.h"
#include "services/linkpreview/LinkPreviewLoader.h"
#include "services/linkpreview/SafeWebFetcher.h"
#include "services/liveactivity/LiveActivityService.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "services/providers/ProviderAccountsLoader.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSessionsRecord.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/upload/UploadService.h"
#include "services/voice/VoiceCaptureService.h"
#include "services/wyrles/WyrleAvatarFiles.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "services/wyrles/WyrleInviteAcceptFlow.h"
#include "services/wyrles/WyrleService.h"
#include "services/workspace/WaitingWork.h"
#include "services/workspace/WorkspaceEventService.h"
#include "services/workspace/WorkspaceStore.h"
#include "viewmodels/chat/VisibleThreadCounts.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "viewmodels/signin/SessionKeepingModel.h"
#include "ui/attention/InAppNotificationOverlay.h"
#include "ui/design/PaletteSystemColorScheme.h"
#include "ui/design/ThemeApplier.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/MessageMediaCaches.h"
#include "api/assets/AssetBinaryDownloading.h"
#include "api/assets/AssetsAPI.h"
#include "api/client/downloads/APIDownloader.h"
#include "models/assets/Asset.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/WyrleSendApps.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "ui/cards/AssetCardServices.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/shell/KeyExportCommand.h"
#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/UpdateRequiredView.h"
#include "ui/signin/ForgotPasswordView.h"
#include "ui/signin/OnboardingFlowView.h"
#include "ui/signin/SessionKeepingNotice.h"
#include "ui/signin/SignedOutView.h"
#include "ui/tray/LocalAgentServiceState.h"
#include "ui/tray/LocalAgentTrayIcon.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcRoot, "root")

std::optional<QString> backendUserId(const AuthService &auth)
{
    if (!auth.currentUser())
        return std::nullopt;
    return auth.currentUser()->id;
}

// The store waits for the refresh, not for its verdict.
QCoro::Task<void> refreshWaitingTurns(WaitingWork &waitingWork, CancellationToken token)
{
    co_await waitingWork.refresh(std::move(token));
}

// The change feed's platform sources: the app's windows, the desktop
// session over D-Bus (a missing bus only means its events never come) and
// the network path. Made before the client, which they outlive.
struct ChangeFeedSources
{
    QtAppWindows windows;
    DBusSessionEvents session{QDBusConnection::systemBus(), QDBusConnection::sessionBus()};
    QtNetworkPathMonitor networkPath;
};

// Stand-in for the role service until it exists: the wyrle's agents as the
// workspace store holds them.
QCoro::Task<QList<Role>> storedWyrleRoles(const WorkspaceStore &workspace, QString wyrleId)
{
    co_return workspace.rolesByWyrleId().value(wyrleId);
}

// A badge refresh for whoever waits only for its end, not for its outcome.
QCoro::Task<void> refreshActivityBadge(ActivityBadgeStore &badges, bool force)
{
    co_await badges.refresh(force);
}

// Signs out when it goes, so that the account's objects go while the root's
// objects they use are still there.
class AccountTeardown final
{
public:
    explicit AccountTeardown(CurrentAccount &account) : m_account(account) {}
    AccountTeardown(const AccountTeardown &) = delete;
    AccountTeardown &operator=(const AccountTeardown &) = delete;
    ~AccountTeardown() { m_account.signOut(); }

private:
    CurrentAccount &m_account;
};

// Voice notes a previous run recorded and never uploaded: a launch must not
// fail for a file it could not remove, so that is only logged.
void removeVoiceNotesLeftIn(const QString &temporaryFolder)
{
    try {
        VoiceCaptureService::removeLeftoverRecordings(temporaryFolder);
    } catch (...) {
        reportEscapedError(std::current_exception(), QStringLiteral("the removal of leftover voice notes"));
    }
}

// A thread's participants through the signed-in account's thread service;
// fails while nobody is signed in.
QCoro::Task<QList<ThreadParticipant>> accountThreadParticipants(ThreadService *threads, QString threadId, bool force,
    CancellationToken token)
{
    if (!threads)
        throw std::runtime_error("nobody is signed in");
    co_return co_await threads->listParticipants(std::move(threadId), force, std::move(token));
}

// A file uploaded through the signed-in account's upload service; refused
// like an upload whose user is no longer signed in while nobody is.
QCoro::Task<FileAttachmentDetail> accountUpload(UploadService *uploads, QByteArray data, QString fileName,
    QString mimeType, QString firebaseUserId, CancellationToken token)
{
    if (!uploads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await uploads->uploadFile(std::move(data), std::move(fileName), std::move(mimeType),
        std::move(firebaseUserId), std::move(token));
}

} // namespace

// Members are made in this order and destroyed in the reverse one.
struct AppRoot::Objects
{
    explicit Objects(Platform platform)
        : info(std::move(platform.info))
        , userDefaults(std::move(platform.userDefaults))
        , secrets(std::move(platform.secrets))
        , folders(std::move(platform.folders))
        , terminate(std::move(platform.terminate))
    {
        activity.followApplication();
        // A session the keyring refused is kept as soon as the keyring works again.
        keyring.setAfterWorking([this] {
            if (identity.sessionKeepingFailure())
                sessionKeepingRetries.startLater([this](CancellationToken) { return identity.keepSessionAgain(); });
        });
        removeVoiceNotesLeftIn(folders.temporary);
        streamingCollaborators.setSendQueue(sendQueue);
        journeys.setVisibleThread([this] { return appState.visibleThreadId(); });
        if (isTestHost) {
            // Under a test host the window stays empty and nothing starts.
            mainWindow.setCentralWidget(new QWidget);
        } else {
            AppStartUp{.journeys = journeys, .analyticsClient = analyticsClient, .temporaryFolder = folders.temporary}
                .run();
            makeRootContent();
            makeMenusAndWindows();
        }
        // Whoever signs in sees their workspace: the snapshot first, then
        // the bootstrap, else the wyrle list.
        QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, &mainWindow, [this] {
            if (auth.firebaseSessionID())
                workspaceLoads.startLater([this](CancellationToken token) { return workspace.restoreAndRefresh(token); });
        });
        // What waits for the answer of whoever signs in, loaded once; the
        // approvals host reloads proposals and drafts as turns finish.
        QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, &mainWindow, [this] {
            if (!auth.firebaseSessionID())
                return;
            workspaceLoads.startLater([this](CancellationToken) { return memoryProposals.refresh(); });
            workspaceLoads.startLater([this](CancellationToken) { return slackDrafts.refresh(); });
        });
        // The draft marks and unsent texts of one account are nobody else's.
        QObject::connect(&currentAccount, &CurrentAccount::changed, &drafts, [this] { drafts.reset(); });
        // Nor are their memory proposals and Slack drafts.
        QObject::connect(&currentAccount, &CurrentAccount::changed, &memoryProposals, [this] {
            memoryProposals.reset();
            slackDrafts.reset();
        });
    }

    // The main window's root view, and its reactions to what the app learns
    // of: the root's appearance, sessions, the account key, workspace
    // readiness and scene phases.
    void makeRootContent()
    {
        // A typography change makes the whole content anew, so every font is read again.
        mainWindow.setCentralWidget(new TypographyKeyedHost(typography, [this] { return makeRootView(); }));
        makeRootReactions();
    }

    // The root view, anew for each typography.
    QWidget *makeRootView()
    {
        return new RootView({
            .content = {
                .inputs = [this] { return rootRouteInputs(); },
                .requiresAppUpdate = [this] { return workspace.requiresAppUpdate(); },
                .updateNotice = updateNotice,
                .firebaseSessionID = [this] { return auth.firebaseSessionID(); },
                .handleFirebaseSessionChange = [this](const std::optional<QString> &sessionId) {
                    handleFirebaseSessionChange(sessionId);
                },
                .makeMainContent =
                    [this](QWidget *parent) {
                        auto *home = new HomeView(homeDependencies(),
                            [this](HomeController &home, QWidget *layoutParent) {
                                return makeDesktopLayout(home, desktopLayoutCollaborators(), layoutParent);
                            },
                            parent);
                        applyAlongsideApprovalsHost(*home);
                        return home;
                    },
                .makeKeySync = [this](const KeyVerificationStatus &status,
                                   QWidget *parent) { return new KeySyncView(keySyncDependencies(), chooseKeyFileToOpen, status, parent); },
                .makeSettingUpWorkspace =
                    [this](bool failed, QWidget *parent) {
                        return new SettingUpWorkspaceView(settingUpWorkspaceDependencies(), failed, parent);
                    },
                .makeOnboarding = [this](QWidget *parent) { return new OnboardingFlowView(onboardingServices(), parent); },
            },
            .makeSignedOut = [this](QWidget *parent) { return new SignedOutView(signInScreenServices(), parent); },
            .observe = [this](const QObject *context, std::function<void()> onChange) {
                observeRootRoute(context, onChange);
                QObject::connect(&workspace, &WorkspaceStore::minimumBuildChanged, context, onChange);
                QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, context, onChange);
            },
            .makeNotice = [this](QWidget *parent) { return new SessionKeepingNotice(sessionKeeping, parent); },
        });
    }

    // What the screens before the main content reach.
    SignInScreenServices signInScreenServices()
    {
        SignInScreenServices services{.auth = auth, .analytics = analytics, .announcer = announcer};
        services.makeForgotPassword = [this](QWidget *parent) {
            return new ForgotPasswordView(auth, analytics, announcer, parent);
        };
        return services;
    }

    OnboardingServices onboardingServices()
    {
        return {.auth = auth,
            .appState = appState,
            .analytics = analytics,
            .announcer = announcer,
            .api = api,
            .readiness = readiness};
    }

    KeySyncModel::Dependencies keySyncDependencies()
    {
        return {
            .performKeyVerification = [this](KeyVerificationAction action) {
                return appState.performKeyVerification(action);
            },
            .signOut = [this] { return auth.signOut(); },
            .supportMailLink = supportMail,
            .openURL = [](const QUrl &link) { QDesktopServices::openUrl(link); },
            .checkKeyFile = [this](QString path) { return keyTransfer.checkKeyFile(std::move(path), {}); },
            .importKey = [this](QString path, QString passphrase) {
                return keyTransfer.importKey(std::move(path), std::move(passphrase), {});
            },
        };
    }

    SettingUpWorkspaceModel::Dependencies settingUpWorkspaceDependencies()
    {
        return {
            .refreshBootstrap = [this](CancellationToken token) { return workspace.refreshBootstrap(std::move(token)); },
            .isWorkspaceReady = [this] { return workspace.isWorkspaceReady(); },
            .bootstrapFailed = [this] { return workspace.bootstrapFailed(); },
            .isRefreshing = [this] { return workspace.isRefreshing(); },
            .observeRefreshing = [this](const QObject *context, std::function<void()> onChange) {
                QObject::connect(&workspace, &WorkspaceStore::isRefreshingChanged, context, std::move(onChange));
            },
            .signOut = [this] { return auth.signOut(); },
            .announcer = announcer,
        };
    }

    // The home window's one set of approvals beside the conversation, kept
    // by its host and read by every view inside through the environment.
    void applyAlongsideApprovalsHost(QWidget &home)
    {
        auto *host = new AlongsideApprovalsHost(AlongsideApprovalsHost::live(streaming, alongsideAnswers, workspace,
                                                    memoryProposals, slackDrafts, keyQuestions, runLoop, clock),
            &home);
        setEnvironmentValue<AlongsideApprovalsKey>(home, QPointer<AlongsideApprovals>(&host->approvals()));
        setEnvironmentValue<AlongsideApprovalsSlotModelKey>(home, QPointer<AlongsideApprovalsSlotModel>(&alongsideSlot));
        host->sync();
    }

    void makeRootReactions()
    {
        rootReactions.emplace(AppRootReactions::Dependencies{
            .firebaseSessionID = [this] { return auth.firebaseSessionID(); },
            .isAuthenticated = [this] { return auth.isAuthenticated(); },
            .isWorkspaceReady = [this] { return workspace.isWorkspaceReady(); },
            .isKeyVerified =
                [this] { return appState.keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr; },
            .handleFirebaseSessionChange = [this](const std::optional<QString> &sessionId) {
                handleFirebaseSessionChange(sessionId);
            },
            .noteScenePhaseChange = [this](ScenePhase oldPhase, ScenePhase newPhase,
                                        const QDateTime &at) { lastVisits.noteScenePhaseChange(oldPhase, newPhase, at); },
            .flushDrafts = [this] { reactionTasks.startLater([this](CancellationToken) { return drafts.flushAll(); }); },
            // Stand-in until the Slack answers store exists: nothing to renew.
            .renewSlackAnswersIfDue = [] { qCDebug(lcRoot, "Slack answers renewal: not built yet"); },
            .installChangeFeedEligibilityMonitor = [this] { changeFeed.activate(); },
            .executor = [this] { return lifecycleActions.executor(); },
            .clock = clock,
            .scenePhase = scenePhaseOf(QGuiApplication::applicationState()),
        });
        AppRootReactions &reactions = *rootReactions;
        QObject::connect(&mainWindow, &MainWindow::firstShown, &mainWindow, [&reactions] { reactions.rootAppeared(); });
        QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, &mainWindow,
            [&reactions] { reactions.firebaseSessionChanged(); });
        QObject::connect(&appState, &AppState::changed, &mainWindow, [&reactions](AppState::Field field) {
            if (field == AppState::Field::keyVerificationStatus)
                reactions.keyVerificationChanged();
        });
        QObject::connect(&workspace, &WorkspaceStore::isWorkspaceReadyChanged, &mainWindow,
            [&reactions] { reactions.workspaceReadinessChanged(); });
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &mainWindow,
            [&reactions](Qt::ApplicationState state) { reactions.scenePhaseChanged(scenePhaseOf(state)); });
    }

    // What the main content of a session works with; the services it names
    // that are not built yet are pendingShellServices' stand-ins.
    HomeController::Dependencies homeDependencies()
    {
        const PendingShellServices &pending = pendingShellServices;
        return {
            .appState = appState,
            .workspace = workspace,
            .placeStore = placeStore,
            .visits = lastVisits,
            .clock = clock,
            .journeys = journeys,
            .analytics = analytics,
            .notifications = notifications,
            .announcer = announcer,
            .taskOpenRequests = taskOpenRequests,
            .threadExport = ThreadMarkdownExportCoordinator::liveDependencies({
                .chat = chat,
                .clipboard = clipboard,
                .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
                .currentUser = [this] { return auth.currentUser(); },
                .loadRoles = [&pending](QString wyrleId,
                                 CancellationToken token) { return pending.loadRoles(std::move(wyrleId), std::move(token)); },
                .loadMembers =
                    [this](QString wyrleId, CancellationToken token) {
                        return collaboration.members(std::move(wyrleId), false, std::move(token));
                    },
            }),
            .signedInUserId = [this] { return signedInFirebaseUserID(); },
            .isIdentityConfigured = [this] { return identity.isConfigured(); },
            .isAuthenticated = [this] { return auth.isAuthenticated(); },
            .discardThreadState = [this](const QString &threadId) { streaming.discardThreadState(threadId); },
            .listProviderAccounts = [&pending](CancellationToken token) { return pending.listProviderAccounts(std::move(token)); },
            .loadRoles = [&pending](QString wyrleId,
                             CancellationToken token) { return pending.loadRoles(std::move(wyrleId), std::move(token)); },
            .fetchRole = [&pending](QString roleId,
                             CancellationToken token) { return pending.fetchRole(std::move(roleId), std::move(token)); },
            .fetchAsset = &PendingShellServices::fetchAsset,
            .moveOmbry = &PendingShellServices::moveOmbry,
            .markActivityOpened = [this] { activityBadges.markLatestActivitySeen(); },
            .invalidateMemoryPages = &PendingShellServices::invalidateMemoryPages,
            .loadMemoryPages = &PendingShellServices::loadMemoryPages,
            .openSettingsWindow = [this] { showSettingsWindow(); },
        };
    }

    DesktopLayoutCollaborators desktopLayoutCollaborators()
    {
        return {
            .refreshThreadList = [this](const QString &wyrleId) {
                if (ThreadService *const threads = accountThreads)
                    threads->requestThreadListRefresh(wyrleId, std::nullopt);
            },
            .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint entryPoint) {
                appState.handleDeepLink(url, entryPoint);
            },
            .localAgent = &localAgent,
            .threadScreens = threadScreenServices(),
            .workTraces = &streaming,
            .draftThread = {.clock = clock, .defaults = *userDefaults, .analytics = analytics, .notifications = notifications,
                .auth = auth, .collaboration = collaboration, .chat = chat, .streaming = streaming, .drafts = drafts,
                .appState = appState, .announcer = announcer, .journeys = journeys,
                .accountThreads = [this] { return accountThreads; },
                .firebaseUserId = [this] { return signedInFirebaseUserID(); },
                .agentSendsBlocked = [this] { return readiness.agentSendsBlocked(); },
                .accountBubbles = [this]() -> const MessageBubbleServices * { return accountBubbles; },
                .uploadFile = accountUploadFile()},
            .sidebar = {.streaming = streaming, .sendQueue = sendQueue, .auth = auth, .api = api,
                .accountThreads = [this] { return accountThreads; }, .activityBadges = activityBadges,
                .sharedProposals = sharedProposals},
            .activity = activityPaneServices(),
        };
    }

    // The Activity page's services: its model over the app's stores and
    // services, the badge steps, and the signed-in account's reads.
    ActivityPaneServices activityPaneServices()
    {
        ActivityPageServices page;
        page.makeModel = [this](QObject *parent) {
            ActivityModel::LiveServices live{.streaming = streaming, .waiting = waitingWork,
                .memoryProposals = memoryProposals, .slackDrafts = slackDrafts, .sharedProposals = sharedProposals,
                .keyQuestions = keyQuestions, .answers = alongsideAnswers, .announcer = announcer,
                .activity = activityService, .workspace = workspace, .chat = chat, .auth = auth,
                .readiness = readiness, .changeFeed = changeFeed,
                .currentUserID = [this] { return signedInFirebaseUserID(); },
                .fetchThread = [this](QString threadId, QString userId) {
                    return fetchAccountThread(std::move(threadId), std::move(userId));
                }};
            return new ActivityModel(ActivityModel::liveDependencies(live), parent);
        };
        page.wyrles = [this] { return workspace.wyrles(); };
        page.recentThreads = [this] { return workspace.recentThreads(); };
        page.wyrleThreads = [this](const QString &wyrleId) { return workspace.threadsByWyrleId().value(wyrleId); };
        page.observeWorkspace = [this](QObject *receiver, std::function<void()> redraw) {
            QObject::connect(&workspace, &WorkspaceStore::wyrlesChanged, receiver, redraw);
            QObject::connect(&workspace, &WorkspaceStore::recentThreadsChanged, receiver, redraw);
            QObject::connect(&workspace, &WorkspaceStore::lastFetchedAtChanged, receiver, redraw);
        };
        page.analytics = &analytics;
        page.announcer = &announcer;
        page.clock = &clock;
        page.currentUserId = [this] { return signedInFirebaseUserID(); };
        page.sessionUserId = [this]() -> std::optional<QString> {
            return auth.currentUser() ? std::optional<QString>(auth.currentUser()->id) : std::nullopt;
        };
        page.markShownActivitySeen = [this](const ActivityResponse &shown) {
            activityBadges.markShownActivitySeen(shown);
        };
        page.fetchThread = [this](QString threadId, std::optional<QString> userId) {
            return fetchAccountThread(std::move(threadId), std::move(userId));
        };
        page.markThreadRead = [this](QString threadId, QString userId) {
            return activityService.markThreadRead(std::move(threadId), std::move(userId));
        };
        page.proposalTitle = [this](const QString &threadId) { return sharedProposals.proposalTitle(threadId); };
        page.handleDeepLink = [this](const QString &url, AnalyticsEntryPoint entryPoint) {
            appState.handleDeepLink(url, entryPoint);
        };
        page.deviceAhead = [this] { return serverClock.deviceAhead(); };
        page.keyQuestions = &keyQuestions;
        page.memoryProposals = &memoryProposals;
        page.slackDrafts = &slackDrafts;
        page.appState = &appState;
        page.collaboration = &collaboration;
        page.inviteAcceptFlow = &inviteAcceptFlow;
        page.providerReadiness = &readiness;
        return {.page = std::move(page), .badges = &activityBadges};
    }

    ThreadScreenServices threadScreenServices()
    {
        return {
            .makeViewModel = [this](const Thread &thread, const Wyrle &wyrle, const QList<Role> &roles) {
                ChatViewModelFactory *const factory = accountChatViewModels;
                return factory ? factory->make(thread, wyrle, roles) : nullptr;
            },
            .registerOpenThread = [this](const QString &threadId, ChangeFeedClient::Reload reload) {
                return changeFeed.registerOpenThread(threadId, std::move(reload));
            },
            .unregisterOpenThread = [this](const QUuid &token) { changeFeed.unregisterOpenThread(token); },
            .loadMembers = [this](QString wyrleId, bool force, CancellationToken token) {
                return collaboration.members(std::move(wyrleId), force, std::move(token));
            },
            .listParticipants = [this](QString threadId, bool force, CancellationToken token) {
                return accountThreadParticipants(accountThreads, std::move(threadId), force, std::move(token));
            },
            .invalidateParticipants = [this](const QString &threadId) {
                if (ThreadService *const threads = accountThreads)
                    threads->invalidateParticipants(threadId);
            },
            .handledDeletedThreadIds = handledDeletedThreadIds,
            .audioCapture = threadAudioCapture,
            .temporaryFolder = folders.temporary,
            .accountThreads = [this] { return accountThreads; },
            .accountBubbles = [this]() -> const MessageBubbleServices * { return accountBubbles; },
            .notificationAskLine = [this](QWidget *parent) -> QWidget * {
                return new NotificationAskLine(AnalyticsEntryPoint::inlineContent, push, *userDefaults, clock, parent);
            },
            .createTasksFromSource = [this](QString threadId, CreateTasksFromSourceRequest request) {
                return TaskMentionsAPI::createTasksFromThread(std::move(threadId), std::move(request), api);
            },
            .agentSendsBlocked = [this] { return readiness.agentSendsBlocked(); },
            .draftSync = &drafts,
            .uploadFile = accountUploadFile(),
        };
    }

    // The composers' and voice messages' upload, through whichever account
    // is signed in when it starts.
    ComposerUploads::UploadFile accountUploadFile()
    {
        return [this](QByteArray data, QString fileName, QString mimeType, QString firebaseUserId,
                   CancellationToken token) {
            return accountUpload(accountUploads, std::move(data), std::move(fileName), std::move(mimeType),
                std::move(firebaseUserId), std::move(token));
        };
    }

    void showSettingsWindow()
    {
        if (!settingsWindow)
            return;
        settingsWindow->show();
        settingsWindow->raise();
        settingsWindow->activateWindow();
    }

    AppRootRouteInputs rootRouteInputs() const
    {
        const KeyVerificationStatus &status = appState.keyVerificationStatus();
        return {
            .isRestoringSession = auth.isRestoringSession(),
            .isAuthenticated = auth.isAuthenticated(),
            .keyVerificationStatus = status,
            .isRetryingKeySync = AppRootRouteInputs::isRetryingKeySyncAfter(status, appState.statusBeforeKeyCheck()),
            .hasCompletedOnboarding = appState.hasCompletedOnboarding(),
            .isPostAuthShellSettled = workspace.isWorkspaceReady() || workspace.hasCompletedBootstrapAttempt(),
            .workspaceSetupFailed = workspace.bootstrapFailed(),
        };
    }

    void observeRootRoute(const QObject *context, const std::function<void()> &onChange)
    {
        QObject::connect(&auth, &AuthService::isRestoringSessionChanged, context, onChange);
        QObject::connect(&auth, &AuthService::isAuthenticatedChanged, context, onChange);
        QObject::connect(&appState, &AppState::changed, context, [onChange](AppState::Field field) {
            if (field == AppState::Field::keyVerificationStatus || field == AppState::Field::hasCompletedOnboarding)
                onChange();
        });
        QObject::connect(&workspace, &WorkspaceStore::isWorkspaceReadyChanged, context, onChange);
        QObject::connect(&workspace, &WorkspaceStore::hasCompletedBootstrapAttemptChanged, context, onChange);
        QObject::connect(&workspace, &WorkspaceStore::lastErrorChanged, context, onChange);
    }

    // The account key's state follows the identity session.
    void handleFirebaseSessionChange(const std::optional<QString> &sessionId)
    {
        appState.handleFirebaseSessionChange(sessionId);
    }

    // What a remote notification refreshes: the signed-in account's threads
    // (nothing while signed out), the streaming sessions, the activity
    // badge, and the asset library, told over the bus.
    RemoteNotificationRefreshes remoteNotificationRefreshes()
    {
        return {
            .requestThreadListRefresh = [this](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                if (ThreadService *const threads = accountThreads)
                    threads->requestThreadListRefresh(std::move(wyrleId), std::move(threadId));
            },
            .requestThreadMetadataRefresh = [this](std::optional<QString> wyrleId, QString threadId) {
                if (ThreadService *const threads = accountThreads)
                    threads->requestThreadMetadataRefresh(std::move(wyrleId), std::move(threadId));
            },
            .requestThreadMessagesRefresh = [this](std::optional<QString> wyrleId, QString threadId) {
                if (ThreadService *const threads = accountThreads)
                    threads->requestMessagesRefresh(std::move(wyrleId), std::move(threadId));
            },
            .reconcileThread = [this](QString threadId) { return reconcileStreamingThread(std::move(threadId)); },
            .refreshActivityBadges = [this] { return refreshActivityBadge(activityBadges, true); },
            .postAssetLibraryShouldRefresh =
                [this](const QString &wyrleId) { quorell::postAssetLibraryShouldRefresh(notifications, wyrleId); },
            .startTask = [this](std::function<QCoro::Task<void>()> work) {
                reactionTasks.startLater([work = std::move(work)](CancellationToken) { return work(); });
            },
        };
    }

    QCoro::Task<void> reconcileStreamingThread(QString threadId)
    {
        co_await streaming.reconcileThread(std::move(threadId));
    }

    // A link opened from outside the app.
    void handleDeepLink(const QString &link) { appState.handleDeepLink(link, AnalyticsEntryPoint::deepLink); }

    // The signed-in account's thread, as the backend has it; with nobody
    // signed in no request goes out. Ends when the account does.
    QCoro::Task<Thread> fetchAccountThread(QString threadId, std::optional<QString> accountId = std::nullopt)
    {
        ThreadService *const threads = accountThreads;
        if (!threads)
            throw APIError(apierror::NoAuthToken{});
        const AccountHandle account = currentAccount.handle();
        co_return co_await threads->fetchThread(std::move(threadId), std::move(accountId), account.token());
    }

    // A new thread without a title in the signed-in account's wyrle.
    QCoro::Task<Thread> createAccountThread(QString wyrleId, std::optional<QString> agentId)
    {
        ThreadService *const threads = accountThreads;
        if (!threads)
            throw APIError(apierror::NoAuthToken{});
        const AccountHandle account = currentAccount.handle();
        co_return co_await threads->createThread(std::nullopt, std::move(wyrleId), std::move(agentId), {},
            std::nullopt, account.token());
    }

    // The Settings window's inputs: the app's build, the root route and the session.
    SettingsWindowRoot::Inputs settingsWindowInputs() const
    {
        const bool mainContent =
            std::holds_alternative<AppRootRoute::MainContent>(AppRootRoute::resolve(rootRouteInputs()).value);
        return SettingsWindowRoot::inputs(
            workspace.requiresAppUpdate(), mainContent, auth.isAuthenticated(), auth.firebaseSessionID());
    }

    // The menu bar's commands, the Settings window, the Debug menu of
    // development builds, the banners over the window's content and the tray.
    void makeMenusAndWindows()
    {
        settingsWindowRoot.setInputs(settingsWindowInputs());
        const auto followInputs = [this] { settingsWindowRoot.setInputs(settingsWindowInputs()); };
        observeRootRoute(&settingsWindowRoot, followInputs);
        QObject::connect(&workspace, &WorkspaceStore::minimumBuildChanged, &settingsWindowRoot, followInputs);
        QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, &settingsWindowRoot, followInputs);
        SettingsWindow &settings = settingsWindow.emplace(
            settingsWindowRoot, appState, analytics, *userDefaults, typography, updateNotice);

        auto *commands = new ShellCommands(*mainWindow.menuBar());
        QMenu *file = commands->fileMenu();
        file->addSeparator();
        new KeyExportCommand(
            {
                .isAvailable = [this] {
                    return auth.firebaseSessionID().has_value()
                        && appState.keyVerificationStatus() == KeyVerificationStatus(keyverification::Verified{});
                },
                .observe = [this](const QObject *context, std::function<void()> onChange) {
                    QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, context, onChange);
                    QObject::connect(&appState, &AppState::changed, context, [onChange](AppState::Field field) {
                        if (field == AppState::Field::keyVerificationStatus)
                            onChange();
                    });
                },
                .chooseFile = chooseKeyFileToSave,
                .exportKey = [this](QString path, QString passphrase) {
                    return keyTransfer.exportKey(std::move(path), std::move(passphrase));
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
        QObject::connect(quit, &QAction::triggered, &quitCoordinator, [this] { quitCoordinator.requestQuit(); });
        if (currentAppEnvironment(*info) == AppEnvironment::development) {
            QMenu *debug = mainWindow.menuBar()->addMenu(QStringLiteral("Debug"));
            debug->addAction(makeCopyQADiagnosticsAction(qaDiagnostics, debug));
        }

        new InAppNotificationOverlay(inAppNotifications, InAppNotificationOverlay::standardTransition, &mainWindow);
        trayIcon.emplace(localAgentState, LocalAgentMenuBarMenu::Actions{
            .openWindow = [this] { raiseMainWindow(); },
            .quit = [this] { quitCoordinator.requestQuit(); },
        });
    }

    void raiseMainWindow()
    {
        mainWindow.setWindowState(mainWindow.windowState() & ~Qt::WindowMinimized);
        mainWindow.show();
        mainWindow.raise();
        mainWindow.activateWindow();
    }

    std::optional<QString> signedInFirebaseUserID() const { return AuthService::currentFirebaseUserID(identity); }

    // The session is read only once the agent syncs, after every member was made.
    LocalAgentService::Dependencies localAgentDependencies()
    {
        LocalAgentService::Dependencies deps = LocalAgentService::live(api, *info, identity, auth, *userDefaults,
            analytics, journeys, clock, localAgentRuntimes);
        // The tool serving is made later, over the service; the relay hands
        // it a call only once it runs, after every member was made.
        deps.handleToolCall = [this](LocalAgentToolCall call, CancellationToken token) {
            return localAgentTools.handleToolCall(std::move(call), std::move(token));
        };
        deps.sealOutbound = [this](QString requestId, QJsonObject payload, LocalAgentPayloadStage stage) {
            return localAgentTools.sealOutbound(std::move(requestId), std::move(payload), stage);
        };
        return deps;
    }

    // A bootstrap's accounts and the setup-required replies of the turns its
    // user started, in the order of the readiness store's reads.
    void offerBootstrapRead(const WorkspaceStore::ProviderAccountRead &read)
    {
        readiness.offerAccountRead(read.startedAt, read.accountsAreComplete,
            [messages = ProviderReadinessStore::messagesInvokedBy(read.messages, read.userId),
                accounts = read.accounts, isComplete = read.accountsAreComplete,
                at = read.startedAt](ProviderReadinessStore &store) {
                store.applyBootstrap(messages, accounts, isComplete, at);
            });
    }

    // The uid signed in now, as the account's objects see it: nobody once
    // another account is signed in.
    std::optional<QString> signedInAs(const QString &accountId) const
    {
        const std::optional<QString> uid = signedInFirebaseUserID();
        return uid == accountId ? uid : std::nullopt;
    }

    // The root's client and the account's share everything but the signed-in user.
    APIClient::Dependencies apiDependencies(std::function<std::optional<QString>()> currentFirebaseUserID)
    {
        return {
            .transport = transport,
            .clock = clock,
            .serverClock = serverClock,
            .info = *info,
            .installationId = installationId,
            .currentFirebaseUserID = std::move(currentFirebaseUserID),
            .idToken = [this](QString uid) { return AuthService::idToken(identity, std::move(uid)); },
            // Read only once a request is built, after every member was made.
            .userKeyBase64 = [this](std::optional<QString> uid) { return encryption.defaultUserKeyBase64(std::move(uid)); },
            .isFirebaseUserChanged = &EncryptionService::isFirebaseUserChanged,
        };
    }

    // The signed-in account's objects, each after those it uses. Its client
    // sends nothing once another account is signed in.
    void makeAccountObjects(AccountScope &scope)
    {
        APIClient &accountApi = scope.make<APIClient>(
            apiDependencies([this, accountId = scope.accountId()] { return signedInAs(accountId); }));
        ThreadService &threads = scope.make<ThreadService>(ThreadService::Dependencies{
            .api = accountApi,
            .store = workspace,
            .notifications = notifications,
            .clock = clock,
            .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
            .applyServerDraftFlags =
                [this](const QList<Thread> &listed, const QDateTime &startedAt, const QString &firebaseUserId) {
                    drafts.applyServerDraftFlags(listed, startedAt, firebaseUserId);
                },
            .logEvent = [this](const QString &name, const AnalyticsParameters &parameters,
                            bool includeSessionId) { analytics.logEvent(name, parameters, includeSessionId); },
        });
        scope.expose(accountThreads, threads);
        UploadService &uploads = scope.make<UploadService>(UploadService::Dependencies{
            .transport = transport,
            .info = *info,
            .currentFirebaseUserID = [this, accountId = scope.accountId()] { return signedInAs(accountId); },
            .idToken = [this](QString uid) { return AuthService::idToken(identity, std::move(uid)); },
        });
        scope.expose(accountUploads, uploads);
        // Conversation files for previews, streamed to disk as they arrive.
        APIDownloader &chatFileDownloads = scope.make<APIDownloader>(APIDownloader::Dependencies{
            .transport = transport,
            .client = accountApi,
            .currentFirebaseUserID = [this, accountId = scope.accountId()] { return signedInAs(accountId); },
            .authorizedRequest =
                [&accountApi](const APIRequestSpec &spec, const std::optional<QString> &uid) {
                    return accountApi.authorizedRequest(spec, uid);
                },
            .temporaryFolder = folders.temporary,
        });
        // Made before the view models, so the timelines showing bubbles go first.
        MessageBubbleServices &bubbles = scope.make<MessageBubbleServices>(MessageBubbleServices{
            .links = liveMessageLinkSource(linkPreviews),
            .linkPreviews = linkPreviews,
            .openWebLink = &openWebLinkInBrowser,
            .media = {.services = liveMessageMediaServices(accountApi, chatFileDownloads, appState, folders.temporary),
                .caches = messageMediaCaches},
            .pullRequestChecks = {.client = accountApi, .clock = clock},
            .threadLinks = liveThreadLinkCardsContext(workspace, threads, appState, clock),
            .clipboard = clipboard,
            .analytics = analytics,
            .bus = notifications,
            .requestThreadListRefresh =
                [&threads](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                    threads.requestThreadListRefresh(std::move(wyrleId), std::move(threadId));
                },
            .currentUserId = [this] { return backendUserId(auth); },
            .assetCards = &assetCards,
            .providerSetup = {.readiness = readiness, .clock = clock},
        });
        scope.expose(accountBubbles, bubbles);
        ChatViewModelFactory &chatViewModels = scope.make<ChatViewModelFactory>(
            ChatViewModelDependencies::LiveServices{
                .chat = chat,
                .api = accountApi,
                .streamingManager = streaming,
                .threads = threads,
                .store = workspace,
                .identity = identity,
                .workspaceEvents = workspaceEvents,
                .markThreadRead =
                    [this](QString threadId, QString firebaseUserID) {
                        return activityService.markThreadRead(std::move(threadId), std::move(firebaseUserID));
                    },
                // No delivered notification is kept per thread, so none is cleared.
                .clearDeliveredNotifications = [](const QString &) {},
                .loadRoles = [this](QString wyrleId) { return storedWyrleRoles(workspace, std::move(wyrleId)); },
            },
            ChatViewModel::Services{
                .streamingManager = streaming,
                .sendQueue = sendQueue,
                .analytics = analytics,
                .journeys = journeys,
                .defaults = *userDefaults,
                .announcer = announcer,
                .runLoop = runLoop,
                .clock = clock,
                .voiceSubmissions = voiceSubmissions,
                .currentUserId = [this] { return backendUserId(auth); },
                .isAgentSendBlocked = [this] { return readiness.agentSendsBlocked(); },
                .isOmbryMoveSettled = [this](const QDateTime &since) { return readiness.isOmbryMoveSettled(since); },
                .recordEvidenceFromMessages =
                    [this](const QList<ChatMessage> &messages, const std::optional<QString> &firebaseUserID) {
                        ProviderReadinessStore::recordEvidenceFromMessages(notifications, messages,
                            backendUserId(auth), firebaseUserID, std::nullopt);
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
        scope.expose(accountChatViewModels, chatViewModels);
    }

    SystemClock clock;
    NotificationBus notifications;
    RunLoopObservers runLoop;
    LogSignposter signposter;
    Journeys journeys{signposter, runLoop};
    std::unique_ptr<InfoDictionary> info;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<SecretStore> secrets;
    AppFolders folders;
    std::function<void()> terminate;
    // The look of every window: made before anything sets a palette or
    // reads a font, so the first window already has both.
    PaletteSystemColorScheme systemColorScheme;
    ThemeManager theme{*userDefaults};
    ThemeApplier themeApplier{theme, systemColorScheme};
    TypographyManager typography{*userDefaults,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorell"))};
    AppTypographyInstallation typographyInstallation{typography};
    // The store page is read once; the system opens it.
    // Where the key sync screen sends people whose key cannot be restored.
    const std::optional<QUrl> supportMail = supportMailLink(*info);
    const UpdateRequiredView::Dependencies updateNotice{
        .appStorePageURL = appStorePageURL(*info),
        .openURL = [](const QUrl &page) { QDesktopServices::openUrl(page); },
    };
    net::HTTPTransport transport;
    // The desktop keyring as every object of the root uses it: a write, or a
    // read that finds a secret, shows it at work again.
    WatchedSecretStore keyring{*secrets};
    // Restores the signed-in user once the event loop runs.
    HostedIdentityClient identity{{.transport = transport, .secrets = keyring, .info = *info, .clock = clock}};
    // Whether the stored session is read at the start and the session kept
    // for the next one, for the notice above the window's screens.
    SessionKeepingModel sessionKeeping{{
        .readingFailure = [this] { return identity.sessionReadingFailure(); },
        .readAgain = [this] { return identity.readSessionAgain(); },
        .keepingFailure = [this] { return identity.sessionKeepingFailure(); },
        .keepAgain = [this] { return identity.keepSessionAgain(); },
        .observe = [this](std::function<void()> onChange) { identity.setSessionKeepingObserver(std::move(onChange)); },
    }};
    // The session writes that the keyring's working again sets off; they end with the root.
    TaskGroup sessionKeepingRetries;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    ApplicationActivity activity;
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        // Read only while an attempt starts or ends, never while the members are made.
        .currentAccount = [this] { return currentAccount.accountId(); },
        .info = *info,
        .clock = clock,
        .activity = &activity,
    }};
    SystemMetricPayloadSource metricSource;
    MetricPayloadReporter metricReporter{analytics, metricSource};
    LogAnnouncer announcer;
    SystemClipboard clipboard;
    // What message views keep between showings, emptied together at sign-out.
    LinkPreviewCache linkPreviewCache{kLinkPreviewCacheLimits};
    MessageMediaCaches messageMediaCaches;
    ContentCacheRegistry contentCaches{{
        [this] { linkPreviewCache.clear(); },
        [this] { messageMediaCaches.clear(); },
    }};
    // Link previews for every account: one guarded fetcher, and a loader
    // that drops what a load brings after a sign-in change.
    SafeWebFetcher webFetcher{clock};
    LinkPreviewLoader linkPreviews{{
        .fetcher = webFetcher,
        .cache = linkPreviewCache,
        .signInEpoch = [this] { return appState.signInEpoch(); },
    }};
    LiveActivityService liveActivities;
    SystemBrowserAuthenticationSession webAuthentication{clock, openInSystemBrowser};
    CurrentAccount currentAccount{[this](AccountScope &scope) { makeAccountObjects(scope); }};
    // The signed-in account's thread service and thread-screen view models;
    // none while signed out.
    ThreadService *accountThreads = nullptr;
    ChatViewModelFactory *accountChatViewModels = nullptr;
    MessageBubbleServices *accountBubbles = nullptr;
    UploadService *accountUploads = nullptr;
    // What every thread screen of this run shares: the threads closed as
    // deleted, and the microphone.
    std::shared_ptr<QSet<QString>> handledDeletedThreadIds = std::make_shared<QSet<QString>>();
    std::shared_ptr<AudioCapture> threadAudioCapture = std::make_shared<QtAudioCapture>();
    ServerClock serverClock;
    InstallationId installationId{*userDefaults};
    // Every backend request of the root's objects goes through this client.
    // It keeps nothing of an account: each request is bound to the user it
    // was built for.
    APIClient api{apiDependencies([this] { return signedInFirebaseUserID(); })};
    EncryptionService encryption{{
        .secrets = keyring,
        .clock = clock,
        .currentFirebaseUserIdProvider = [this] { return AuthService::currentFirebaseUserID(identity); },
        .keyItemScopeProvider =
            [this] { return keyItemScope(info->value(InfoKey::identityProjectId).value_or(QString()), *info); },
        .decryptionKeyLookupOverride = {},
        .fingerprints = EncryptionService::fingerprintCalls(api),
    }};
    // The account key's export to a key file and its import from one.
    KeyTransfer keyTransfer{{
        .encryption = encryption,
        .currentFirebaseUserId = [this] { return AuthService::currentFirebaseUserID(identity); },
        .serverFingerprint = EncryptionService::fingerprintCalls(api).fetch,
    }};
    OAuthCredentialFlow oauthCredentials{{
        .identity = identity,
        .webAuthentication = webAuthentication,
        .transport = transport,
        .identityAPIOrigin = QUrl(info->value(InfoKey::identityOrigin).value_or(QString())),
        .hostedDomainSuffix = info->value(InfoKey::identityHostingSuffix).value_or(QString()),
        // The desktop's application id stands for the bundle identifier; empty when unset.
        .bundleIdentifier = QGuiApplication::desktopFileName(),
        .makeUuid = [] { return QUuid::createUuid(); },
    }};
    // The session is read only once a change is recorded or a read starts,
    // after every member was made.
    PlaceStore placeStore{{
        .currentAccountId = [this] { return auth.firebaseSessionID(); },
        .backendUserId = [this] { return backendUserId(auth); },
        .api = api,
        .clock = clock,
        .defaults = *userDefaults,
    }};
    // Arrivals in wyrles and threads, written into the place store's state;
    // it takes the store's read callback.
    LastVisits lastVisits{{
        .store = placeStore,
        .currentAccountId = [this] { return auth.firebaseSessionID(); },
        .clock = clock,
        .defaults = *userDefaults,
    }};
    // Push, the helper app and the local agent as the application delegate
    // sees them; the helper is a stand-in until it exists.
    InProcessRemotePush remotePush;
    // The user's permission for notifications and the offer to turn them
    // on after an agent finished while the user looked elsewhere.
    DesktopNotificationCenter notificationCenter{*userDefaults, &DesktopNotificationCenter::sessionHasNotificationServer};
    PushNotificationService push{{
        .clock = clock,
        .defaults = *userDefaults,
        .announcer = announcer,
        .analytics = analytics,
        .notificationCenter = notificationCenter,
        .remotePush = remotePush,
    }};
    PendingClaudeHelper claudeHelper;
    // The folders the user granted to agents' tools and Claude turns.
    FileAccessManager fileAccess{*userDefaults, FileAccessManager::Dependencies::live()};
    // This machine as a local agent. Not per account: it binds itself to the
    // signed-in account, and the session's sign-out resets that binding. The
    // runs and clients of its runtimes and the tools it serves are made
    // below, over it.
    LocalRuntimes localAgentRuntimes{{
        .files = fileAccess,
        .openClawClients = [this]() -> OpenClawGatewayClients & { return localAgentTools.openClawClients(); },
        .claude = [this]() -> ClaudeAgentTools & { return claudeAgents; },
        .hermesLocalRuns = [this]() -> HermesLocalRuns & { return hermesLocalRuns; },
    }};
    LocalAgentService localAgent{localAgentDependencies()};
    LocalAgentServiceState localAgentState{localAgent};
    AppDelegate appDelegate{{
        .clock = clock,
        .environment = QProcessEnvironment::systemEnvironment(),
        .push = remotePush,
        .place = placeStore,
        .helper = claudeHelper,
        .isLocalToolsEnabled = [this] { return localAgent.isUserEnabled(); },
        .isRelayWantedForCurrentUser = [this] { return localAgent.isRelayWantedForCurrentUser(); },
        // Nothing here takes them: the desktop's notification center needs no
        // delegate, and remote notifications come in process, without a token.
        .installNotificationCenterDelegate = [] {},
        .handleAPNsToken = [](const QByteArray &) {},
        .handleRemotePushPayload = [this](const QVariantMap &userInfo) {
            handleRemoteNotificationPayload(userInfo, remoteNotificationRefreshes());
        },
    }};
    // Every quit path goes through it: unsent place changes and the helper
    // are waited for, each for a bounded time.
    QuitCoordinator quitCoordinator{appDelegate, [this] {
        if (terminate)
            terminate();
    }};
    // Whether agents can answer and sends to them must wait; its evidence
    // follows the identity the session adopts. The provider account service
    // is not built: reads go straight to the listing.
    ProviderReadinessStore readiness{{
        .loadAccounts = providerAccountsLoader(api, clock, [this] { return signedInFirebaseUserID(); }),
        .defaults = userDefaults.get(),
        .notifications = notifications,
        .clock = clock,
        .identityUserId = [this] { return signedInFirebaseUserID(); },
    }};
    // Not per account: it binds itself to whoever is signed in.
    WorkspaceStore workspace{{
        .currentFirebaseUserID = [this] { return AuthService::currentFirebaseUserID(identity); },
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = folders.appData,
        .clock = clock,
        .api = api,
        .info = *info,
        .appState = appState,
        // Called only later, once the wyrle service below was made.
        .fetchWyrles = [this](bool force, CancellationToken token) { return wyrles.fetchWyrles(force, std::move(token)); },
        .applyProviderAccountRead = [this](const WorkspaceStore::ProviderAccountRead &read) { offerBootstrapRead(read); },
        // Those three called only once a bootstrap is applied, after every member was made.
        .adoptUser = [this](const User &user, const QString &uid) { auth.adoptUser(user, uid); },
        .resumeChangeFeedIfReenabled =
            [this](const std::optional<WorkspaceChangeFeed> &feed) { changeFeed.workspaceFeedUpdated(feed); },
        .refreshWaitingWork =
            [this](CancellationToken token) { return refreshWaitingTurns(waitingWork, std::move(token)); },
        .removeStoredWyrleAvatars = [this] { WyrleAvatarFiles::removeAll(folders.appData); },
    }};
    WyrleService wyrles{{.api = api, .store = workspace, .clock = clock,
        .currentFirebaseUserID = [this] { return AuthService::currentFirebaseUserID(identity); }}};
    // A wyrle's members and invitations, and the wyrle an accepted one joined.
    WyrleCollaborationService collaboration{{
        .api = api,
        .wyrles = wyrles,
        .analytics = analytics,
        .notifications = notifications,
        .clock = clock,
        .currentFirebaseUserID = [this] { return AuthService::currentFirebaseUserID(identity); },
    }};
    WyrleInviteAcceptFlow inviteAcceptFlow{{
        .wyrleAfterRefresh =
            [this](QString wyrleId, CancellationToken token) {
                return workspace.resolveWyrle(std::move(wyrleId), {}, std::move(token));
            },
        .notifications = notifications,
    }};
    // The turns that wait for the user; each applied bootstrap refreshes it.
    // Reads the streaming manager's sessions only once it was made.
    WaitingWork waitingWork{WaitingWork::liveDependencies(
        api, [this] { return AuthService::currentFirebaseUserID(identity); },
        [this] { return workspace.bootstrapGeneration(); }, streamingSessionsRecord(streaming))};
    // The key questions pending for the signed-in account; an answer lets
    // the change feed poll at once.
    KeyQuestionStore keyQuestions{{
        .currentAccount = [this] { return signedInFirebaseUserID(); },
        .loader = KeyQuestionStore::apiLoader(api),
        .answerer = KeyQuestionStore::apiAnswerer(api),
        .afterAnswer =
            [this] { reactionTasks.startLater([this](CancellationToken token) { return changeFeed.pollNow(token); }); },
        .analytics = analytics,
        .announcer = announcer,
    }};
    // The shared proposal cards the screens loaded and the proposals waiting
    // for the signed-in account; every request names that account.
    LiveSharedProposalsTransport sharedProposalsTransport{api};
    SharedProposalStore sharedProposals{{
        .currentAccount = [this] { return signedInFirebaseUserID(); },
        .transport = sharedProposalsTransport,
        .analytics = analytics,
    }};
    // The signed-in user's activity summary, and the Activity badge over it,
    // which keeps the feature stores in step with the summary's fingerprints.
    ActivityService activityService{{
        .clock = clock,
        .currentUserId = [this] { return signedInFirebaseUserID(); },
        .loader = ActivityService::apiLoader(api),
        .markRead = ActivityService::apiReadMarker(api),
        .threadMarkedRead = [this](const QString &threadId) { activityBadges.forgetThreadReplies(threadId); },
    }};
    ActivityBadgeStore activityBadges{{
        .loadActivity = [this](bool force,
                            CancellationToken token) { return activityService.fetchActivity(force, std::move(token)); },
        .place = placeStore,
        .currentAccountId = [this] { return signedInFirebaseUserID(); },
        .isAuthenticated = [this] { return auth.isAuthenticated(); },
        // Stand-in until the push service reports presence.
        .reportPresence = [](CancellationToken) -> QCoro::Task<void> { co_return; },
        // The change feed and the stores below are reached only later, once made.
        .isFeedHealthy = [this] { return changeFeed.isHealthy(); },
        .clock = clock,
        .defaults = *userDefaults,
        .featureStores =
            {
                .memoryProposals = {.refresh = [this] { return memoryProposals.refresh(); },
                    .reset = [this] { memoryProposals.reset(); }},
                .slackDrafts = {.refresh = [this] { return slackDrafts.refresh(); },
                    .reset = [this] { slackDrafts.reset(); }},
                .sharedProposals = {.refresh = [this] { return sharedProposals.refreshPending(); },
                    .reset = [this] { sharedProposals.reset(); }},
                .keyQuestions = {.refresh = [this] { return keyQuestions.refresh(); },
                    .reset = [this] { keyQuestions.reset(); }},
            },
    }};
    RootSessionCollaborators sessionCollaborators{
        workspace, appState, placeStore, waitingWork, activityBadges, inAppNotifications, readiness, push, localAgent,
        [this] { streaming.resetForAccountChange(); }, [this] { wyrleSendApps.reset(); }};
    AuthService auth{{
        .identity = identity,
        .api = api,
        .analytics = analytics,
        .liveActivities = liveActivities,
        .currentAccount = currentAccount,
        .collaborators = sessionCollaborators,
        .clock = clock,
        .oauthCredential = [this](FederatedProvider provider) {
            return oauthCredentials.credential(provider, federatedScopes(provider));
        },
    }};
    // The change feed keeps the cached workspace fresh; the signed-in
    // account is the identity service's, as the requests are bound to it.
    ChangeFeedSources changeFeedSources;
    ChangeFeedClient changeFeed{
        ChangeFeedClient::live({
            .api = api,
            .workspace = workspace,
            .waitingWork = waitingWork,
            .place = placeStore,
            .notifications = notifications,
            .defaults = *userDefaults,
            .info = *info,
            .clock = clock,
            .currentAccount = [this] { return signedInFirebaseUserID(); },
            .streaming = streamingSessionsRecord(streaming),
            // Called only later, once the stand-ins below were made.
            .listProviderAccounts = [this](CancellationToken token) {
                return pendingShellServices.listProviderAccounts(std::move(token));
            },
            .postAccountsDidChange = [this](const QList<ProviderAccount> &accounts, const QDateTime &requestedAt) {
                quorell::postAccountsDidChange(notifications, identity, accounts, requestedAt);
            },
            .invalidateActivity = [this](const QString &) { activityService.invalidate(); },
            .refreshBadges = [this](CancellationToken token) { return activityBadges.refresh(true, std::move(token)); },
            .raiseBadgeFeedRevision = [this] { activityBadges.raiseChangeFeedRevision(); },
            .badgesEligible = [this] { return activityBadges.isEligible(); },
            .setBadgesEligible = [this](bool eligible) { activityBadges.setEligible(eligible); },
            .reapplyBadgeFeedAfterPlaceRefresh =
                [this] {
                    if (auth.isAuthenticated() && placeStore.hasReadForCurrentAccount() && activityBadges.latestFeed())
                        activityBadges.updateUnreadState(*activityBadges.latestFeed());
                },
        }),
        {
            .windows = changeFeedSources.windows,
            .session = changeFeedSources.session,
            .networkPath = changeFeedSources.networkPath,
            .observeAccount =
                [this](const QObject *context, std::function<void()> onChange) {
                    return QObject::connect(&auth, &AuthService::firebaseSessionIDChanged, context, std::move(onChange));
                },
        }};
    // The one road to a thread's conversation, and the thread screens'
    // message cache in the workspace store.
    ChatService chat{{
        .api = api,
        .encryption = encryption,
        .clock = clock,
        .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
    }};
    ChatMessageCacheHooks chatMessageCache = ChatMessageCacheHooks::live(workspace);
    // Every composer's unsent text, and the threads that have a server draft.
    DraftSync drafts{DraftSync::liveDependencies(api, identity, *userDefaults, clock)};
    RootStreamingCollaborators streamingCollaborators{workspace, appState, waitingWork, announcer, push, readiness,
        [this] { return backendUserId(auth); }, [this] { return accountThreads; }};
    // Every running turn of the app.
    ChatStreamingManager streaming{ChatStreamingManager::liveDependencies(
        {
            .chat = chat,
            .api = api,
            .clock = clock,
            .collaborators = streamingCollaborators,
            .runner =
                {
                    .chat = chat,
                    .api = api,
                    .encryption = encryption,
                    .sharedSession = transport,
                    .info = *info,
                    .clock = clock,
                    .journeys = journeys,
                    .currentUserID = [this] { return signedInFirebaseUserID(); },
                    .idToken = [this](QString uid) { return AuthService::idToken(identity, std::move(uid)); },
                },
            .currentSignedInUserID = [this] { return signedInFirebaseUserID(); },
        },
        analytics,
        {
            .clock = clock,
            .appEnvironment = [this] { return currentAppEnvironment(*info); },
            .deviceAhead = [this] { return serverClock.deviceAhead(); },
            .signedInUserId = [this] { return signedInFirebaseUserID(); },
            .recordEvidenceFromMessages =
                [this](const QList<ChatMessage> &messages, const std::optional<QString> &firebaseUserID,
                    const QDateTime &now) {
                    ProviderReadinessStore::recordEvidenceFromMessages(notifications, messages, backendUserId(auth),
                        firebaseUserID, now);
                },
            .journeys = &journeys,
        })};
    // What the lifecycle actions run on, and the actions themselves, whose tasks
    // end before the objects they reach.
    // The two reconciliation actions over the signed-in user's assets.
    AssetReconciliationCoordinator automationAssets{
        AssetReconciliationCoordinator::automationDependencies(api, notifications, identity)};
    AssetReconciliationCoordinator defaultWyrleReseal{
        AssetReconciliationCoordinator::defaultWyrleResealDependencies(api, identity)};
    RootLifecycleCollaborators lifecycleCollaborators{streaming, workspace, push, activityBadges,
        {.automation = automationAssets, .defaultWyrleReseal = defaultWyrleReseal}, localAgent};
    AppLifecycleLiveActions lifecycleActions{lifecycleCollaborators, clock};
    // The memory proposals and Slack reply drafts waiting for the user's
    // answer; emptied for another account.
    MemoryProposalStore memoryProposals{{
        .currentAccount = [this] { return signedInFirebaseUserID(); },
        .loader = MemoryProposalStore::apiLoader(api),
        .reviewer = MemoryProposalStore::apiReviewer(api),
        .threadLoader = [this](QString threadId,
                            QString accountId) { return fetchAccountThread(std::move(threadId), std::move(accountId)); },
        .listedThreads = MemoryProposalStore::listedThreadsOf(workspace),
        .wyrles = MemoryProposalStore::wyrlesOf(workspace),
        .analytics = analytics,
        .announcer = announcer,
    }};
    SlackDraftStore slackDrafts{{
        .currentAccount = [this] { return signedInFirebaseUserID(); },
        .loader = SlackDraftStore::apiLoader(api),
        .answerer = SlackDraftStore::apiAnswerer(api),
        .listedThreads = MemoryProposalStore::listedThreadsOf(workspace),
        .wyrles = MemoryProposalStore::wyrlesOf(workspace),
        .analytics = analytics,
        .announcer = announcer,
    }};
    // How every approval beside a conversation is answered, and what its
    // card says of a failed answer.
    AlongsideApprovalAnswers alongsideAnswers{{
        .streaming = streaming,
        .memoryProposals = memoryProposals,
        .slackDrafts = slackDrafts,
        .keyQuestions = keyQuestions,
        .analytics = analytics,
        .clock = clock,
    }};
    AlongsideApprovalsSlotModel alongsideSlot{
        AlongsideApprovalsSlotModel::live(alongsideAnswers, memoryProposals, slackDrafts, keyQuestions)};
    // Which schemes this build's links use; read once from the Info keys.
    const DeepLinkEnvironment deepLinkEnvironment = DeepLinkEnvironment::fromDevSlotText(info->value(InfoKey::devSlot));
    // An invitation link's token, kept until it is accepted or dismissed.
    std::shared_ptr<KeychainStagedWyrleInviteTokenStore> stagedInviteTokens =
        std::make_shared<KeychainStagedWyrleInviteTokenStore>(keyring, *userDefaults);
    // The task each wyrle's task page should open.
    TaskOpenRequests taskOpenRequests;
    // What every screen reads: selections, the thread on screen, pending
    // links, drafts, the account key's state. The workspace store, the
    // session and the streaming collaborators above reach it only later.
    AppState appState{{
        .journeys = journeys,
        .notifications = notifications,
        .drafts =
            {
                .serverDraftThreadIds = [this] { return drafts.serverDraftThreadIds(); },
                .returnedDraftThreadIds = [this] { return streaming.records().returnedDrafts().keys(); },
                .observe =
                    [this](const QObject *context, std::function<void()> onChange) {
                        QObject::connect(&drafts, &DraftSync::serverDraftThreadIdsChanged, context, onChange);
                        QObject::connect(&streaming, &ChatStreamingManager::returnedDraftsChanged, context, onChange);
                    },
                .resetAll = [this] { drafts.reset(); },
            },
        .defaults = *userDefaults,
        .keyVerificationOperation = AppState::defaultKeyVerificationOperation(encryption),
        .keyVerificationSessionReset = AppState::defaultKeyVerificationSessionReset(encryption),
        .links =
            {
                .deepLinkEnvironment = deepLinkEnvironment,
                .stagedInviteTokens = stagedInviteTokens,
                .fetchThread = [this](QString threadId) { return fetchAccountThread(std::move(threadId)); },
                .createThread =
                    [this](QString wyrleId, std::optional<QString> agentId) {
                        return createAccountThread(std::move(wyrleId), std::move(agentId));
                    },
                .restoreWorkspace = [this] { return workspace.restoreAndRefresh(); },
                .loadRoles = [this](QString wyrleId) { return storedWyrleRoles(workspace, std::move(wyrleId)); },
                .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
                .acceptInvite = [this](QString token) { return collaboration.acceptInvite(std::move(token)); },
                .openAcceptedInvite =
                    [this](WyrleInvite invite, AppState &state) {
                        return inviteAcceptFlow.openAcceptedWyrle(std::move(invite), state);
                    },
                .startFeatureAttempt =
                    [this](FeatureAction action, AnalyticsEntryPoint entryPoint) {
                        return analytics.startFeatureAttempt(action, entryPoint, std::nullopt);
                    },
                .commitFeatureAttempt = [this](const FeatureAttempt &attempt) { analytics.commitFeatureAttempt(attempt); },
                .finishFeatureAttempt =
                    [this](const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
                        std::optional<AnalyticsFailureCategory> category) {
                        analytics.finishFeatureAttempt(attempt.id, attempt.action, outcome, category);
                    },
            },
        .signOut =
            {
                .clearTaskOpenRequests = [this] { taskOpenRequests.clearAll(); },
                .resetLastVisits = [this] { lastVisits.reset(); },
                .clearContentCaches = [this] { contentCaches.clearAll(); },
                .resetAssetThumbnails = [this] { assetThumbnails.reset(); },
                .resetAssetSearchIndex = [this] { assetSearchIndex.reset(); },
                .temporaryFolder = folders.temporary,
            },
    }};
    // Requests that wait for the user while the app is in front, as banners
    // bound to the account they were shown for.
    InAppNotificationStore inAppNotifications{{
        .clock = clock,
        .appState = appState,
        .analytics = analytics,
        .currentAccount = [this] { return signedInFirebaseUserID(); },
        .fetchThread = [this](QString threadId, QString accountId) {
            return fetchAccountThread(std::move(threadId), std::move(accountId));
        },
        .performRequestAction = InAppNotificationStore::apiRequestAnswerer(api),
        .deviceId = [this] { return pushDeviceId(QSysInfo::machineHostName(), deepLinkEnvironment.devSlot); },
        // No delivered notification is kept per request, so none is cleared.
        .clearDeliveredNotifications = [](QString, QString) {},
        .refreshActivityBadge = [this] { return refreshActivityBadge(activityBadges, false); },
    }};
    // What a tester copies from the Debug menu.
    QADiagnosticsCopy qaDiagnostics{{
        .appState = appState,
        .info = *info,
        .clock = clock,
        .clipboard = clipboard,
        .observationLog =
            [this](const QString &threadId) { return std::shared_ptr<const QAObservationLog>(streaming.qaLog(threadId)); },
    }};
    // What the local agent serves: the shell tool over the granted folders,
    // the learning store with the history of the calls and the agents'
    // skills, the runtimes, and the serving every tool call goes to.
    LocalAgentShellTool shellTool{{
        .access = [this] { return fileAccess.toolAccess(); },
        .temporaryFolder = folders.temporary,
    }};
    LearningPersistenceController learningStore{{
        .defaults = *userDefaults,
        .devSlot = deepLinkEnvironment.devSlot,
        .storeFile = LearningPersistenceController::defaultStoreFile(folders.appData),
    }};
    CloudAwareLearningLayer learning{{.persistence = learningStore, .clock = clock}};
    SkillSyncManager skills{SkillSyncManager::live(learningStore, encryption, appState, auth, transport, clock)};
    // Claude turns run in the helper app, whose "helper.json" lies in the
    // app's data folder.
    ClaudeAgentTools claudeAgents{ClaudeAgentTools::Dependencies::live(localAgent, auth, *userDefaults, fileAccess, api,
        {.containerFolder = folders.appData, .devSlot = deepLinkEnvironment.devSlot}, clock)};
    // The Hermes runs relayed from here; their endpoints are kept in the
    // secret store so a relaunch takes them up again.
    HermesLocalRunRecords hermesLocalRunRecords{keyring};
    HermesLocalRuns hermesLocalRuns{HermesLocalRuns::live(api, transport, clock, hermesLocalRunRecords, localAgent,
        [this](QString turnId, QString text, qint64 toolStarts) {
            streaming.recordLocalAnswer(text, turnId, toolStarts);
        })};
    LocalRuntimeRoutes localAgentRoutes{{
        .transport = transport,
        .clock = clock,
        .journeys = journeys,
        .sendToolResult =
            [this](QString requestId, QJsonObject payload, CancellationToken token) {
                return localAgent.sendToolResult(std::move(requestId), std::move(payload), std::move(token));
            },
        .sendToolResultChunk =
            [this](QString requestId, QJsonObject chunk, CancellationToken token) {
                return localAgent.sendToolResultChunk(std::move(requestId), std::move(chunk), std::move(token));
            },
        .claude = claudeAgents,
        .hermesLocalRuns = hermesLocalRuns,
    }};
    // This computer's device identity towards OpenClaw gateways, made on first use.
    OpenClawGatewayDeviceIdentityStore openClawIdentities{keyring};
    LocalAgentToolServing localAgentTools{LocalAgentToolServing::live(transport, clock, localAgentRoutes, encryption,
        identity, localAgent, fileAccess, shellTool, learning, skills,
        OpenClawGatewayRPCClient::Dependencies::live(keyring, openClawIdentities, *info))};
    // What the Settings window shows, and whether it is open.
    SettingsWindowRoot settingsWindowRoot{appState, SettingsWindowRoot::inputs(false, false, false, std::nullopt)};
    // The voice notes of the send queue and of the thread screens.
    WorkspaceEventService workspaceEvents{api};
    // Messages written while a turn runs; the streaming manager reaches it
    // through its collaborators once it is made.
    SendQueue sendQueue{{
        .manager = streaming,
        .sendVoiceEvent =
            [this](QString threadId, QString audioFileId, QString firebaseUserID) {
                return workspaceEvents.sendVoiceEvent(threadId, audioFileId, firebaseUserID);
            },
    }};
    // Over every thread screen: the voice notes being sent, the threads on screen.
    VoiceSubmissionRegistry voiceSubmissions;
    VisibleThreadCounts visibleThreads;
    // The asset cards of every timeline: their endpoints, whether their content
    // opens here and each wyrle's connected apps, for whoever is signed in.
    APIDownloader assetDownloader{{
        .transport = transport,
        .client = api,
        .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
        .authorizedRequest =
            [this](const APIRequestSpec &spec, const std::optional<QString> &uid) {
                return api.authorizedRequest(spec, uid);
            },
        .temporaryFolder = folders.temporary,
    }};
    LiveAssetBinaryDownloading assetDownloads{api, assetDownloader};
    AssetLibraryService assetLibrary{api, assetDownloads};
    // The asset tiles' thumbnails, drawn here from the downloaded file, and
    // the library's on-device search; the sign-out reset empties both.
    InProcessAssetThumbnailGenerator assetThumbnailGenerator;
    AssetThumbnailStore assetThumbnails{AssetThumbnailStore::live(assetLibrary, assetThumbnailGenerator, folders)};
    AssetSearchIndex assetSearchIndex{AssetFileLoading::live(api)};
    AssetAvailabilityResolver assetAvailability{encryption};
    WyrleSendApps wyrleSendApps{{
        .load = WyrleSendApps::liveLoader(api),
        .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
        .wyrles = [this] { return workspace.wyrles(); },
        .bus = notifications,
    }};
    const AssetCardServices assetCards{
        .fetchAsset = [this](QString assetId,
                          CancellationToken token) { return AssetsAPI::fetchAsset(std::move(assetId), api, token); },
        .availability = assetAvailability,
        .library = assetLibrary,
        .sendApps = wyrleSendApps,
        .analytics = analytics,
        .clipboard = clipboard,
        .bus = notifications,
        .announcer = announcer,
        .currentUserId = [this] { return backendUserId(auth); },
        .currentFirebaseUserID = [this] { return signedInFirebaseUserID(); },
        .wyrles = [this] { return workspace.wyrles(); },
    };
    // Stand-ins for the services the main content names that are not built yet.
    const PendingShellServices pendingShellServices{api, [this] { return signedInFirebaseUserID(); }};
    // The account's objects go after the window, before the root's objects.
    AccountTeardown accountTeardown{currentAccount};
    // Whether a test host runs the app: no start-up steps, no root view.
    const bool isTestHost = quorell::isTestHost(QProcessEnvironment::systemEnvironment());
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

AppRoot::Platform AppRoot::systemPlatform()
{
    return Platform{
        .info = std::make_unique<BuildInfoDictionary>(),
        .userDefaults = std::make_unique<SettingsUserDefaults>(),
        .secrets = std::make_unique<KeychainSecretStore>(),
        .folders = AppFolders::standard(),
        .terminate = [] { QCoreApplication::exit(0); },
    };
}

AppRoot::AppRoot(Platform platform)
    : m_objects(std::make_unique<Objects>(std::move(platform)))
{
}

AppRoot::~AppRoot() = default;

Clock &AppRoot::clock() { return m_objects->clock; }
NotificationBus &AppRoot::notifications() { return m_objects->notifications; }
RunLoopObservers &AppRoot::runLoop() { return m_objects->runLoop; }
Signposter &AppRoot::signposter() { return m_objects->signposter; }
Journeys &AppRoot::journeys() { return m_objects->journeys; }
const InfoDictionary &AppRoot::info() { return *m_objects->info; }
UserDefaults &AppRoot::userDefaults() { return *m_objects->userDefaults; }
SecretStore &AppRoot::secrets() { return *m_objects->secrets; }
net::HTTPTransport &AppRoot::transport() { return m_objects->transport; }
IdentityClient &AppRoot::identity() { return m_objects->identity; }
AnalyticsService &AppRoot::analytics() { return m_objects->analytics; }
AccessibilityAnnouncer &AppRoot::announcer() { return m_objects->announcer; }
Clipboard &AppRoot::clipboard() { return m_objects->clipboard; }
LiveActivityService &AppRoot::liveActivities() { return m_objects->liveActivities; }
CurrentAccount &AppRoot::currentAccount() { return m_objects->currentAccount; }
APIClient &AppRoot::api() { return m_objects->api; }
EncryptionService &AppRoot::encryption() { return m_objects->encryption; }
AuthService &AppRoot::auth() { return m_objects->auth; }
PlaceStore &AppRoot::placeStore() { return m_objects->placeStore; }
WorkspaceStore &AppRoot::workspace() { return m_objects->workspace; }
WaitingWork &AppRoot::waitingWork() { return m_objects->waitingWork; }
SystemBrowserAuthenticationSession &AppRoot::webAuthentication() { return m_objects->webAuthentication; }
ChangeFeedClient &AppRoot::changeFeed() { return m_objects->changeFeed; }
ChatService &AppRoot::chat() { return m_objects->chat; }
ChatStreamingManager &AppRoot::streaming() { return m_objects->streaming; }
ProviderReadinessStore &AppRoot::readiness() { return m_objects->readiness; }
SendQueue &AppRoot::sendQueue() { return m_objects->sendQueue; }
const ChatMessageCacheHooks &AppRoot::chatMessageCache() { return m_objects->chatMessageCache; }
DraftSync &AppRoot::drafts() { return m_objects->drafts; }
ThreadService *AppRoot::threads() { return m_objects->accountThreads; }
ChatViewModelFactory *AppRoot::chatViewModels() { return m_objects->accountChatViewModels; }
VoiceSubmissionRegistry &AppRoot::voiceSubmissions() { return m_objects->voiceSubmissions; }
VisibleThreadCounts &AppRoot::visibleThreads() { return m_objects->visibleThreads; }
MainWindow &AppRoot::mainWindow() { return m_objects->mainWindow; }
AppDelegate &AppRoot::appDelegate() { return m_objects->appDelegate; }
InProcessRemotePush &AppRoot::remotePush() { return m_objects->remotePush; }
PushNotificationService &AppRoot::pushNotifications() { return m_objects->push; }
QuitCoordinator &AppRoot::quitCoordinator() { return m_objects->quitCoordinator; }
InAppNotificationStore &AppRoot::inAppNotifications() { return m_objects->inAppNotifications; }
TaskOpenRequests &AppRoot::taskOpenRequests() { return m_objects->taskOpenRequests; }
AppState &AppRoot::appState() { return m_objects->appState; }
ThemeManager &AppRoot::theme() { return m_objects->theme; }
TypographyManager &AppRoot::typography() { return m_objects->typography; }
SettingsWindow *AppRoot::settingsWindow() { return m_objects->settingsWindow ? &*m_objects->settingsWindow : nullptr; }
LastVisits &AppRoot::lastVisits() { return m_objects->lastVisits; }
KeyQuestionStore &AppRoot::keyQuestions() { return m_objects->keyQuestions; }
SharedProposalStore &AppRoot::sharedProposals() { return m_objects->sharedProposals; }
WyrleSendApps &AppRoot::wyrleSendApps() { return m_objects->wyrleSendApps; }
AssetThumbnailStore &AppRoot::assetThumbnails() { return m_objects->assetThumbnails; }
AssetSearchIndex &AppRoot::assetSearchIndex() { return m_objects->assetSearchIndex; }
ActivityService &AppRoot::activityService() { return m_objects->activityService; }
ActivityBadgeStore &AppRoot::activityBadges() { return m_objects->activityBadges; }
AppRootReactions *AppRoot::rootReactions()
{
    return m_objects->rootReactions ? &*m_objects->rootReactions : nullptr;
}

void AppRoot::openHandedOverLink(const QString &link)
{
    SystemBrowserAuthenticationSession &signIn = m_objects->webAuthentication;
    if (!link.isEmpty() && !(signIn.isWaiting() && signIn.deliverCallback(QUrl(link, QUrl::StrictMode))))
        m_objects->handleDeepLink(link);
    m_objects->raiseMainWindow();
}

} // namespace quorell
