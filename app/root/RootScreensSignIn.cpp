// What the screens before the main content reach: signing in, onboarding,
// the account key's sync and the workspace's setting up.
#include "app/root/RootScreens.h"

#include "app/root/AddProviderKeySheetAssembly.h"
#include "app/root/LegalPagesAssembly.h"
#include "app/root/RootObjects.h"
#include "services/account/SignedInObject.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/encryption/KeyTransfer.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/signin/ForgotPasswordView.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// Builds what the screens before the main content work with, from signing in to the workspace's
// setting up. The sign-in services touch no account member, so they can be built while nobody is
// signed in. Onboarding dereferences the account's roles and needs a session. The key sync and
// setting up dependencies lie between the two: they can be built at any time, because their
// callbacks look up the account's objects only when called.
SignInScreenServices RootScreens::signInScreenServices()
{
    return {
        .auth = session.auth,
        .analytics = platform.analytics,
        .announcer = platform.announcer,
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .makeForgotPassword = [this](QWidget *parent) -> QDialog * {
            // The dialog belongs to the parent passed in and goes with it. It is only created
            // here, so the caller has to open it.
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
        // Made only inside a signed-in account's content, which goes before its session.
        .roles = *session.accountRoles,
        .providerAccounts = session.providerAccounts,
        .makeLegalPage = legalPagesMaker(platform.analytics),
        .makeAddProviderKeySheet = addProviderKeySheetMaker(root)};
}

// Nothing is dereferenced while this struct is built. Both key file callbacks name a KeyTransfer
// method and leave it to callSignedIn to run it on the account's object, so that object is looked
// up anew for each file.
KeySyncModel::Dependencies RootScreens::keySyncDependencies()
{
    return {
        .performKeyVerification =
            [this](KeyVerificationAction action) { return chats.appState.keyCheck().performKeyVerification(action); },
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
                // The path and the passphrase are moved along, so this callback keeps neither once
                // the call is made.
                return callSignedIn(session.accountKeyTransfer, &KeyTransfer::importKey, std::move(path),
                    std::move(passphrase), CancellationToken());
            },
    };
}

// The three state questions test for a workspace before asking it. Without one they all answer
// false: not ready, not failed and not refreshing. A caller must therefore not take a false
// bootstrapFailed as a sign of success, but has to ask isWorkspaceReady.
SettingUpWorkspaceModel::Dependencies RootScreens::settingUpWorkspaceDependencies()
{
    return {
        .refreshBootstrap =
            [this](CancellationToken token) {
                // The caller's token is passed on, so this refresh can be cancelled from the
                // model, unlike the key file calls, which make their own.
                return callSignedIn(session.accountWorkspace, &WorkspaceStore::refreshBootstrap, std::move(token));
            },
        .isWorkspaceReady = [this] { return session.accountWorkspace && session.accountWorkspace->isWorkspaceReady(); },
        .bootstrapFailed = [this] { return session.accountWorkspace && session.accountWorkspace->bootstrapFailed(); },
        .isRefreshing = [this] { return session.accountWorkspace && session.accountWorkspace->isRefreshing(); },
        .observeRefreshing =
            [this](const QObject *context, std::function<void()> onChange) {
                // Observing goes through the session, so the model needs no workspace store in
                // hand. Only isRefreshing is listed, so a change of recentThreads alone is not
                // among the changes asked for.
                session.observeAccountWorkspace(context, {WorkspaceStore::Field::isRefreshing}, std::move(onChange));
            },
        .signOut = [this] { return session.auth.signOut(); },
        .announcer = platform.announcer,
    };
}

} // namespace quorell
