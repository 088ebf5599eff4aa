// Gateway addresses of OpenClaw operation requests: "wss" anywhere, "ws"
// only to this computer, and nothing that carries a user, query or
// fragment.

#include "localagent/openclaw/OpenClawGatewayURL.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace quorell::openclawgatewayurltest {
namespace {

TEST(OpenClawGatewayURL, TakesSecureGatewaysAnywhereAndPlainOnesOnlyOnThisComputer)
{
    for (const char *accepted : {"wss://gateway.example.com", "WSS://Gateway.Example.com:443/ws", "wss://10.0.0.5:18789",
             "ws://127.0.0.1:18789", "ws://localhost", "WS://LOCALHOST:1", "ws://[::1]:18789/socket"})
        EXPECT_TRUE(validatedGatewayURL(QString::fromLatin1(accepted))) << accepted;

    for (const char *refused : {"", "gateway", "ws://192.168.1.10:18789", "ws://10.0.0.5", "ws://gateway.local",
             "ws://localhost.example.com", "http://127.0.0.1:18789", "https://gateway.example.com",
             "wss://user:secret@gateway.example.com", "wss://user@gateway.example.com", "ws://127.0.0.1:18789?token=x",
             "wss://gateway.example.com/#frag", "wss:///path", "wss://gate way.example.com"})
        EXPECT_FALSE(validatedGatewayURL(QString::fromLatin1(refused))) << refused;
}

TEST(OpenClawGatewayURL, OnlyPlainGatewaysOnThisComputerAreLoopback)
{
    EXPECT_TRUE(isLoopbackWebSocketURL(QUrl(QStringLiteral("ws://127.0.0.1:18789"))));
    EXPECT_TRUE(isLoopbackWebSocketURL(QUrl(QStringLiteral("WS://LocalHost"))));
    EXPECT_TRUE(isLoopbackWebSocketURL(QUrl(QStringLiteral("ws://[::1]:1"))));
    EXPECT_FALSE(isLoopbackWebSocketURL(QUrl(QStringLiteral("wss://127.0.0.1:18789"))));
    EXPECT_FALSE(isLoopbackWebSocketURL(QUrl(QStringLiteral("ws://127.0.0.2"))));
    EXPECT_FALSE(isLoopbackWebSocketURL(QUrl(QStringLiteral("ws://gateway.example.com"))));
}

} // namespace
} // namespace quorell::openclawgatewayurltest
