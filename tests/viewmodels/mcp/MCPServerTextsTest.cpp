#include "viewmodels/mcp/MCPServerTexts.h"

#include "models/workspace/MCPServer.h"
#include "models/workspace/Wyrle.h"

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
    server.cachedTools = QList<MCPTool>{};
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("0 tools"));
    server.cachedTools = QList<MCPTool>{{.name = QStringLiteral("a")}};
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("1 tool"));
    server.cachedTools->append({.name = QStringLiteral("b")});
    EXPECT_EQ(mcpServerToolCountText(server), QStringLiteral("2 tools"));
}

TEST(MCPServerTexts, RemovalMessageNamesTheWyrlesInOrderOrAllWhenOneIsUnknown)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<Wyrle> wyrles{{.id = QStringLiteral("w1"), .name = QStringLiteral("Studio")},
        {.id = QStringLiteral("w2"), .name = QStringLiteral("Personal")},
        {.id = QStringLiteral("w3"), .name = QStringLiteral("Atelier")}};
    EXPECT_EQ(mcpServerRemovalMessage({}, wyrles), QStringLiteral("No wyrle uses this server."));
    EXPECT_EQ(mcpServerRemovalMessage({QStringLiteral("w1")}, wyrles), QStringLiteral("Agents in Studio lose its tools."));
    EXPECT_EQ(mcpServerRemovalMessage({QStringLiteral("w1"), QStringLiteral("w2")}, wyrles),
        QStringLiteral("Agents in Personal and Studio lose its tools."));
    EXPECT_EQ(mcpServerRemovalMessage({QStringLiteral("w1"), QStringLiteral("w3"), QStringLiteral("w2")}, wyrles),
        QStringLiteral("Agents in Atelier, Personal, and Studio lose its tools."));
    EXPECT_EQ(mcpServerRemovalMessage({QStringLiteral("w1"), QStringLiteral("gone")}, wyrles),
        QStringLiteral("Agents in every wyrle that uses it lose its tools."));
}

} // namespace
} // namespace quorell
