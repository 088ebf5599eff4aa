/*
 * Builds the root model with the role service and the invitation client talking to a fake HTTP
 * backend, so tests script replies by route. The constructor sets the invitation links before any
 * SetUp() runs, and SetUp() then makes the services that makeRoot() dereferences. makeRoot() just
 * constructs the model; shownAfterFirstLoad() also fills the store, sets the replies, shows the
 * model and waits for its first load. Roles fetched for links and asset loads stay waiting, and
 * TearDown() cancels what is left before the model goes.
 */
#pragma once

#include "api/wyrles/WyrleCollaborationAPI.h"
#include "models/activity/ActivityResponse.h"
#include "services/account/BackendUser.h"
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"
#include "services/roles/RoleService.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/viewmodels/mobile/QuietActivityBadgeStore.h"
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/LayoutHandoff.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

// A wyrle's agents as the backend lists them.
inline QJsonArray linksRoleListJson(const QString &wyrleId, const QStringList &ids)
{
    // The entries differ by id alone, so tests tell agents apart by it: {"r1", "r2"} gives two
    // agents, both named Scout. No ids give an empty array, which is a valid answer of no agents.
    QJsonArray roles;
    for (const QString &id : ids) {
        roles.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("name"), QStringLiteral("Scout")}, {QStringLiteral("created_by"), QStringLiteral("uid-1")},
            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
            {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
    }
    return roles;
}

// Keeps the order of the roles, so comparing the result with a list also checks their order.
inline QStringList linksRoleIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

// The chats tab's root model over the chats fixture: the agents load through
// the real role service and invitations through the real client, both
// against the fake backend; the staged invitation token lives in an
// in-memory keyring; roles fetched for agent links and asset loads wait for
// the test.
class MobileChatsRootLinksFixture : public MobileChatsFixture
{
protected:
    MobileChatsRootLinksFixture()
    {
        // Members are initialized before this body runs, so inviteTokens already holds its store.
        // The client is dereferenced only when an invitation is accepted, which leaves SetUp()
        // time to make it.
        appStateLinks.stagedInviteTokens = inviteTokens;
        appStateLinks.acceptInvite = [this](QString token) {
            return WyrleCollaborationAPI::acceptInvite(std::move(token), *client);
        };
        // Opening an accepted invitation does nothing here, so these tests see the path up to
        // acceptance and no further.
        appStateLinks.openAcceptedInvite = [](WyrleInvite, AppState &) -> QCoro::Task<void> { co_return; };
    }

    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        // Made after the base SetUp(), because it dereferences the client and the account's
        // session.
        roleService = std::make_unique<RoleService>(RoleService::Dependencies{.api = *client,
            .clock = clock,
            .session = *account.session(),
            .notifications = notifications});
        badges = quietActivityBadgeStore(store, *account.session(), clock, defaults);
        exporter = std::make_unique<ThreadMarkdownExportCoordinator>(ThreadMarkdownExportCoordinator::Dependencies{
            .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                co_return QList<ChatMessage>();
            },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                co_return QList<WyrleMember>();
            },
            .currentIdentity = [] { return std::optional<ThreadMarkdownExportIdentity>(); },
            .writeClipboard = [](const QString &) { return true; },
        });
    }

    void TearDown() override
    {
        // What still waits ends before the model does.
        const std::exception_ptr ended = chatsCancellation();
        fetchedRoles.failWaiting(ended);
        assetLoads.failWaiting(ended);
        lists.failWaiting(ended);
        wyrleReads.failWaiting(ended);
        providerAccounts.failWaiting(ended);
        // Lets the cancelled coroutines resume and finish while the model they belong to still
        // exists.
        pumpEvents();
        root.reset();
        // What the model's end left in the event queue runs now, while the exporter, the badge
        // store and the role service are still there.
        pumpEvents();
        exporter.reset();
        badges.reset();
        roleService.reset();
        MobileChatsFixture::TearDown();
    }

    // Neither shows the model nor starts a load from here. The reference is good until root is
    // reset or makeRoot() is called again. The functions read the fixture at the time of the call,
    // so a test may change authenticated after the model is built.
    MobileChatsRootModel &makeRoot()
    {
        root = std::make_unique<MobileChatsRootModel>(MobileChatsRootModel::Dependencies{
            .chats = chatsDependencies(),
            .assetLoader = [this](QString assetId,
                               CancellationToken token) { return assetLoads.take(assetId, std::move(token)); },
            .appState = *appState,
            .layoutHandoff = handoff,
            .store = *workspace,
            .placeStore = *store,
            .analytics = analytics.service(),
            .badges = *badges,
            .notifications = notifications,
            .threadMarkdownExporter = *exporter,
            .isIdentityConfigured = [] { return true; },
            .accountId = QStringLiteral("uid-1"),
            .backendUser = person,
            .isAuthenticated = [this] { return authenticated; },
            .loadRoles =
                [this](QString wyrleId, CancellationToken token) {
                    // Looked up through the member at each load, which is why TearDown() resets
                    // the role service after the root.
                    return roleService->loadRoles(std::move(wyrleId), false, std::move(token));
                },
            .fetchRole = [this](QString roleId,
                             CancellationToken token) { return fetchedRoles.take(roleId, std::move(token)); },
            .loadMemoryPages = [this](QString wyrleId, CancellationToken) -> QCoro::Task<void> {
                // Noted and finished at once, so memoryLoads lists the wyrles in the order their
                // memory pages were asked for.
                memoryLoads.append(wyrleId);
                co_return;
            },
            .printLine = [this](const QString &line) { rootPrinted.append(line); },
        });
        return *root;
    }

    // Shown over w1 (the default) and w2, each with a cached thread, up to
    // the end of its first load.
    MobileChatsRootModel &shownAfterFirstLoad()
    {
        readyWorkspace({chatsWyrle(chatsW1, true), chatsWyrle(chatsW2)},
            {{chatsW1, {chatsThread(QStringLiteral("t1"), chatsW1, 1)}},
                {chatsW2, {chatsThread(QStringLiteral("t2"), chatsW2, 2)}}});
        // The thread lists read back empty while the store holds t1 and t2, so cached and loaded
        // threads can be told apart.
        lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
        wyrleReads.autoReply = [](const QString &) {
            return std::optional(QList<Wyrle>{chatsWyrle(chatsW1, true), chatsWyrle(chatsW2)});
        };
        // The replies have to be in place before shown(), which starts the loads that use them.
        roles().always(fake::Reply::json(QJsonArray()));
        MobileChatsRootModel &model = makeRoot();
        model.shown();
        // Marks the end of the first load only. Other tasks may still be running, so a test that
        // needs quiet also waits for rootSettled().
        EXPECT_TRUE(pumpUntil([&] { return model.didLoadInitialState(); }));
        return model;
    }

    // Until the model and the chats view model have no work left.
    bool rootSettled() const
    {
        return pumpUntil([this] { return root->tasks().runningCount() == 0 && model_()->runningTasks() == 0; });
    }

    // Marks the key as verified and onboarding as completed. SetUp() here does neither, so a test
    // about invitations has to call this itself.
    void readyForInvitations()
    {
        appState->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
        appState->setHasCompletedOnboarding(true);
    }

    // The {id} in the path takes in any wyrle, so w1 and w2 get the same reply from this route.
    fake::Route &roles() { return backend.on("GET", "/api/v1/wyrles/{id}/roles"); }
    fake::Route &accepts() { return backend.on("POST", "/api/v1/wyrles/invites/accept"); }
    // Counts the requests that reached the backend, so zero shows that no invitation was sent for
    // acceptance.
    qsizetype acceptsSent() const { return backend.requests("POST", "/api/v1/wyrles/invites/accept").size(); }

    // The auth service's session, apart from the identity client's user.
    bool authenticated = true;
    LayoutHandoff handoff;
    FakeSecretStore secrets;
    FakeUserDefaults tokenDefaults;
    // Built from secrets and tokenDefaults, which must stay declared above it: members are
    // initialized in the order of their declaration.
    std::shared_ptr<KeychainStagedWyrleInviteTokenStore> inviteTokens =
        std::make_shared<KeychainStagedWyrleInviteTokenStore>(secrets, tokenDefaults);
    std::unique_ptr<RoleService> roleService;
    std::unique_ptr<ActivityBadgeStore> badges;
    std::unique_ptr<ThreadMarkdownExportCoordinator> exporter;
    // The backend's id for the user is p1, while uid-1, used as the account id, is the Firebase
    // one. A workspace snapshot for this user names both.
    BackendUser person{User{.id = QStringLiteral("p1")}};
    DeferredCalls<Role> fetchedRoles;
    DeferredCalls<Asset> assetLoads;
    QStringList memoryLoads;
    QStringList rootPrinted;
    std::unique_ptr<MobileChatsRootModel> root;

private:
    // A const unique_ptr still gives access to a model that isn't const, which lets the const
    // rootSettled() reach the view model.
    MobileChatsViewModel *model_() const { return &root->viewModel(); }
};

} // namespace quorell::test
