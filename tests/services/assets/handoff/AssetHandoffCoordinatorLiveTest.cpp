// The hand-off coordinator's live dependencies against the fake backend: a
// whole hand-off into a new discussion as the backend receives it, and the
// account every request is bound to.

#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "api/assets/AssetHandoffRecords.h"
#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/roles/RoleService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// The slash has to arrive percent-encoded in paths ("w%2F1") but unchanged in the JSON body; both
// are checked below.
const QString kLiveHandoffWyrle = QStringLiteral("w/1");
const QString kLiveHandoffAsset = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
const QString kLiveHandoffRole = QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc");
const QString kLiveHandoffThread = QStringLiteral("11111111-1111-4111-8111-111111111111");
// Differs from the listed thread, so the send's target shows whether the new discussion or the
// selected one was used.
const QString kLiveHandoffCreated = QStringLiteral("33333333-3333-4333-8333-333333333333");
const QDateTime kLiveHandoffDate(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

Role liveHandoffRole()
{
    Role role;
    role.id = kLiveHandoffRole;
    role.wyrleId = kLiveHandoffWyrle;
    role.name = QStringLiteral("Analyst");
    role.createdBy = QStringLiteral("backend-user");
    role.createdAt = kLiveHandoffDate;
    role.updatedAt = kLiveHandoffDate;
    return role;
}

// Serves as the backend's reply and as the expected value, so comparing the whole record also
// covers its way through JSON.
Thread liveHandoffThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    thread.userId = QStringLiteral("backend-user");
    thread.wyrleId = kLiveHandoffWyrle;
    thread.agentId = kLiveHandoffRole;
    thread.surfaceType = QStringLiteral("discussion");
    thread.createdAt = kLiveHandoffDate;
    return thread;
}

// The length of 36 is 32 hex digits and four hyphens, which rules out the form in braces (38).
// Text that does not parse gives a null id and is refused.
bool isLowerCaseUuid(const QByteArray &text)
{
    return text.size() == 36 && text == text.toLower() && !QUuid::fromString(QLatin1String(text)).isNull();
}

// Builds the dependencies as the application would, over the fake backend. The session is held by
// pointer so that a test can end it in the middle.
class AssetHandoffCoordinatorLive : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        roles = std::make_unique<RoleService>(
            RoleService::Dependencies{.api = *client, .clock = clock, .session = *account, .notifications = bus});
    }

    AssetHandoffCoordinator::Dependencies live()
    {
        // The visibility filter knows no wyrles and no backend user. A wyrle it does not know
        // keeps all its roles, so the role of the listing stays on offer.
        return AssetHandoffCoordinator::live(
            *client, *roles, account->handle(), [this] { return sendsBlocked; },
            visibleRolesForCurrentUser([] { return QList<Wyrle>(); }, [] { return std::optional<QString>(); }));
    }

    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    NotificationBus bus;
    std::unique_ptr<RoleService> roles;
    bool sendsBlocked = false;
};

} // namespace

TEST_F(AssetHandoffCoordinatorLive, TheDependenciesAreOfTheSessionsAccount)
{
    const AssetHandoffCoordinator::Dependencies deps = live();
    EXPECT_EQ(deps.account.accountId(), QStringLiteral("uid-1"));
    EXPECT_TRUE(deps.account.isCurrent());
    // Ending the session must show in a handle taken earlier, because the dependencies keep theirs
    // for as long as the coordinator lives.
    account.reset();
    EXPECT_FALSE(deps.account.isCurrent());

    EXPECT_FALSE(deps.agentSendsBlocked());
    sendsBlocked = true;
    EXPECT_TRUE(deps.agentSendsBlocked()) << "read at each call";
    EXPECT_NE(deps.makeUUID(), deps.makeUUID());
}

TEST_F(AssetHandoffCoordinatorLive, AHandoffIntoANewDiscussionReachesTheBackendAsAsked)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles")
        .always(fake::Reply::json(QJsonArray{liveHandoffRole().toJson()}));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads")
        .always(fake::Reply::json(QJsonArray{liveHandoffThread(kLiveHandoffThread).toJson()}));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/threads")
        .always(fake::Reply::json(liveHandoffThread(kLiveHandoffCreated).toJson(), 201));
    // Names the created thread and the role as the send will ask for them. The turn id is in upper
    // case on purpose, since the result must carry it in lower case.
    const AssetsAPI::SendToAgentResponse confirmation{.sourceAssetId = kLiveHandoffAsset,
        .briefAssetId = QStringLiteral("ffffffff-ffff-4fff-8fff-ffffffffffff"),
        .sourceStatus = QStringLiteral("proposed"),
        .sourceReviewed = false,
        .targetThreadId = kLiveHandoffCreated,
        .roleId = kLiveHandoffRole,
        .turnId = QStringLiteral("EEEEEEEE-EEEE-4EEE-8EEE-EEEEEEEEEEEE"),
        .turnStatus = QStringLiteral("held")};
    backend.on("POST", "/api/v1/assets/{id}/actions/send-to-agent").always(fake::Reply::json(confirmation.toJson()));

    AssetHandoffCoordinator coordinator(live());
    // The context must be set before load(), which takes the wyrle and account from it. No source
    // thread is given, so no selection is suggested by it.
    coordinator.setContext(AssetHandoffContext{.accountUserID = QStringLiteral("uid-1"),
        .wyrleId = kLiveHandoffWyrle,
        .sourceAssetId = kLiveHandoffAsset,
        .sourceThreadId = std::nullopt});
    runTask(coordinator.load());
    ASSERT_FALSE(coordinator.errorMessage());
    // Nothing was chosen by hand: load() itself selected the only role and the only discussion.
    EXPECT_EQ(coordinator.selectedRoleId(), kLiveHandoffRole);
    EXPECT_EQ(coordinator.selectedThreadId(), kLiveHandoffThread);

    // Setting a title, even a null one, moves the target from the selected thread to a new
    // discussion, so submit() has to create one before it can send.
    coordinator.setNewDiscussionTitle(QString());
    coordinator.setInstruction(QStringLiteral(" Check the numbers "));
    const std::optional<AssetHandoffNavigationResult> result = runTask(coordinator.submit());
    // On failure submit() gives no result and the reason is in errorMessage(), which is printed
    // here.
    ASSERT_TRUE(result) << coordinator.errorMessage().value_or(QString()).toStdString();
    // The thread in the result is the one from the creation's reply, not the one selected after
    // loading.
    EXPECT_EQ(result->thread, liveHandoffThread(kLiveHandoffCreated));
    EXPECT_EQ(result->turnId, QStringLiteral("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee"));
    EXPECT_EQ(result->turnStatus, QStringLiteral("held"));

    const QList<fake::Request> &received = backend.requests();
    // Two lists, one creation and one send. An ASSERT, because the lines below index all four.
    ASSERT_EQ(received.size(), 4);
    // The two lists load side by side.
    EXPECT_EQ((QSet<QByteArray>{received[0].target, received[1].target}),
        (QSet<QByteArray>{"/api/v1/wyrles/w%2F1/roles", "/api/v1/wyrles/w%2F1/threads?include_archived=false"}));

    const fake::Request &creation = received[2];
    EXPECT_EQ(creation.target, "/api/v1/wyrles/w%2F1/threads");
    // Compares the whole body, so an extra field would fail too. The null title was replaced by
    // "Asset handoff".
    EXPECT_EQ(creation.json(),
        QJsonDocument(QJsonObject{{QStringLiteral("wyrle_id"), kLiveHandoffWyrle},
            {QStringLiteral("title"), QStringLiteral("Asset handoff")},
            {QStringLiteral("agent_id"), kLiveHandoffRole}}));

    const fake::Request &send = received[3];
    EXPECT_EQ(send.target, "/api/v1/assets/" + kLiveHandoffAsset.toUtf8() + "/actions/send-to-agent");
    const QByteArray idempotencyKey = send.header("Idempotency-Key");
    const QByteArray traceId = send.header("X-Quorell-Trace-ID");
    EXPECT_TRUE(isLowerCaseUuid(idempotencyKey)) << idempotencyKey.constData();
    EXPECT_TRUE(isLowerCaseUuid(traceId)) << traceId.constData();
    const QJsonObject body = send.json().object();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in the
    // order of sending.
    EXPECT_EQ(body.keys(),
        (QStringList{QStringLiteral("client_message_id"), QStringLiteral("instruction"), QStringLiteral("role_id"),
            QStringLiteral("target_thread_id")}));
    EXPECT_EQ(body[QStringLiteral("target_thread_id")].toString(), kLiveHandoffCreated);
    EXPECT_EQ(body[QStringLiteral("role_id")].toString(), kLiveHandoffRole);
    // The spaces around the instruction were trimmed before it was sent.
    EXPECT_EQ(body[QStringLiteral("instruction")].toString(), QStringLiteral("Check the numbers"));
    const QByteArray clientMessageId = body[QStringLiteral("client_message_id")].toString().toUtf8();
    EXPECT_TRUE(isLowerCaseUuid(clientMessageId)) << clientMessageId.constData();
    // A set drops duplicates, so a size of 3 means that the idempotency key, trace id and message
    // id all differ.
    EXPECT_EQ((QSet<QByteArray>{idempotencyKey, traceId, clientMessageId}).size(), 3);
}

TEST_F(AssetHandoffCoordinatorLive, TheCreationAndTheSendGoOutOnlyForTheirAccount)
{
    // The creation route is ready before the refused calls, so the empty request list below comes
    // from the account check and not from a route that is lacking.
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/threads")
        .always(fake::Reply::json(liveHandoffThread(kLiveHandoffCreated).toJson(), 201));
    const AssetHandoffCoordinator::Dependencies deps = live();

    // "uid-2" is not the account of the session, so the call must fail with NoAuthToken before
    // anything goes out.
    const auto creation = apiErrorOf(deps.createDiscussion(kLiveHandoffWyrle, QStringLiteral("Plan"), kLiveHandoffRole,
        QStringLiteral("uid-2"), CancellationToken()));
    ASSERT_TRUE(creation);
    EXPECT_TRUE(creation->caseAs<apierror::NoAuthToken>());

    AssetsAPI::SendToAgentRequest request;
    request.targetThreadId = kLiveHandoffCreated;
    request.roleId = kLiveHandoffRole;
    // WithoutBraces gives the plain form of 36 characters; the default would wrap the id in
    // braces.
    request.clientMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto send = apiErrorOf(deps.sendToAgent(kLiveHandoffAsset, request, QUuid::createUuid(), QUuid::createUuid(),
        QStringLiteral("uid-2"), CancellationToken()));
    ASSERT_TRUE(send);
    EXPECT_TRUE(send->caseAs<apierror::NoAuthToken>());
    // Checked after both refusals, so it covers the creation and the send together.
    EXPECT_TRUE(backend.requests().isEmpty());

    // The account's own request goes, and its reply is the thread.
    const Thread thread = runTask(deps.createDiscussion(kLiveHandoffWyrle, std::nullopt, kLiveHandoffRole,
        QStringLiteral("uid-1"), CancellationToken()));
    EXPECT_EQ(thread, liveHandoffThread(kLiveHandoffCreated));
    // A title that is not given is left out of the body altogether, not sent as null. The default
    // "Asset handoff" of the previous test is therefore chosen by the coordinator and not by this
    // dependency.
    EXPECT_FALSE(backend.requests().last().json().object().contains(QStringLiteral("title")));
}
