// Which gateway URLs name a gateway on this computer.

#include "localagent/openclaw/OpenClawLocalGateway.h"

#include <gtest/gtest.h>

#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace quorell::openclawlocalgatewaytest {
namespace {

TEST(OpenClawLocalGateway, OnlyPlainWebSocketsToLoopbackAreLocal)
{
    const struct
    {
        const char *url;
        bool local;
    } cases[] = {
        {"ws://localhost", true},
        {"ws://localhost:18789/gateway?x=1", true},
        {"WS://LocalHost:9000", true},
        {"ws://127.0.0.1:18789", true},
        {"ws://[::1]:18789", true},
        {"ws://user@localhost:1", true},
        {"wss://localhost:18789", false},
        {"http://localhost:18789", false},
        {"ws://127.0.0.2:18789", false},
        {"ws://localhost.example:18789", false},
        {"ws://192.168.1.4:18789", false},
        {"ws:///path", false},
        {"localhost:18789", false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.url);
        EXPECT_EQ(isLocalOpenClawGatewayURL(QUrl(QString::fromLatin1(testCase.url))), testCase.local);
    }
}

} // namespace
} // namespace quorell::openclawlocalgatewaytest
