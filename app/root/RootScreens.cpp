// The group's members, the root view with its reactions, the route it
// follows, and what a remote notification or an outside link starts.
#include "app/root/RootScreens.h"

#include "api/wyrles/WyrlesAPI.h"
#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/EditProviderKeySheetAssembly.h"
#include "app/root/HomeView.h"
#include "app/root/RootObjects.h"
#include "app/root/RootView.h"
#include "services/account/AccountSession.h"
#include "services/account/SignedInObject.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/assets/AssetFileLoading.h"
#include "services/auth/AuthService.h"
#include "services/changefeed/ChangeFeedLive.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/wyrles/WyrleAvatarFiles.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/shell/BackendUnreachableNotice.h"
#include "ui/shell/KeyFileDialogs.h"
#include "ui/signin/OnboardingFlowView.h"
#include "ui/signin/RestoringSessionView.h"
#include "ui/signin/SessionKeepingNotice.h"
#include "ui/signin/SignedOutView.h"
#include "ui/workspace/WyrleIcon.h"
#include "ui/workspace/WyrleInviteDeepLinkHandling.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include <QtCore/QProcessEnvironment>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

// The three group references are bound first because the later initializers and callables go
// through them. Callables capture this, which stays valid because the struct cannot be copied or
// moved. The test-host answer is read from the environment once, so it stays the same for the
// root's whole life.
RootScreens::RootScreens(RootObjects &objects)
    : root(objects)
    , platform(objects.platform)
    , session(objects.session)
    , chats(objects.chats)
    , settingsWindowRoot{chats.appState, SettingsWindowRoot::inputs(false, false, false, std::nullopt)}
    , assetAvailability{session.encryption}
    , taskSort{*platform.userDefaults}
    , wyrlePictures{
          .clock = platform.clock,
          .account = session.currentAccount,
          .fetch =
              [this](QString wyrleId, QString avatar, QString expectedUserId, CancellationToken token) {
                  return WyrlesAPI::fetchAvatar(std::move(wyrleId), std::move(avatar), std::move(expectedUserId),
                      session.api, std::move(token));
              },
          .readCached =
              [this](const QString &wyrleId, const QString &avatar) {
                  // Reads with the same folder, wyrle id and avatar that storeCached saves under.
                  // Change the two together, or pictures already stored are no longer found.
                  return WyrleAvatarFiles::read(platform.folders.appData, wyrleId, avatar);
              },
          .storeCached =
              [this](const QByteArray &data, const QString &wyrleId, const QString &avatar) {
                  WyrleAvatarFiles::save(data, wyrleId, avatar, platform.folders.appData);
              },
      }
    , accountTeardown{session.currentAccount}
    , isTestHost(quorell::isTestHost(QProcessEnvironment::systemEnvironment()))
{
}

// Called from the RootObjects constructor once every group exists, and skipped under a test host,
// which leaves rootReactions empty.
void RootScreens::makeRootContent()
{
    // Set before the content is made, so that views can already find the pictures while they are
    // built. The window is given a bare pointer, which holds because wyrlePictures is declared
    // above mainWindow and so is destroyed after it.
    setEnvironmentValue<WyrlePicturesKey>(mainWindow, &wyrlePictures);
    // A typography change makes the whole content anew, so every font is read again.
    mainWindow.setCentralWidget(
        new TypographyKeyedHost(platform.typography, [this](QWidget *parent) { return makeRootView(parent); }));
    // Must happen before the window is first shown: Qt does not repeat a signal for late
    // connections, so rootAppeared would otherwise be missed.
    makeRootReactions();
}

// May run several times in one launch, so nothing here may count on being done once; work of that
// kind belongs in makeRootReactions. The view gets callables that read the current state when
// asked, and observe tells it when to ask again. A new value read by one of them therefore needs a
// matching signal in observe.
QWidget *RootScreens::makeRootView(QWidget *parent)
{
    return new RootView(
        {
            .content =
                {
                    .inputs = [this] { return rootRouteInputs(); },
                    .requiresAppUpdate =
                        [this] { return session.accountWorkspace && session.accountWorkspace->requiresAppUpdate(); },
                    .updateNotice = platform.updateNotice,
                    .firebaseSessionID = [this] { return session.auth.firebaseSessionID(); },
                    .handleFirebaseSessionChange =
                        [this](const std::optional<QString> &sessionId) { handleFirebaseSessionChange(sessionId); },
                    .makeMainContent = [this](QWidget *parent) -> QWidget * {
                        // Made over the objects of the session it shows: none while a
                        // sign-out has ended the identity's session and not yet the
                        // account's, whose objects are about to go.
                        if (!session.currentAccount.session()
                            || session.currentAccount.accountId() != session.auth.firebaseSessionID())
                            return new QWidget(parent);
                        // A switch of accounts is caught above too: with account "a" still held
                        // while auth already reports "b", the ids differ and an empty widget is
                        // shown. The separate session test matters because two absent ids compare
                        // equal.
                        auto *home = new HomeView(
                            homeDependencies(),
                            [this](HomeController &home, QWidget *layoutParent) {
                                // The collaborators are gathered when HomeView asks for this
                                // layout, not when the view is made, and the same goes for the
                                // mobile one below.
                                return makeDesktopLayout(home, desktopLayoutCollaborators(), layoutParent);
                            },
                            [this](HomeController &home, QWidget *layoutParent) {
                                return makeMobileLayout(home, mobileLayoutCollaborators(), layoutParent);
                            },
                            addProviderKeySheetMaker(root), editProviderKeySheetMaker(root), parent);
                        applyAlongsideApprovalsHost(*home);
                        applyWyrleInviteDeepLinkHandling(*home,
                            WyrleInviteDeepLinkHandlingModifier::Dependencies::overSignIn(chats.appState,
                                session.auth));
                        return home;
                    },
                    .makeKeySync =
                        [this](const KeyVerificationStatus &status, QWidget *parent) {
                            return new KeySyncView(keySyncDependencies(), chooseKeyFileToOpen, status, parent);
                        },
                    .makeSettingUpWorkspace =
                        [this](bool failed, QWidget *parent) {
                            return new SettingUpWorkspaceView(settingUpWorkspaceDependencies(), failed, parent);
                        },
                    .makeOnboarding =
                        [this](QWidget *parent) { return new OnboardingFlowView(onboardingServices(), parent); },
                    .makeRestoring =
                        [this](QWidget *parent) { return new RestoringSessionView(platform.sessionKeeping, parent); },
                },
            .makeSignedOut = [this](QWidget *parent) { return new SignedOutView(signInScreenServices(), parent); },
            .observe =
                [this](const QObject *context, std::function<void()> onChange) {
                    // The context ends these connections with the view that asked for them, so a
                    // view replaced after a typography change is not called again. The callback is
                    // copied into each subscription, since several of them need it.
                    observeRootRoute(context, onChange);
                    // The minimum build is no part of the route inputs, so requiresAppUpdate needs
                    // this subscription of its own.
                    session.observeAccountWorkspace(context, {WorkspaceStore::Field::minimumBuild}, onChange);
                    QObject::connect(&session.auth, &AuthService::changed, context,
                        [onChange](AuthService::Field field) {
                            // The session id is likewise outside the route inputs, yet
                            // makeMainContent compares it with the account's id, so a change of it
                            // must reach the view.
                            if (field == AuthService::Field::firebaseSessionID)
                                onChange();
                        });
                },
            .makeNotices =
                {
                    [this](QWidget *parent) { return new SessionKeepingNotice(platform.sessionKeeping, parent); },
                    [this](QWidget *parent) { return new BackendUnreachableNotice(platform.backendNotice, parent); },
                },
        },
        parent);
}

// Runs once for the root, unlike makeRootView. A second call would connect every signal below
// twice, and each change would then be handled twice.
void RootScreens::makeRootReactions()
{
    rootReactions.emplace(AppRootReactions::Dependencies{
        .firebaseSessionID = [this] { return session.auth.firebaseSessionID(); },
        .isAuthenticated = [this] { return session.auth.isAuthenticated(); },
        .isWorkspaceReady = [this] { return session.accountWorkspace && session.accountWorkspace->isWorkspaceReady(); },
        .isKeyVerified =
            [this] {
                // caseAs gives null for every other status, so a check that is pending or has
                // failed counts as not verified.
                return chats.appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr;
            },
        .handleFirebaseSessionChange =
            [this](const std::optional<QString> &sessionId) { handleFirebaseSessionChange(sessionId); },
        .noteScenePhaseChange =
            [this](ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at) {
                // With nobody signed in there are no visits to note, and the phase change is
                // dropped here.
                if (const OptionalRef<LastVisits> visits = session.accountVisits)
                    visits->noteScenePhaseChange(oldPhase, newPhase, at);
            },
        .flushDrafts =
            [this] {
                // The flush runs in the account's own task group, so it ends with that session;
                // without a session none is started.
                if (AccountSession *account = session.currentAccount.session())
                    account->tasks().startLater([this](CancellationToken) {
                        // The drafts are looked up when the task starts rather than when it is
                        // queued, so a sign-out in between is left to callSignedIn to deal with.
                        return callSignedIn(session.accountDrafts, &DraftSync::flushAll);
                    });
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
    // The connections capture this plain reference, so rootReactions must not be reset while the
    // window lives. Each of them has mainWindow as its context and is cut when the window goes,
    // which happens before the reactions are destroyed.
    AppRootReactions &reactions = *rootReactions;
    QObject::connect(&mainWindow, &MainWindow::firstShown, &mainWindow, [&reactions] { reactions.rootAppeared(); });
    QObject::connect(&session.auth, &AuthService::changed, &mainWindow, [&reactions](AuthService::Field field) {
        // The signal is emitted for other fields as well, so the filter keeps unrelated auth
        // changes from being taken for a new session.
        if (field == AuthService::Field::firebaseSessionID)
            reactions.firebaseSessionChanged();
    });
    QObject::connect(&chats.appState, &AppState::changed, &mainWindow, [&reactions](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus)
            reactions.keyVerificationChanged();
    });
    // The workspace store may not exist at this point, so the subscription goes through the
    // session instead of connecting to a store directly.
    session.observeAccountWorkspace(&mainWindow, {WorkspaceStore::Field::isWorkspaceReady},
        [&reactions] { reactions.workspaceReadinessChanged(); });
    // Carries on from the scene phase given to the dependencies above, which is only the state at
    // construction. The sender is the application and not a member of the root, so the window as
    // context is what ends this connection in time.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &mainWindow,
        [&reactions](Qt::ApplicationState state) { reactions.scenePhaseChanged(scenePhaseOf(state)); });
}

QString RootScreens::contentAccountId() const
{
    // The answer is that of the moment of the call. Content that needs its own account later must
    // keep the value, as a call after a switch gives the new account's id.
    return session.currentAccount.accountId().value_or(QString());
}

// Takes a fresh snapshot of all that decides the route. Each value read here needs a trigger in
// observeRootRoute, or the window keeps showing the old screen until something else changes.
AppRootRouteInputs RootScreens::rootRouteInputs() const
{
    // One reference serves both the status and the retry test below, so the two cannot disagree
    // within a snapshot.
    const KeyVerificationStatus &status = chats.appState.keyCheck().keyVerificationStatus();
    // Empty without an account's workspace; both workspace flags below are then false, which reads
    // as neither settled nor failed.
    const OptionalRef<WorkspaceStore> workspace = session.accountWorkspace;
    // A finished bootstrap attempt settles the shell even when it did not make the workspace
    // ready: ready false and attempt completed true give settled true, and bootstrapFailed then
    // tells the failure apart. A ready workspace is settled without waiting for the attempt.
    return {
        .isRestoringSession = session.auth.isRestoringSession(),
        .isAuthenticated = session.auth.isAuthenticated(),
        .keyVerificationStatus = status,
        .isRetryingKeySync =
            AppRootRouteInputs::isRetryingKeySyncAfter(status, chats.appState.keyCheck().statusBeforeKeyCheck()),
        .hasCompletedOnboarding = chats.appState.hasCompletedOnboarding(),
        .isPostAuthShellSettled =
            workspace && (workspace->isWorkspaceReady() || workspace->hasCompletedBootstrapAttempt()),
        .workspaceSetupFailed = workspace && workspace->bootstrapFailed(),
    };
}

void RootScreens::observeRootRoute(const QObject *context, const std::function<void()> &onChange)
{
    // Captured by copy, because the connection outlives this call and the parameter is only a
    // reference.
    QObject::connect(&session.auth, &AuthService::changed, context, [onChange](AuthService::Field field) {
        if (field == AuthService::Field::isRestoringSession || field == AuthService::Field::isAuthenticated)
            onChange();
    });
    QObject::connect(&chats.appState, &AppState::changed, context, [onChange](AppState::Field field) {
        // The status before the key check has no trigger of its own here; it is read again when
        // one of these fields changes.
        if (field == AppState::Field::keyVerificationStatus || field == AppState::Field::hasCompletedOnboarding)
            onChange();
    });
    using enum WorkspaceStore::Field;
    // The first two fields are read by name in rootRouteInputs, while bootstrapFailed is read
    // again when lastError changes.
    session.observeAccountWorkspace(context, {isWorkspaceReady, hasCompletedBootstrapAttempt, lastError}, onChange);
}

// Both the root view and the reactions are handed this method, so AppState may hear of one session
// change more than once.
void RootScreens::handleFirebaseSessionChange(const std::optional<QString> &sessionId)
{
    chats.appState.handleFirebaseSessionChange(sessionId);
}

RemoteNotificationRefreshes RootScreens::remoteNotificationRefreshes()
{
    // The same refreshes a notification the push service presents starts.
    NotificationFollowUps followUps = session.notificationFollowUps();
    // The follow-ups are moved out one by one, so the local is spent afterwards and each may be
    // used only once. The badge refresh takes a flag, fixed to true here so that the caller gets a
    // callable without arguments.
    return {
        .requestThreadListRefresh = std::move(followUps.requestThreadListRefresh),
        .requestThreadMetadataRefresh = std::move(followUps.requestThreadMetadataRefresh),
        .requestThreadMessagesRefresh = std::move(followUps.requestThreadMessagesRefresh),
        .reconcileThread = std::move(followUps.reconcileThread),
        .refreshActivityBadges = [refresh = std::move(followUps.refreshActivityBadge)] { return refresh(true); },
        .postAssetLibraryShouldRefresh = std::move(followUps.postAssetLibraryShouldRefresh),
        .startTask =
            [this](std::function<QCoro::Task<void>()> work) {
                // The work is moved into the queued callable, since the parameter is gone by the
                // time it runs. This group belongs to the root and not to an account, so unlike a
                // draft flush the work is not ended by a sign-out. The token is not passed on to
                // it.
                reactionTasks.startLater([work = std::move(work)](CancellationToken) { return work(); });
            },
    };
}

void RootScreens::handleDeepLink(const QString &link)
{
    // The link goes on as it came: parsing and routing are left to AppState, and the entry point
    // tells it how the user arrived.
    chats.appState.handleDeepLink(link, AnalyticsEntryPoint::deepLink);
}

} // namespace quorell
