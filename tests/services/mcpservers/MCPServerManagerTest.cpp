/*
 * Runs an MCPServerManager against a fake HTTP backend and checks both directions: the requests
 * that arrive there, and the values or errors that come back to the caller. Each test registers a
 * route's reply first, drives the manager's task to its end with runTask or apiErrorOf, and then
 * looks at the result or the last recorded request. The fixture builds a new manager on its client
 * for each test, so no manager state passes from one test to the next.
 */
#include "services/mcpservers/MCPServerManager.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

class MCPServerManagerTest : public APIClientFixture
{
protected:
    // Every MCP call carries the ID token and never the account key.
    void expectSignedWithoutKey(const fake::Request &request) const
    {
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key"));
        // A missing header alone would not show that the key was left alone, so the fixture's
        // record of key requests has to be empty too.
        EXPECT_TRUE(keyAsked.isEmpty()) << "the account key is never read";
    }

    void SetUp() override
    {
        // The base fixture is set up first because the manager is built from its client.
        APIClientFixture::SetUp();
        manager = std::make_unique<MCPServerManager>(*client);
    }

    std::unique_ptr<MCPServerManager> manager;
};

// Gives 0 when there is no error and also when the error is not an HTTP one, so a comparison with
// 404 or 409 fails in both cases.
int mcpManagerStatusOf(const std::optional<APIError> &error)
{
    const auto *http = error ? error->caseAs<apierror::HTTPError>() : nullptr;
    return http ? http->statusCode : 0;
}

} // namespace

TEST_F(MCPServerManagerTest, ListsTestsAndRemovesOverTheWire)
{
    backend.on("GET", "/api/v1/mcp-servers")
        .always(fake::Reply::json(QJsonDocument::fromJson(
            R"([{"id":"s/1","name":"Docs","server_url":"u","transport":"sse","auth_type":"none","status":"connected",)"
            R"("used_in":["w1"]}])")
                                      .array()));
    const QList<MCPServer> servers = runTask(manager->list({}));
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers.at(0).id, u8("s/1"));
    expectSignedWithoutKey(backend.requests().last());

    backend.on("POST", "/api/v1/mcp-servers/{id}/test")
        .always(fake::Reply::json(QJsonObject{{u8("status"), u8("ok")}, {u8("tool_count"), 3}}));
    const MCPTestResult result = runTask(manager->test(u8("s/1 ü"), {}));
    EXPECT_EQ(result.status, u8("ok"));
    const fake::Request &test = backend.requests().last();
    EXPECT_EQ(test.method, "POST");
    // The id must stay a single path segment, so its slash, space and ü are percent-encoded, the ü
    // as its two UTF-8 bytes.
    EXPECT_EQ(test.target, "/api/v1/mcp-servers/s%2F1%20%C3%BC/test");
    EXPECT_EQ(test.bodySize, 0) << "the test sends no body";
    expectSignedWithoutKey(test);

    backend.on("DELETE", "/api/v1/mcp-servers/{id}").always(fake::Reply::empty(204));
    runTask(manager->remove(u8("s/1"), {}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp-servers/s%2F1");
    expectSignedWithoutKey(backend.requests().last());
}

TEST_F(MCPServerManagerTest, RefusalsReachTheCallerWithTheirStatus)
{
    const QJsonObject detail{{u8("detail"), u8("nope")}};
    backend.on("POST", "/api/v1/mcp-servers/{id}/test").always(fake::Reply::json(detail, 404));
    backend.on("DELETE", "/api/v1/mcp-servers/{id}").always(fake::Reply::json(detail, 409));
    backend.on("GET", "/api/v1/mcp-servers").always(fake::Reply::json(detail, 409));

    EXPECT_EQ(mcpManagerStatusOf(apiErrorOf(manager->test(u8("gone"), {}))), 404);
    EXPECT_EQ(mcpManagerStatusOf(apiErrorOf(manager->remove(u8("busy"), {}))), 409);
    EXPECT_EQ(mcpManagerStatusOf(apiErrorOf(manager->list({}))), 409);
}

TEST_F(MCPServerManagerTest, ATestReplyWithoutItsStatusIsADecodingError)
{
    // The reply is valid JSON with a usable tool_count, so the absent status is what makes
    // decoding fail; it is not filled in with a default.
    backend.on("POST", "/api/v1/mcp-servers/{id}/test").always(fake::Reply::json(QJsonObject{{u8("tool_count"), 1}}));
    const std::optional<APIError> error = apiErrorOf(manager->test(u8("s1"), {}));
    ASSERT_TRUE(error);
    EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr);
}
