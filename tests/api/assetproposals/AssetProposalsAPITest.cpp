// The asset proposal endpoints: one request per call (path, method, policy,
// headers), the bodies' keys, and each call sent once against the fake
// backend: its body (or none), its user, and its reply.

#include "api/assetproposals/AssetProposalsAPI.h"

#include "api/client/APIError.h"
#include "models/assets/AssetProposal.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

// A complete proposal used as the reply of most calls. Its id p/1 differs from the ids the tests
// ask for, so a test that finds p/1 has read it from the reply and not from its own argument.
const QByteArray assetProposalsApiProposal = R"({
    "id":"p/1","wyrle_id":"w1","thread_id":"t1","author_user_id":"uid-1","author_name":"Ann",
    "status":"open","version":2,"current_asset_id":"a2",
    "approvers":[{"user_id":"u2","name":"Bo","approved":false}],
    "viewer":{"is_approver":false,"has_approved":false,"can_approve":false,"can_add_version":true,
              "can_withdraw":true}})";

// Inserting an existing key replaces its value, so the result differs from the shared proposal in
// its status alone. A failure to read it can then come only from that status.
QJsonObject assetProposalsApiWithStatus(const char *status)
{
    QJsonObject proposal = object(assetProposalsApiProposal);
    proposal.insert(QStringLiteral("status"), QLatin1String(status));
    return proposal;
}

using AssetProposalsAPIWire = APIClientFixture;

} // namespace

TEST(AssetProposalsAPI, EachCallHasItsPathMethodAndPolicy)
{
    // Only the sign-in flag and the decode mode are set; the other fields keep their defaults.
    // Since whole policies are compared, a call that began to ask for the account key would fail
    // here.
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    // The ids show which characters are encoded: a/b?c#d e%f becomes a%2Fb%3Fc%23d%20e%25f, while
    // x-._~y and the letter é stay as they are. The list calls expect strictArray, the delete
    // expects allowEmptyBody and the rest expect strict.
    expectSpecCases({
        {AssetProposalsAPI::fetchProposalSpec(u8("0f8e2c1a-4b6d-4e3f-9a7b-1c2d3e4f5a6b")),
            "/asset-proposals/0f8e2c1a-4b6d-4e3f-9a7b-1c2d3e4f5a6b", HTTPMethod::get, policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::fetchProposalSpec(u8("a/b?c#d e%f")), "/asset-proposals/a%2Fb%3Fc%23d%20e%25f",
            HTTPMethod::get, policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::fetchProposalSpec(u8("x-._~y")), "/asset-proposals/x-._~y", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::fetchProposalSpec(u8("caf\u00E9")), "/asset-proposals/caf\u00E9", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::listProposalsSpec(u8("w 1")), "/wyrles/w%201/asset-proposals", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {AssetProposalsAPI::listProposalThreadsSpec(u8("w/1")), "/wyrles/w%2F1/asset-proposal-threads", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {AssetProposalsAPI::approveSpec(u8("p 1")), "/asset-proposals/p%201/approve", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::addVersionSpec(u8("p1")), "/asset-proposals/p1/versions", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::withdrawSpec(u8("p1")), "/asset-proposals/p1/withdraw", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {AssetProposalsAPI::deleteProposalSpec(u8("p1")), "/asset-proposals/p1", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
        {AssetProposalsAPI::deleteProposalSpec(u8("p/1?x")), "/asset-proposals/p%2F1%3Fx", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
    });

    // The key mixes upper and lower case to show that it is passed on unchanged. The header map is
    // compared as a whole, so a second header would fail too.
    const APIRequestSpec propose = AssetProposalsAPI::proposeInThreadSpec(u8("a 1"), u8("9F0C-Key"));
    EXPECT_EQ(propose.path, u8("/assets/a%201/actions/propose-in-thread"));
    EXPECT_EQ(propose.method, HTTPMethod::post);
    EXPECT_EQ(propose.policy, policy(APIDecodeMode::strict));
    EXPECT_EQ(propose.headers, (QMap<QByteArray, QByteArray>{{"Idempotency-Key", "9F0C-Key"}}));

    // An empty id would leave the path of the collection, and "." or ".." is a relative segment
    // that URL normalization removes, so the path would point elsewhere. All three throw while the
    // path is built, before there is a request.
    for (const char *id : {"", ".", ".."})
        EXPECT_THROW(AssetProposalsAPI::proposalPath(u8(id)), APIError) << "an id never addresses another resource";
}

TEST(AssetProposalsAPI, BodiesWriteExactlyTheirKeys)
{
    // Whole objects are compared, so an added key fails as well as a lost one. The version 0
    // further down shows that zero is written as a value and not dropped as if unset.
    EXPECT_EQ(AssetProposalsAPI::ProposeBody{.threadId = u8("t1")}.toJson(), object(R"({"thread_id":"t1"})"));
    EXPECT_EQ((AssetProposalsAPI::VersionBody{.assetId = u8("a3"), .expectedVersion = 2}.toJson()),
        object(R"({"asset_id":"a3","expected_version":2})"));
    EXPECT_EQ(AssetProposalsAPI::ApproveBody{.version = 0}.toJson(), object(R"({"version":0})"));
}

TEST_F(AssetProposalsAPIWire, ReadsAndListsGoWithoutAUserAndTheAccountKey)
{
    // These calls take no user argument, yet the request still carries the client's bearer token.
    backend.on("GET", "/api/v1/asset-proposals/{id}").always(fake::Reply::json(object(assetProposalsApiProposal)));
    const AssetProposal proposal = runTask(AssetProposalsAPI::fetchProposal(u8("caf\u00E9/1"), *client));
    EXPECT_EQ(proposal.id, u8("p/1"));
    // The é that stayed a letter in the built path is UTF-8 encoded on the wire: café/1 arrives as
    // caf%C3%A9%2F1.
    EXPECT_EQ(sent().path(), "/api/v1/asset-proposals/caf%C3%A9%2F1");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");

    backend.on("GET", "/api/v1/wyrles/{id}/asset-proposal-threads")
        .always(fake::Reply::json(QJsonArray{object(R"({"thread_id":"t1","people":["Bo"]})")}));
    const QList<AssetProposalThread> threads = runTask(AssetProposalsAPI::listProposalThreads(u8("w 1"), *client));
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/wyrles/w%201/asset-proposal-threads");

    // The first entry is the proposal that was read without error above, so the status of the
    // second is what makes the list fail. No shortened list is returned.
    backend.on("GET", "/api/v1/wyrles/{id}/asset-proposals")
        .always(fake::Reply::json(
            QJsonArray{object(assetProposalsApiProposal), assetProposalsApiWithStatus("superseded")}));
    const std::optional<APIError> list = apiErrorOf(AssetProposalsAPI::listProposals(u8("w1"), *client));
    ASSERT_TRUE(list) << "one proposal with an unknown status fails the list";
    EXPECT_NE(list->caseAs<apierror::DecodingError>(), nullptr);
}

TEST_F(AssetProposalsAPIWire, ActionsSendTheirBodiesForTheirUser)
{
    backend.on("POST", "/api/v1/assets/{id}/actions/propose-in-thread")
        .always(fake::Reply::json(object(assetProposalsApiProposal)));
    // The arguments are the asset, the thread, the idempotency key and the user. The first goes
    // into the path, the second into the body and the third into a header, so swapping two of
    // these strings compiles but fails the checks below.
    runTask(AssetProposalsAPI::proposeInThread(u8("a/1"), u8("t1"), u8("6B1F-A"), u8("uid-1"), *client));
    EXPECT_EQ(sent().path(), "/api/v1/assets/a%2F1/actions/propose-in-thread");
    EXPECT_EQ(sent().header("Idempotency-Key"), "6B1F-A");
    EXPECT_EQ(sent().json().object(), object(R"({"thread_id":"t1"})"));

    backend.on("POST", "/api/v1/asset-proposals/{id}/approve")
        .always(fake::Reply::json(assetProposalsApiWithStatus("approved")));
    // The version passed here goes out as the body, while the reply still says version 2 and a
    // changed status; the result is read from the reply.
    const AssetProposal approved = runTask(AssetProposalsAPI::approve(u8("p1"), 2, u8("uid-1"), *client));
    EXPECT_EQ(approved.status, AssetProposal::Status::approved);
    EXPECT_EQ(backend.requests().last().json().object(), object(R"({"version":2})"));

    backend.on("POST", "/api/v1/asset-proposals/{id}/versions")
        .always(fake::Reply::json(object(assetProposalsApiProposal)));
    runTask(AssetProposalsAPI::addVersion(u8("p1"), u8("a3"), 2, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().json().object(), object(R"({"asset_id":"a3","expected_version":2})"));

    backend.on("POST", "/api/v1/asset-proposals/{id}/withdraw")
        .always(fake::Reply::json(assetProposalsApiWithStatus("withdrawn")));
    const AssetProposal withdrawn = runTask(AssetProposalsAPI::withdraw(u8("p1"), u8("uid-1"), *client));
    EXPECT_EQ(withdrawn.status, AssetProposal::Status::withdrawn);
    EXPECT_EQ(backend.requests().last().bodySize, 0) << "no body at all, not an empty object";

    backend.on("DELETE", "/api/v1/asset-proposals/{id}").always(fake::Reply::empty(204));
    runTask(AssetProposalsAPI::deleteProposal(u8("p1"), u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    // Runs over the five actions recorded so far, so it has to stay after the last of them.
    for (const fake::Request &request : backend.requests())
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key")) << request.target.constData();

    // The approve route still has its reply, so a request sent for uid-2 would succeed and be
    // counted. The unchanged count and NoAuthToken together show that the user is checked before
    // sending.
    const qsizetype sentBefore = backend.requests().size();
    const std::optional<APIError> otherUser = apiErrorOf(AssetProposalsAPI::approve(u8("p1"), 2, u8("uid-2"), *client));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), sentBefore) << "never sent for another user";
}

TEST_F(AssetProposalsAPIWire, OnlyTheDeleteTakesAnEmptyReply)
{
    // The same empty 200 is given to both calls. Withdraw has to return a proposal and fails to
    // decode it; delete returns nothing and accepts it.
    backend.on("POST", "/api/v1/asset-proposals/{id}/withdraw").always(fake::Reply::empty(200));
    const std::optional<APIError> withdraw = apiErrorOf(AssetProposalsAPI::withdraw(u8("p1"), u8("uid-1"), *client));
    ASSERT_TRUE(withdraw);
    EXPECT_NE(withdraw->caseAs<apierror::DecodingError>(), nullptr);

    backend.on("DELETE", "/api/v1/asset-proposals/{id}").always(fake::Reply::empty(200));
    EXPECT_FALSE(apiErrorOf(AssetProposalsAPI::deleteProposal(u8("p1"), u8("uid-1"), *client)));

    // This reply takes the place of the empty one set for the same route. Accepting an empty body
    // does not hide a failed status: the 404 still comes out as an HTTPError.
    backend.on("DELETE", "/api/v1/asset-proposals/{id}").always(fake::Reply::json(object(R"({"detail":"gone"})"), 404));
    const std::optional<APIError> missing =
        apiErrorOf(AssetProposalsAPI::deleteProposal(u8("p1"), u8("uid-1"), *client));
    ASSERT_TRUE(missing);
    // Asserted and not just expected, because the next line dereferences the pointer.
    ASSERT_NE(missing->caseAs<apierror::HTTPError>(), nullptr);
    EXPECT_EQ(missing->caseAs<apierror::HTTPError>()->statusCode, 404);
}

TEST_F(AssetProposalsAPIWire, ACancelledCallEndsBeforeAnythingIsSent)
{
    CancellationSource cancel;
    // Cancelled before any task is made, so each call starts with a token that is already
    // cancelled.
    cancel.cancel();
    // A named optional shared by the five calls that take a user; the three reads above them take
    // none.
    const std::optional<QString> uid = u8("uid-1");
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::fetchProposal(u8("p1"), *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::listProposals(u8("w1"), *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::listProposalThreads(u8("w1"), *client, cancel.token())));
    EXPECT_TRUE(
        endsCancelled(AssetProposalsAPI::proposeInThread(u8("a1"), u8("t1"), u8("k"), uid, *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::approve(u8("p1"), 2, uid, *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::addVersion(u8("p1"), u8("a2"), 2, uid, *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::withdraw(u8("p1"), uid, *client, cancel.token())));
    EXPECT_TRUE(endsCancelled(AssetProposalsAPI::deleteProposal(u8("p1"), uid, *client, cancel.token())));
    // Checked once after all eight calls: a single request from any of them would fail here.
    EXPECT_TRUE(backend.requests().isEmpty());
}
