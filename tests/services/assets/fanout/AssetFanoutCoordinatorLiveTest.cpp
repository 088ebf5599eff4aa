// The fan-out coordinator's live dependencies against the fake backend on
// loopback: the loads, the fan-out request with its keys in headers and
// body, the pending operation in the user defaults, the conflict the server
// reports in its error body, and the account the requests are bound to.

#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/assets/fanout/AssetFanoutCoordinatorFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Two account settings matter here: the session in account, whose handle the coordinator holds,
// and the inherited signedIn, which names the account the API client uses. They agree on "uid-1"
// unless a test parts them.
class AssetFanoutCoordinatorLiveTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // Has to run first, because the routes and services below use the backend, client and
        // clock of the base fixture.
        APIClientFixture::SetUp();
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles")
            .always(
                fake::Reply::json(QJsonArray{fanoutAgent(fanoutRole1).toJson(), fanoutAgent(fanoutRole2).toJson()}));
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads")
            .always(fake::Reply::json(QJsonArray{fanoutDiscussion(fanoutThread1).toJson()}));
        roles = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *account, .notifications = bus});
        // The blocked flag is passed as a lambda that reads the member, so a test can change it
        // after SetUp. The role filter lets every role through.
        coordinator = std::make_unique<AssetFanoutCoordinator>(AssetFanoutCoordinator::Dependencies::live(
            *client, *roles, account->handle(), pendingDefaults, [this] { return sendsBlocked; },
            [](const QList<Role> &roles, const QString &) { return roles; }));
    }

    // The context comes before the load, and the load finishes before roles are toggled. No thread
    // is chosen here: the only one loaded, fanoutThread1, ends up as the target of the request.
    void readyToSend()
    {
        coordinator->setContext(fanoutContext());
        runTask(coordinator->load());
        coordinator->toggleRole(fanoutRole1);
        coordinator->toggleRole(fanoutRole2);
        coordinator->setInstruction(QStringLiteral("Compare notes"));
    }

    // Builds a fresh store over the same defaults, so the answer comes from what was written there
    // and not from the coordinator's memory.
    std::optional<AssetFanoutPendingOperation> stored()
    {
        return AssetFanoutOperationStore::live(pendingDefaults).load(QStringLiteral("uid-1"), fanoutAsset);
    }

    // Declaration order matters: members are destroyed in reverse, so the coordinator goes first,
    // then the role service, then the bus and the session they were built with.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    NotificationBus bus;
    std::unique_ptr<RoleService> roles;
    FakeUserDefaults pendingDefaults;
    bool sendsBlocked = false;
    std::unique_ptr<AssetFanoutCoordinator> coordinator;
};

// QUuid prints its hex digits in lower case, the form expected in the headers and the body.
QByteArray fanoutLowerUuid(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLatin1();
}

} // namespace

// Follows one operation through a failed attempt and a successful one, comparing both requests
// with the stored operation and with each other.
TEST_F(AssetFanoutCoordinatorLiveTest, ASendGoesOutWithItsKeysAndARetryRepeatsThem)
{
    fake::Route &fanOut = backend.on("POST", "/api/v1/assets/{asset_id}/actions/fan-out");
    // The replies are used in order: the first submit gets the 500, the second the confirmation.
    fanOut.once(fake::Reply::json(test::object(R"({"detail":"busy"})"), 500));
    fanOut.once(fake::Reply::json(fanoutConfirmation({fanoutRole1, fanoutRole2}).toJson()));
    readyToSend();
    // The two lists load side by side.
    EXPECT_EQ((QSet<QByteArray>{backend.requests()[0].target, backend.requests()[1].target}),
        (QSet<QByteArray>{"/api/v1/wyrles/wyrle-1/roles", "/api/v1/wyrles/wyrle-1/threads?include_archived=false"}));
    ASSERT_TRUE(coordinator->canSubmit());

    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Quorell couldn't confirm the send. Try again."));
    const std::optional<AssetFanoutPendingOperation> operation = stored();
    ASSERT_TRUE(operation) << "kept in the user defaults";
    // Held as a copy, to be compared with the retry after the backend has recorded more requests.
    const fake::Request first = backend.requests().last();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/api/v1/assets/" + fanoutAsset.toLatin1() + "/actions/fan-out");
    EXPECT_EQ(first.header("Idempotency-Key"), fanoutLowerUuid(operation->operationId));
    EXPECT_EQ(first.header("X-Quorell-Trace-ID"), fanoutLowerUuid(operation->traceId));
    // Comparing parsed objects ignores the order of the keys, but role_ids is an array, so its
    // order counts: the agents must appear as they were toggled.
    EXPECT_EQ(QJsonDocument::fromJson(first.body).object(),
        QJsonObject({{u8("target_thread_id"), fanoutThread1}, {u8("role_ids"), QJsonArray{fanoutRole1, fanoutRole2}},
            {u8("instruction"), u8("Compare notes")},
            {u8("client_message_id"), QString::fromLatin1(fanoutLowerUuid(operation->clientMessageId))}}));
    EXPECT_FALSE(first.header("X-Wyrle-Key").isEmpty()) << "the account key goes along";

    // Nothing in the form has changed since the failure, so this submit takes up the stored
    // operation instead of making new UUIDs.
    const std::optional<AssetFanoutResult> result = runTask(coordinator->submit());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->response, fanoutConfirmation({fanoutRole1, fanoutRole2}));
    const fake::Request retry = backend.requests().last();
    EXPECT_EQ(retry.header("Idempotency-Key"), first.header("Idempotency-Key"));
    EXPECT_EQ(retry.header("X-Quorell-Trace-ID"), first.header("X-Quorell-Trace-ID"));
    // Equal bytes also prove that client_message_id was repeated, as it travels only in the body.
    EXPECT_EQ(retry.body, first.body);
    // The confirmation names both chosen agents, each with a turn. The whole key must be gone, not
    // merely hold an empty value.
    EXPECT_FALSE(pendingDefaults.contains(AssetFanoutOperationStore::defaultsKey())) << "a complete send is forgotten";
}

// The 409 is recognised as a conflict with an earlier send, and the pending operation stays
// stored, unlike after a complete send.
TEST_F(AssetFanoutCoordinatorLiveTest, TheServersConflictMessageIsReadFromItsErrorBody)
{
    backend.on("POST", "/api/v1/assets/{asset_id}/actions/fan-out")
        .always(fake::Reply::json(
            test::object(R"({"detail":"Idempotency-Key was already used with different fan-out input."})"), 409));
    readyToSend();
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_TRUE(coordinator->earlierSendConflicts());
    EXPECT_TRUE(stored());
}

TEST_F(AssetFanoutCoordinatorLiveTest, RequestsAreBoundToTheContextsAccount)
{
    backend.on("POST", "/api/v1/assets/{asset_id}/actions/fan-out")
        .always(fake::Reply::json(fanoutConfirmation({fanoutRole1, fanoutRole2}).toJson()));
    readyToSend();
    // Counts the two loads already made. The later checks compare with this number to show that a
    // refused submit never reached the backend.
    const qsizetype sent = backend.requests().size();

    // The sheet's session goes on, the API client names another account.
    signedIn = QStringLiteral("uid-2");
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Your account changed. Close this sheet and send again."));
    EXPECT_EQ(backend.requests().size(), sent);

    // signedIn still names the other account, yet the message is now about connecting an AI, so
    // the blocked check comes before the account check.
    sendsBlocked = true;
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Connect an AI to send to an agent."));
    EXPECT_EQ(backend.requests().size(), sent);

    // The sheet's session ended: the form cannot be sent.
    account.reset();
    EXPECT_FALSE(coordinator->canSubmit());
}
