#include "api/mcpservers/MCPServerEndpoints.h"

#include "api/client/APIError.h"
#include "models/workspace/MCPServer.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using MCPServerEndpointsWire = APIClientFixture;

} // namespace

TEST(MCPServerEndpoints, RequestBuilders)
{
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    expectSpecCases({
        {listMCPServersSpec(), "/mcp-servers", HTTPMethod::get, policy(APIDecodeMode::strictArray)},
        {deleteMCPServerSpec(u8("a b/c")), "/mcp-servers/a%20b%2Fc", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
        {testMCPServerSpec(u8("a b/c")), "/mcp-servers/a%20b%2Fc/test", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
    });
    EXPECT_EQ(mcpServerPath(u8("s-1._~")), u8("/mcp-servers/s-1._~"));
    // An empty id would address the whole collection: it never goes in raw.
    EXPECT_THROW(mcpServerPath(QString()), APIError);
    EXPECT_THROW(deleteMCPServerSpec(u8("..")), APIError);
    EXPECT_THROW(testMCPServerSpec(QString()), APIError);
}

TEST_F(MCPServerEndpointsWire, ListsInTheServersOrderAndDeletesWithAnEmptyReply)
{
    backend.on("GET", "/api/v1/mcp-servers")
        .once(fake::Reply::json(QJsonArray()))
        .always(fake::Reply::json(QJsonDocument::fromJson(
            R"([{"id":"b","name":"B","server_url":"u","transport":"sse","auth_type":"none","status":"connected"},)"
            R"({"id":"a","name":"A","server_url":"u","transport":"sse","auth_type":"none","status":"error"}])")
                                      .array()));
    EXPECT_TRUE(runTask(listMCPServers(*client)).isEmpty());
    const QList<MCPServer> servers = runTask(listMCPServers(*client));
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers.at(0).id, u8("b"));
    EXPECT_EQ(servers.at(1).id, u8("a"));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    EXPECT_TRUE(keyAsked.isEmpty()) << "the account key is never read";

    backend.on("DELETE", "/api/v1/mcp-servers/{id}").always(fake::Reply::empty(204));
    runTask(deleteMCPServer(u8("a b/c"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp-servers/a%20b%2Fc");
    EXPECT_FALSE(backend.requests().last().header("X-Request-Id").isEmpty());
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
}

TEST_F(MCPServerEndpointsWire, OneBadServerFailsTheList)
{
    backend.on("GET", "/api/v1/mcp-servers")
        .always(fake::Reply::json(QJsonDocument::fromJson(
            R"([{"id":"b","name":"B","server_url":"u","transport":"sse","auth_type":"none","status":"connected"},{"id":"a"}])")
                                      .array()));
    const std::optional<APIError> error = apiErrorOf(listMCPServers(*client));
    ASSERT_TRUE(error);
    EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr);
}
