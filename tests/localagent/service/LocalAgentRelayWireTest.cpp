// The local agent service against the fake backend's registration and relay
// on loopback. Time for back-off is the fake clock's.
#include "base/async/Cancelled.h"
#include "base/websocket/WebSocketFrame.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "tests/localagent/service/LocalAgentRelayWireFixture.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;
using Status = LocalAgentServiceStatus;
using fake::LocalAgentRelayRoutes;

class LocalAgentRelayWireTest : public LocalAgentRelayWireFixture
{
protected:
    void SetUp() override
    {
        LocalAgentRelayWireFixture::SetUp();
        service = std::make_unique<LocalAgentService>(serviceDependencies(
            [this](LocalAgentToolCall call, CancellationToken token) {
                return wireToolCall(std::move(call), std::move(token));
            },
            {}));
    }

    void TearDown() override
    {
        toolGate.finish();
        service.reset();
        pumpEvents();
        pumpEvents();
    }

    QCoro::Task<void> wireToolCall(LocalAgentToolCall call, CancellationToken token)
    {
        calls.append(call.requestId);
        const SharedCompletion<void> gate = toolGate;
        try {
            co_await gate.wait(token);
        } catch (const Cancelled &) {
            cancelled.append(call.requestId);
            co_return;
        }
        const QJsonObject done{{QStringLiteral("status"), QStringLiteral("success")}};
        co_await service->sendToolResult(call.requestId, done, token);
    }

    QJsonObject nextMessage(const QString &type) { return runTask(routes->nextMessage(type)).value_or(QJsonObject()); }

    const fake::Request *lastRequestTo(const char *path) const
    {
        const auto &requests = backend.requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path() == path)
                return &*it;
        return nullptr;
    }

    QStringList calls;
    QStringList cancelled;
    SharedCompletion<void> toolGate;
};

const QString wireAgentId = QStringLiteral("mac-wire-box-FEEDBEEF");

TEST_F(LocalAgentRelayWireTest, RegistersThenOpensTheRelayWithTheTokenAndTheAgentId)
{
    ASSERT_TRUE(connectRelay());

    const std::optional<QJsonObject> registration = routes->lastRegistration();
    ASSERT_TRUE(registration);
    EXPECT_EQ((*registration)[QStringLiteral("agent_id")], wireAgentId);
    EXPECT_EQ((*registration)[QStringLiteral("device_name")], QStringLiteral("wire-box"));
    EXPECT_EQ((*registration)[QStringLiteral("device_type")], QStringLiteral("macos"));
    EXPECT_EQ((*registration)[QStringLiteral("os_version")], QStringLiteral("Debian 12"));
    EXPECT_EQ((*registration)[QStringLiteral("capabilities")].toArray().size(), 10);
    const fake::Request *posted = lastRequestTo(LocalAgentRelayRoutes::registerPath);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->method, QByteArray("POST"));
    EXPECT_EQ(posted->header("Authorization"), QByteArray("Bearer id-token-1"));
    EXPECT_FALSE(posted->hasHeader("X-Wyrle-Key"));

    const fake::Request *upgrade = lastRequestTo(LocalAgentRelayRoutes::relayPath);
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->header("Authorization"), QByteArray("Bearer id-token-1"));
    EXPECT_EQ(upgrade->header("X-Quorell-Default-Wyrle"), QByteArray("1"));
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(upgrade->query())).queryItemValue(QStringLiteral("agent_id")), wireAgentId);
    EXPECT_EQ(defaults.string(QString::fromLatin1(LocalAgentDefaultsKey::account)), QStringLiteral("uid-1"));
}

TEST_F(LocalAgentRelayWireTest, APingIsAnsweredAndAToolCallRunsToItsResult)
{
    ASSERT_TRUE(connectRelay());
    routes->send(LocalAgentRelayRoutes::ping());
    EXPECT_EQ(nextMessage(QStringLiteral("pong")),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")}, {QStringLiteral("payload"), QJsonObject()}}));

    toolGate.finish();
    routes->send(LocalAgentRelayRoutes::toolCall(QStringLiteral("req-1"), QStringLiteral("shell.execute"),
        QJsonObject{{QStringLiteral("command"), QStringLiteral("ls")}}));
    const QJsonObject result = nextMessage(QStringLiteral("tool_result"));
    EXPECT_EQ(result[QStringLiteral("request_id")], QStringLiteral("req-1"));
    EXPECT_EQ(result[QStringLiteral("payload")], (QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}}));
    EXPECT_EQ(calls, QStringList{QStringLiteral("req-1")});
}

TEST_F(LocalAgentRelayWireTest, ACancelEndsTheCallWithoutAnswerAndATurnStopReachesTheRuns)
{
    ASSERT_TRUE(connectRelay());
    routes->send(LocalAgentRelayRoutes::toolCall(QStringLiteral("req-2"), QStringLiteral("shell.execute"), {}));
    ASSERT_TRUE(pumpUntil([this] { return calls.size() == 1; }));
    routes->send(LocalAgentRelayRoutes::toolCancel(QStringLiteral("req-2")));
    ASSERT_TRUE(pumpUntil([this] { return cancelled.size() == 1; }));

    routes->send(LocalAgentRelayRoutes::turnControl(QStringLiteral("stop"), QStringLiteral("turn-9")));
    ASSERT_TRUE(pumpUntil([this] { return runtimes.calls.contains(QStringLiteral("stopClaudeTurn(turn-9)")); }));
    EXPECT_TRUE(runtimes.calls.contains(QStringLiteral("stopHermesLocalRun(turn-9)")));
    EXPECT_TRUE(runtimes.calls.contains(QStringLiteral("closeOpenClawClient(req-2)")));
}

TEST_F(LocalAgentRelayWireTest, ADroppedSocketReconnectsAfterTheBackOff)
{
    ASSERT_TRUE(connectRelay());
    routes->session()->drop();
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::disconnected; }));
    EXPECT_TRUE(service->lastErrorMessage().has_value());
    const fake::WebSocketSession *first = routes->session();
    // The back-off starts on a later turn of the event loop than the status
    // changes on: its sleep has to be waiting before the clock moves.
    pumpEvents();

    clock.advance(3s - 1ms);
    pumpEvents();
    EXPECT_EQ(routes->session(), first);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::connected; }));
    EXPECT_NE(routes->session(), first);
}

TEST_F(LocalAgentRelayWireTest, AFrameOverSixteenMebibytesEndsTheReceiveLoop)
{
    ASSERT_TRUE(connectRelay());
    routes->session()->sendOversized(16 * 1024 * 1024 + 1);
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::disconnected; }, 20s));
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("The relay sent a message larger than 16 MiB."));
}

// A server never masks: a tool call in a masked frame closes the relay with
// 1002 and runs nothing, and the relay reconnects after the back-off.
TEST_F(LocalAgentRelayWireTest, AToolCallInAMaskedFrameRunsNothingAndClosesTheRelay)
{
    ASSERT_TRUE(connectRelay());
    toolGate.finish();
    const QJsonObject call = LocalAgentRelayRoutes::toolCall(QStringLiteral("req-m"), QStringLiteral("shell.execute"),
        QJsonObject{{QStringLiteral("command"), QStringLiteral("id")}});
    fake::WebSocketSession *first = routes->session();
    first->sendRaw(
        webSocketClientFrame(WebSocketOpcode::text, QJsonDocument(call).toJson(QJsonDocument::Compact), 0x0BADF00D));
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::disconnected; }));
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("The relay broke the WebSocket protocol."));
    ASSERT_TRUE(pumpUntil([first] { return first->clientCloseCode().has_value(); }));
    EXPECT_EQ(first->clientCloseCode(), 1002);
    pumpEvents();
    EXPECT_TRUE(calls.isEmpty());

    clock.advance(3s);
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::connected; }));
    EXPECT_NE(routes->session(), first);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LocalAgentRelayWireTest, ARefusedRegistrationIsFinal)
{
    tokens[QStringLiteral("uid-1")] = QStringLiteral("not-issued");
    service->setUserEnabled(true, AnalyticsEntryPoint::menuBar);
    pumpEvents();
    clock.advance(400ms);
    ASSERT_TRUE(pumpUntil([this] { return service->status() == Status::error; }));
    EXPECT_TRUE(service->isFatalRegistrationError());
    EXPECT_EQ(lastRequestTo(LocalAgentRelayRoutes::relayPath), nullptr);
}

} // namespace
} // namespace quorell::test
