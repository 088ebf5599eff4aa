/*
 * Checks the pure functions that turn a server's status and cached tools into the text and tone of
 * its row. Known statuses have fixed wording, other ones are capitalized word by word, and the
 * tool count picks singular or plural.
 */
#include "viewmodels/mcp/MCPServerTexts.h"

#include "models/workspace/MCPServer.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(MCPServerTexts, StatusReadsAsItsLabelAndTone)
{
    struct Case
    {
        const char *status;
        const char *label;
        MCPServerStatusTone tone;
    };
    // The match is case-sensitive: "connected" gets the tertiary tone, while "Connected" is
    // treated as unknown and gets the secondary one although its label looks the same. In unknown
    // words the first letter is raised and the rest lowered, so "RATE LIMITED" gives "Rate
    // Limited". A hyphen starts no new word, as "Re-auth" shows.
    const Case cases[] = {
        {"connected", "Connected", MCPServerStatusTone::tertiary},
        {"error", "Can't connect", MCPServerStatusTone::error},
        {"pending", "Checking", MCPServerStatusTone::tertiary},
        {"Connected", "Connected", MCPServerStatusTone::secondary},
        {"needs re-auth", "Needs Re-auth", MCPServerStatusTone::secondary},
        {"RATE LIMITED", "Rate Limited", MCPServerStatusTone::secondary},
        {"", "", MCPServerStatusTone::secondary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const MCPServer server{.status = QString::fromUtf8(c.status)};
        EXPECT_EQ(mcpServerStatusLabel(server), QString::fromUtf8(c.label));
        EXPECT_EQ(mcpServerStatusTone(server), c.tone);
    }
}

TEST(MCPServerTexts, ToolCountCountsANeverCheckedServerAsNone)
{
    MCPServer server;
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("0 tools"));
    // An empty list means checked with nothing found, unlike the unset value above, yet both read
    // the same.
    server.cachedTools = QList<MCPTool>{};
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("0 tools"));
    server.cachedTools = QList<MCPTool>{{.name = QStringLiteral("a")}};
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("1 tool"));
    server.cachedTools->append({.name = QStringLiteral("b")});
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("2 tools"));
}

} // namespace
} // namespace quorell
