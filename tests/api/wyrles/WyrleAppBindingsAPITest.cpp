/*
 * Tests the calls that bind apps and MCP servers to a wyrle. Reads must decode strictly and need a
 * body, while writes accept an empty reply, and neither kind sends the account key. Each wire test
 * registers a route, makes the call and inspects the recorded request. Some routes are registered
 * a second time with another reply, so the order of the steps within a test matters.
 */
#include "api/wyrles/WyrleAppBindingsAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleMCPServer.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using WyrleAppBindingsAPIWire = APIClientFixture;

// Parses the sent body so that key order and spacing do not count in comparisons. A body that is
// not a JSON object comes back as an empty object, which would not equal the expected ones.
QJsonObject bindingSentBody(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

TEST(WyrleAppBindingsAPI, RequestBuilders)
{
    // Both ids in a path are encoded separately: "w/1 ?" becomes w%2F1%20%3F and "a&b=c" becomes
    // a%26b%3Dc. Letters, digits and the characters - . _ ~ are unreserved in URLs, so "a-b._~9"
    // passes through unchanged. None of these policies includes the encryption key.
    expectSpecCases({
        {WyrleConnectedAppsAPI::bindAppSpec(u8("w/1 ?"), u8("google_drive")),
            "/wyrles/w%2F1%20%3F/connected-apps/google_drive", HTTPMethod::put,
            EndpointPolicy{.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}},
        {WyrleConnectedAppsAPI::unbindAppSpec(u8("w1"), u8("a&b=c")), "/wyrles/w1/connected-apps/a%26b%3Dc",
            HTTPMethod::delete_, EndpointPolicy{.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}},
        {WyrleConnectedAppsAPI::setMCPServerAccessSpec(u8("w1"), u8("srv/1")), "/wyrles/w1/mcp-servers/srv%2F1",
            HTTPMethod::put, EndpointPolicy{.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}},
        {WyrleConnectedAppsAPI::turnOffMCPServerSpec(u8("a-b._~9"), u8("s 1")), "/wyrles/a-b._~9/mcp-servers/s%201",
            HTTPMethod::delete_, EndpointPolicy{.requiresAuth = true, .decodeMode = APIDecodeMode::allowEmptyBody}},
    });
    EXPECT_EQ(WyrleConnectedAppsAPI::connectedAppsPath(u8("w/1")), u8("/wyrles/w%2F1/connected-apps"));
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(WyrleConnectedAppsAPI::bindAppSpec(u8("w1"), u8("..")), APIError);
    EXPECT_THROW(WyrleConnectedAppsAPI::turnOffMCPServerSpec(u8("w1"), QString()), APIError);
}

TEST_F(WyrleAppBindingsAPIWire, ReadsAreStrictGetsWithoutTheAccountKey)
{
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps")
        .always(fake::Reply::json(object(R"({"bindings":[],"accounts":[{"id":"a","provider":"figma",)"
                                         R"("display_name":"F","status":"connected"}],"kept_from_before":false})")));
    const WyrleConnectedApps apps = runTask(WyrleConnectedAppsAPI::fetchConnectedApps(u8("w/1"), *client));
    ASSERT_EQ(apps.accounts.size(), 1);
    // The account JSON has only an id, provider, display name and status, so this flag is true
    // without the server having sent it.
    EXPECT_TRUE(apps.accounts.constFirst().connectedWithToken);
    EXPECT_EQ(sent().method, "GET");
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/connected-apps");
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());
    EXPECT_TRUE(sent().header("X-Request-Id").isEmpty()) << "a GET carries no write headers";
    // The key is not merely left out of the headers: it is never looked up, so this read cannot
    // fail or wait because of it.
    EXPECT_TRUE(keyAsked.isEmpty());

    // The server entry has no tool count. A strict read reports that as a DecodingError and does
    // not fill in a default.
    backend.on("GET", "/api/v1/wyrles/{id}/mcp-servers")
        .always(fake::Reply::json(
            object(R"({"servers":[{"id":"s","name":"S","status":"ok","on":true}],"kept_from_before":false})")));
    const std::optional<APIError> missingToolCount =
        apiErrorOf(WyrleConnectedAppsAPI::fetchMCPServers(u8("w1"), *client));
    ASSERT_TRUE(missingToolCount);
    EXPECT_NE(missingToolCount->caseAs<apierror::DecodingError>(), nullptr);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/mcp-servers");

    // The same route now answers 204. A write would take that as success, but a read has to return
    // a value and so fails to decode.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps").always(fake::Reply::empty(204));
    const std::optional<APIError> emptyRead = apiErrorOf(WyrleConnectedAppsAPI::fetchConnectedApps(u8("w1"), *client));
    ASSERT_TRUE(emptyRead);
    EXPECT_NE(emptyRead->caseAs<apierror::DecodingError>(), nullptr) << "a read needs its body";
}

TEST_F(WyrleAppBindingsAPIWire, WritesSendTheirBodiesAndTakeAnEmptyReply)
{
    backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").always(fake::Reply::empty(204));
    // The choice names both the account to bind, a2, and the one expected to be bound at present,
    // a1, so the body check below covers both ids as well as the nested channel list.
    const WyrleAppChoice choice{.connectedAccountId = u8("a2"),
        .expectedConnectedAccountId = u8("a1"),
        .accessMode = WyrleAppAccessMode::readWrite,
        .resourceConfig = {
            .channels = QList<WyrleAppResources::SlackChannel>{{.id = u8("c1"), .name = u8("general")}}}};
    runTask(client->request<EmptyResponse>(WyrleConnectedAppsAPI::bindAppSpec(u8("w1"), u8("slack")), choice));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/connected-apps/slack");
    EXPECT_EQ(bindingSentBody(sent()), choice.toJson());
    // Writes carry an installation id and a request id, unlike the GET in the test above, but no
    // idempotency key.
    EXPECT_FALSE(sent().header("X-Installation-Id").isEmpty());
    EXPECT_FALSE(sent().header("X-Request-Id").isEmpty());
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty()) << "a binding write does without the account key";
    EXPECT_TRUE(sent().header("Idempotency-Key").isEmpty());

    // An empty 200 has to work as well as an empty 204; it is the missing body that is tolerated,
    // not one particular status.
    backend.on("PUT", "/api/v1/wyrles/{id}/mcp-servers/{server}").always(fake::Reply::empty(200));
    runTask(WyrleConnectedAppsAPI::turnOnMCPServer(u8("w1"), u8("srv/1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w1/mcp-servers/srv%2F1");
    EXPECT_EQ(bindingSentBody(backend.requests().last()), object(R"({"access_mode":"read_only"})"))
        << "turning a server on never grants writes";

    backend.on("DELETE", "/api/v1/wyrles/{id}/mcp-servers/{server}").always(fake::Reply::empty(204));
    // Turning a server off is a DELETE with everything in the path, so no body is sent.
    runTask(client->request<EmptyResponse>(WyrleConnectedAppsAPI::turnOffMCPServerSpec(u8("w1"), u8("srv/1"))));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_TRUE(backend.requests().last().body.isEmpty());

    // Replaces the empty 200 for this route. Allowing an empty body does not soften error
    // statuses: the 404 still reaches the caller with its code.
    backend.on("PUT", "/api/v1/wyrles/{id}/mcp-servers/{server}")
        .always(fake::Reply::json(object(R"({"error":"gone"})"), 404));
    const std::optional<APIError> refused =
        apiErrorOf(WyrleConnectedAppsAPI::turnOnMCPServer(u8("w1"), u8("s"), *client));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->httpStatus(), 404);
}
