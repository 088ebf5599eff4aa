/*
 * Decodes MCP server, tool and connection-test JSON into typed records and checks which keys are
 * required, which may be absent and which values pass through unread. Where decoding should
 * succeed, the record is often encoded again and compared with the source object, so a lost or
 * added key shows up. Where it should fail, only the yes or no of the read is checked.
 */
#include "models/workspace/MCPServer.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

namespace {

// Holds just the six required keys. As no optional key is there, the round trip below also shows
// that absent optionals are not written back as null.
const QByteArray bareMCPServer =
    R"({"id":"s1","name":"Docs","server_url":"https://mcp.example/x","transport":"websocket","auth_type":"none","status":"pending"})";

} // namespace

TEST(MCPServer, DecodesTheRequiredKeysAndKeepsOpenWordsAndTimesAsText)
{
    const MCPServer bare = json::decode<MCPServer>(bareMCPServer);
    EXPECT_EQ(bare.transport, QStringLiteral("websocket")) << "any transport word decodes";
    EXPECT_FALSE(bare.cachedTools);
    EXPECT_FALSE(bare.metadata);
    EXPECT_FALSE(bare.usedIn);
    EXPECT_EQ(bare.toJson(), object(bareMCPServer));

    // The two time fields hold words that are no dates, so decoding would fail or the round trip
    // would differ if they were parsed.
    const QByteArray full =
        R"({"id":"s1","name":"Docs","server_url":"u","transport":"sse","auth_type":"bearer","status":"connected",)"
        R"("cached_tools":[{"name":"search","description":"Finds","inputSchema":{"type":"object"}}],)"
        R"("tools_cached_at":"yesterday","metadata":{"k":"v"},"created_at":"not a date","used_in":["w1","w2"]})";
    const MCPServer server = json::decode<MCPServer>(full);
    ASSERT_TRUE(server.cachedTools);
    ASSERT_EQ(server.cachedTools->size(), 1);
    EXPECT_TRUE(server.cachedTools->constFirst().inputSchema);
    EXPECT_EQ(server.createdAt, QStringLiteral("not a date"));
    EXPECT_EQ(server.toJson(), object(full));

    const MCPServer noTools = json::decode<MCPServer>(
        R"({"id":"s","name":"n","server_url":"u","transport":"t","auth_type":"a","status":"s","cached_tools":[]})");
    ASSERT_TRUE(noTools.cachedTools) << "an empty list is not an absent one";
    EXPECT_TRUE(noTools.cachedTools->isEmpty());
}

TEST(MCPServer, FailsOnAMissingRequiredKeyOrABadTool)
{
    // Status is the only key missing here, and null in the next check: neither form satisfies a
    // required key.
    EXPECT_FALSE(reads<MCPServer>(R"({"id":"s","name":"n","server_url":"u","transport":"t","auth_type":"a"})"));
    EXPECT_FALSE(
        reads<MCPServer>(R"({"id":"s","name":"n","server_url":"u","transport":"t","auth_type":"a","status":null})"));
    EXPECT_FALSE(reads<MCPServer>(
        R"({"id":"s","name":"n","server_url":"u","transport":"t","auth_type":"a","status":"s","cached_tools":[{"name":"x"}]})"))
        << "a tool without a description fails the server";

    // An unknown key is ignored, so the tool decodes and merely has no schema. Keys such as
    // cached_tools on the server are in snake case, which makes this spelling easy to get wrong.
    const MCPTool snake = json::decode<MCPTool>(R"({"name":"x","description":"d","input_schema":{"type":"object"}})");
    EXPECT_FALSE(snake.inputSchema) << "only \"inputSchema\" is read";
}

TEST(MCPServer, TestResultNeedsOnlyItsStatus)
{
    const MCPTestResult ok = json::decode<MCPTestResult>(R"({"status":"ok"})");
    EXPECT_EQ(ok.status, QStringLiteral("ok"));
    EXPECT_FALSE(ok.toolCount);
    EXPECT_FALSE(ok.tools);
    EXPECT_FALSE(ok.error);
    const QByteArray failed = R"({"status":"error","tool_count":2,"tools":["a","b"],"error":"refused"})";
    EXPECT_EQ(json::decode<MCPTestResult>(failed).toJson(), object(failed));
    // A valid tool_count does not make up for the missing status.
    EXPECT_FALSE(reads<MCPTestResult>(R"({"tool_count":1})"));
}
