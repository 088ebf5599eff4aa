// A wyrle's view of the user's MCP servers and the body that sets access.

#include "models/workspace/WyrleMCPServer.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;

TEST(WyrleMCPServer, ServersRoundTripAndAccessIsOptional)
{
    // The servers come in the order s2, s1, so any sorting by id or name would break the checks by
    // index. A tool_count of 0 is a valid count and is written back.
    const QByteArray json =
        R"({"servers":[{"id":"s2","name":"B","status":"error","tool_count":0,"on":false},)"
        R"({"id":"s1","name":"A","status":"ok","tool_count":12,"on":true,"access_mode":"read_only"}],)"
        R"("kept_from_before":true})";
    const WyrleMCPServers servers = json::decode<WyrleMCPServers>(json);
    ASSERT_EQ(servers.servers.size(), 2);
    EXPECT_EQ(servers.servers.at(0).accessMode, std::nullopt);
    EXPECT_EQ(servers.servers.at(1).accessMode, WyrleAppAccessMode::readOnly);
    EXPECT_EQ(servers.toJson(), object(json));

    // tool_count may be neither missing nor fractional: 1.5 is refused, not rounded. access_mode
    // may be absent, but an unknown word such as "write" fails the whole list and does not fall
    // back to absent. An empty list is fine only if the key servers is there.
    const QByteArray broken[] = {
        R"({"servers":[{"id":"s","name":"A","status":"ok","on":true}],"kept_from_before":false})",
        R"({"servers":[{"id":"s","name":"A","status":"ok","tool_count":1.5,"on":true}],"kept_from_before":false})",
        R"({"servers":[{"id":"s","name":"A","status":"ok","tool_count":1,"on":true,"access_mode":"write"}],"kept_from_before":false})",
        R"({"servers":[],"kept_from_before":null})",
        R"({"kept_from_before":false})",
    };
    for (const QByteArray &reply : broken)
        EXPECT_FALSE(reads<WyrleMCPServers>(reply)) << reply.constData();

    EXPECT_EQ(WyrleMCPServerAccess{.accessMode = WyrleAppAccessMode::readWrite}.toJson(),
        object(R"({"access_mode":"read_write"})"));
}
