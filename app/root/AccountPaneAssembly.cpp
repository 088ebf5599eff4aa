/*
 * Builds the account and learning settings panes. Each one gets a model wired to the root's
 * services through callbacks, then a widget that shows the model. The callbacks hold references to
 * root objects, which must outlive the panes. Both panes depend on the session's backend user and
 * come out as a blank widget without one.
 */
#include "app/root/SettingsPanesAssembly.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIError.h"
#include "app/root/RootChat.h"
#include "app/root/RootLocalAgent.h"
#include "app/root/RootObjects.h"
#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "services/account/BackendUser.h"
#include "services/account/SignedInObject.h"
#include "services/appstate/AppState.h"
#include "ui/settings/AccountSettingsPane.h"
#include "ui/settings/LearningSettingsView.h"
#include "ui/settings/SettingsPaneView.h"
#include "viewmodels/settings/AccountSettingsModel.h"
#include "viewmodels/settings/AddSkillsFromRepositoryModel.h"
#include "viewmodels/settings/LearningSettingsModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// Reads the user at the moment of the call, so a callback that uses it follows a later sign-in or
// sign-out.
std::optional<QString> accountPaneUserId(const AuthService &auth)
{
    const std::optional<User> &user = auth.currentUser();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

QWidget *makeAccountPane(const SettingsPanesServices &services)
{
    RootPlatform &platform = services.platform;
    RootSession &session = services.session;
    // The pane is made anew for each account's session, so it shows that
    // session's person and reads and saves for the user signed in when it
    // was made. Without a session it stays empty.
    const OptionalRef<BackendUser> person = session.accountBackendUser;
    if (!person)
        return new QWidget;
    // Fixed for the life of the pane, unlike accountPaneUserId. A missing account id becomes an
    // empty string, which the callbacks below test for.
    const QString uid = session.currentAccount.accountId().value_or(QString());
    auto *model = new AccountSettingsModel({
        .backendUser = *person,
        .stats = [&api = session.api, uid](CancellationToken token) -> QCoro::Task<UserStats> {
            // Without an id there is nobody to fetch for, so the call fails as unauthenticated
            // before a request is made.
            if (uid.isEmpty())
                throw APIError(apierror::NoAuthToken{});
            co_return co_await AuthProfileAPI::fetchStats(uid, api, std::move(token));
        },
        .wyrleCount = [&workspace = session.accountWorkspace](CancellationToken token) -> QCoro::Task<qsizetype> {
            // The count is the size of the list this refresh returns. The workspace slot is
            // captured by reference, so it is read when the count is asked for, not when the pane
            // is made.
            const QList<Wyrle> wyrles = co_await callSignedIn(workspace, &WorkspaceStore::refreshWyrles, false,
                WorkspaceStore::WyrleFetch(), std::move(token));
            co_return wyrles.size();
        },
        .updateProfile = [&api = session.api, uid](AuthProfileAPI::UpdateProfileRequest body) -> QCoro::Task<User> {
            // The same guard as for the statistics. The id goes along with the body as the user
            // the save is meant for.
            if (uid.isEmpty())
                throw APIError(apierror::NoAuthToken{});
            co_return co_await AuthProfileAPI::updateMe(std::move(body), uid, api);
        },
        .publishUser = [&auth = session.auth](const User &user) { auth.publishSavedProfile(user); },
        .signOut = [&auth = session.auth] { return auth.signOut(); },
        .deleteAccount = [&auth = session.auth] { return auth.deleteAccount(); },
        .startAttempt =
            [&analytics = platform.analytics](FeatureAction action) {
                analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
            },
    });
    return new AccountSettingsPane(model);
}

// Builds the pane for learning and skills. Its model works on the local agent's stores, while the
// backend user is passed in as the owner.
QWidget *makeLearningPane(const SettingsPanesServices &services)
{
    RootPlatform &platform = services.platform;
    RootSession &session = services.session;
    RootLocalAgent &agents = session.root.agents;
    AppState &appState = services.chats.appState;
    // Made anew for each account's session, like the account pane; empty
    // without one.
    const OptionalRef<BackendUser> person = session.accountBackendUser;
    if (!person)
        return new QWidget;
    auto *model = new LearningSettingsModel({
        .store = agents.learningStore,
        .defaults = *platform.userDefaults,
        .owner = *person,
        .keyVerified =
            [&appState] {
                // The status is read afresh on each call; caseAs gives a non-null pointer only
                // while it holds the Verified case.
                return appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr;
            },
        .importSkillFile = [&skills = agents.skills](QString text,
                               QUrl file) { return skills.importSkillFile(std::move(text), std::move(file)); },
        .setCloudSyncEnabled = [&cloud = agents.cloudSync](bool enabled) { return cloud.setCloudSyncEnabled(enabled); },
    });
    // The model pulls the key status through keyVerified, so it has to be told when to ask again.
    // Passing the model as the connection's context ends the connection with it, which keeps the
    // captured pointer from being used after its deletion.
    QObject::connect(&appState, &AppState::changed, model, [model](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus)
            model->keyStatusChanged();
    });
    // The view gets a factory, so each call makes a new repository import model. That model asks
    // for the signed-in user when it needs the id, and does not reuse one stored with the pane.
    return new LearningSettingsView(model, [&session, &skills = agents.skills, &clock = platform.clock] {
        return new AddSkillsFromRepositoryModel({
            .signedInUserId = [&auth = session.auth] { return accountPaneUserId(auth); },
            .importRepository =
                [&skills](QString address, QString owner) {
                    return skills.importRepositorySkills(std::move(address), std::nullopt, std::move(owner));
                },
            .clock = clock,
        });
    });
}

} // namespace

// Null means that the pane is not one of these two, which differs from the blank widget that
// stands for a known pane without a session. The pane arguments are not used.
QWidget *makeAccountSettingsPane(SettingsPane pane, const SettingsPaneArguments &,
    const SettingsPanesServices &services)
{
    if (pane == SettingsPane::account)
        return makeAccountPane(services);
    if (pane == SettingsPane::learning)
        return makeLearningPane(services);
    return nullptr;
}

} // namespace quorell
