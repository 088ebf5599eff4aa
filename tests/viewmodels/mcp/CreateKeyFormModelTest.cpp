// The mint request the create-key form makes from its choices: nothing sent
// as false, a name trimmed or left out, the expiry's fields, an agent only
// while messages are on, and tool scopes in their declared order.

#include "viewmodels/mcp/CreateKeyFormModel.h"

#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Parsing makes key order and line breaks irrelevant, so a long body may span two lines. Text that
// doesn't parse would become an empty object and fail the comparison.
QJsonObject createKeyBody(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(CreateKeyChoices, TheMintRequestHoldsOnlyWhatWasChosen)
{
    using A = WorkspaceMCPToolAccess;
    // The default lifetime is sent as 24 hours and ninety days as 90 × 24 = 2160, while "never"
    // replaces ttl_hours with never_expires. An agent chosen without messages gives the same body
    // as the defaults. The tools are listed as mcpServers, slackRead, githubRead and must come out
    // as github, slack, mcp, so the order of choosing has no effect.
    const struct
    {
        const char *name;
        CreateKeyChoices choices;
        const char *body;
    } cases[] = {
        {"defaults", {.wyrleId = u8("w1")}, R"({"wyrle_id":"w1","ttl_hours":24})"},
        {"never", {.wyrleId = u8("w1"), .lifetime = WorkspaceMCPTokenLifetime::never},
            R"({"wyrle_id":"w1","never_expires":true})"},
        {"ninety days", {.wyrleId = u8("w1"), .lifetime = WorkspaceMCPTokenLifetime::ninetyDays},
            R"({"wyrle_id":"w1","ttl_hours":2160})"},
        {"blank name", {.wyrleId = u8("w1"), .label = u8(" \n\t ")}, R"({"wyrle_id":"w1","ttl_hours":24})"},
        {"padded name", {.wyrleId = u8("w1"), .label = u8("  Road\n")},
            R"({"wyrle_id":"w1","label":"Road","ttl_hours":24})"},
        {"messages, no agent", {.wyrleId = u8("w1"), .enablePersonMessages = true},
            R"({"wyrle_id":"w1","ttl_hours":24,"enable_person_messages":true})"},
        {"agent without messages", {.wyrleId = u8("w1"), .agentId = u8("r1")}, R"({"wyrle_id":"w1","ttl_hours":24})"},
        {"messages with agent", {.wyrleId = u8("w1"), .enablePersonMessages = true, .agentId = u8("r1")},
            R"({"wyrle_id":"w1","ttl_hours":24,"enable_person_messages":true,"agent_id":"r1"})"},
        {"grants",
            {.wyrleId = u8("w1"), .enableMemoryProposals = true, .enableTaskWrites = true, .enableAssetWrites = true},
            R"({"wyrle_id":"w1","ttl_hours":24,"enable_memory_proposals":true,"enable_task_writes":true,
                "enable_asset_writes":true})"},
        {"tools in declared order", {.wyrleId = u8("w1"), .toolAccess = {A::mcpServers, A::slackRead, A::githubRead}},
            R"({"wyrle_id":"w1","ttl_hours":24,"tool_scopes":["tools:github:read","tools:slack:read","tools:mcp"]})"},
    };
    // Whole objects are compared, so an extra key fails a row just as a missing one does. The
    // row's name is printed on failure, because the loop keeps going after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(c.choices.mintRequest().toJson(), createKeyBody(c.body)) << c.name;
}
