/*
 * Checks the requests for a wyrle's members and invites, first as plain spec values and then
 * through a client that talks to a fake backend. The spec test compares path, method and policy
 * without sending anything. The fixture tests set a reply on a route, run the client's task and
 * read back what the backend recorded. A route's reply is set before the request that uses it, and
 * recorded requests pile up within a test, so later steps look at the last one.
 */
#include "api/wyrles/WyrleCollaborationAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "models/workspace/Members.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// Only the two ids vary between replies; the remaining members are fixed so that the strict decode
// has a full invite to read.
QJsonObject collaborationInviteJson(const QString &id, const QString &wyrleId)
{
    return QJsonObject{{u8("id"), id}, {u8("wyrle_id"), wyrleId}, {u8("invitee_email"), u8("a@b.c")},
        {u8("role"), u8("member")}, {u8("invited_by"), u8("uid-1")}, {u8("expires_at"), u8("2026-02-01T00:00:00Z")},
        {u8("created_at"), u8("2026-01-01T00:00:00Z")}};
}

using WyrleCollaborationAPIWire = APIClientFixture;

} // namespace

TEST(WyrleCollaborationAPI, RequestBuilders)
{
    // These specs all ask for auth and the key, and differ only in decode mode: an array for the
    // two lists, a strict object for create and accept, and an empty body allowed for the revoke.
    const auto policy = [](APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
    };
    // A raw slash in an id would add a path segment and a raw question mark would start the query,
    // so "w/1 ?" must come out as w%2F1%20%3F. Characters that URLs leave unreserved, as in
    // a-b._~9, stay as they are.
    expectSpecCases({
        {WyrleCollaborationAPI::membersSpec(u8("w/1 ?")), "/wyrles/w%2F1%20%3F/members", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {WyrleCollaborationAPI::invitesSpec(u8("w/1")), "/wyrles/w%2F1/invites", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {WyrleCollaborationAPI::createInviteSpec(u8("a-b._~9")), "/wyrles/a-b._~9/invites", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {WyrleCollaborationAPI::revokeInviteSpec(u8("w/1"), u8("i#2")), "/wyrles/w%2F1/invites/i%232",
            HTTPMethod::delete_, policy(APIDecodeMode::allowEmptyBody)},
        {WyrleCollaborationAPI::acceptInviteSpec(), "/wyrles/invites/accept", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
    });
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(WyrleCollaborationAPI::revokeInviteSpec(u8("w1"), u8("..")), APIError);
    // An empty id is refused too, since it would leave nothing between the two slashes.
    EXPECT_THROW(WyrleCollaborationAPI::membersSpec(QString()), APIError);

    // The role is written exactly as given, so Admin keeps its capital.
    EXPECT_EQ((WyrleCollaborationAPI::CreateInviteRequest{.inviteeEmail = u8("a@b.c"), .role = u8("Admin")}.toJson()),
        object(R"({"invitee_email":"a@b.c","role":"Admin"})"));
    EXPECT_EQ(WyrleCollaborationAPI::AcceptInviteRequest{.token = u8("t")}.toJson(), object(R"({"token":"t"})"));
}

TEST_F(WyrleCollaborationAPIWire, ReadsAreBoundToTheirUserAndWritesCarryTheirBodies)
{
    backend.on("GET", "/api/v1/wyrles/{id}/members")
        .always(fake::Reply::json(
            QJsonDocument::fromJson(R"([{"user_id":"u2","role":"member","joined_at":"j"}])").array()));
    // Binding the read to uid-2 fails inside the client, while the same kind of read bound to
    // uid-1 goes through below.
    EXPECT_TRUE(
        apiErrorOf(client->requestArray<WyrleMember>(WyrleCollaborationAPI::membersSpec(u8("w1")), u8("uid-2"))));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<WyrleMember> members =
        runTask(client->requestArray<WyrleMember>(WyrleCollaborationAPI::membersSpec(u8("w/1")), u8("uid-1")));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.constFirst().userId, u8("u2"));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/members");
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/wyrles/{id}/invites")
        .always(fake::Reply::json(collaborationInviteJson(u8("i1"), u8("w1"))));
    const WyrleInvite created = runTask(client->request<WyrleInvite>(WyrleCollaborationAPI::createInviteSpec(u8("w1")),
        WyrleCollaborationAPI::CreateInviteRequest{.inviteeEmail = u8("a@b.c"), .role = u8("member")}));
    EXPECT_EQ(created.id, u8("i1"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"invitee_email":"a@b.c","role":"member"})"));
    EXPECT_TRUE(backend.requests().last().header("Idempotency-Key").isEmpty());

    backend.on("DELETE", "/api/v1/wyrles/{id}/invites/{invite}").always(fake::Reply::empty(204));
    // A 204 has no JSON to decode; the spec's allowEmptyBody mode lets the request finish instead
    // of failing as a strict decode would.
    runTask(client->request<EmptyResponse>(WyrleCollaborationAPI::revokeInviteSpec(u8("w1"), u8("i/1"))));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/invites/i%2F1");
    EXPECT_TRUE(backend.requests().last().body.isEmpty());

    backend.on("POST", "/api/v1/wyrles/invites/accept")
        .always(fake::Reply::json(collaborationInviteJson(u8("i1"), u8("w9"))));
    // Accepting takes no wyrle id. The token in the body stands for the invite, and the caller
    // learns from the reply, here w9, which wyrle it belongs to.
    const WyrleInvite accepted = runTask(WyrleCollaborationAPI::acceptInvite(u8("secret-token"), *client));
    EXPECT_EQ(accepted.wyrleId, u8("w9"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/invites/accept");
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), object(R"({"token":"secret-token"})"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1");
}

TEST_F(WyrleCollaborationAPIWire, WithoutTheKeyListsGoOutBareAndWritesAreRefused)
{
    // Makes the key lookup fail. These specs include the key without requiring it, so a GET goes
    // on without the header while a POST stops with EncryptionKeyUnavailable.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    backend.on("GET", "/api/v1/wyrles/{id}/invites").always(fake::Reply::json(QJsonArray()));
    EXPECT_TRUE(runTask(client->requestArray<WyrleInvite>(WyrleCollaborationAPI::invitesSpec(u8("w1")), u8("uid-1")))
                    .isEmpty());
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    backend.on("POST", "/api/v1/wyrles/invites/accept")
        .always(fake::Reply::json(collaborationInviteJson(u8("i1"), u8("w9"))));
    const auto refused = apiErrorOf(WyrleCollaborationAPI::acceptInvite(u8("secret-token"), *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // The one recorded request is the invite list read above.
    EXPECT_EQ(backend.requests().size(), 1) << "the accept never went out";
}
