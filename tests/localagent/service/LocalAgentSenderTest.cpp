#include "localagent/service/LocalAgentSender.h"

#include "platform/net/TransportError.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "tests/localagent/service/ScriptedRelaySocket.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;

// A sender whose socket counts as connected only while `connected` is set.
class LocalAgentSenderTest : public ::testing::Test
{
protected:
    LocalAgentSender sender{{
        .clock = clock,
        .journeys = journeys,
        .connectedSocket = [this]() -> LocalAgentRelaySocket * { return connected ? &socket : nullptr; },
        .reportFailure = [this](const QString &text) { failures.append(text); },
        .isEnveloped = [this](const QString &requestId) { return enveloped.contains(requestId); },
        .sealOutbound =
            [this](QString requestId, QJsonObject payload, LocalAgentPayloadStage stage) {
                return seal(std::move(requestId), std::move(payload), stage);
            },
    }};

    QCoro::Task<QJsonObject> seal(QString requestId, QJsonObject, LocalAgentPayloadStage stage)
    {
        const QString stageName =
            stage == LocalAgentPayloadStage::final ? QStringLiteral("final") : QStringLiteral("response");
        co_return QJsonObject{{QStringLiteral("openclaw_envelope"),
            QJsonObject{{QStringLiteral("request_id"), requestId}, {QStringLiteral("stage"), stageName}}}};
    }

    // Runs the send while time passes in half-second steps, up to limit.
    template <typename T>
    T sendOver(QCoro::Task<T> task, std::chrono::milliseconds limit = 11s)
    {
        std::optional<T> result;
        auto driver = [](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<void> {
            out.emplace(co_await std::move(inner));
        };
        auto running = driver(std::move(task), result);
        for (std::chrono::milliseconds passed{0}; !result && passed <= limit; passed += 500ms) {
            pumpEvents();
            if (passed == connectAfter)
                connected = true;
            clock.advance(500ms);
            pumpEvents();
        }
        EXPECT_TRUE(result.has_value());
        return result.value_or(T{});
    }

    static QJsonObject message(const char *type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }

    FakeClock clock;
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    ScriptedRelaySocket socket{16 * 1024 * 1024};
    bool connected = true;
    std::chrono::milliseconds connectAfter{-1};
    QStringList failures;
    QStringList enveloped;
};

TEST_F(LocalAgentSenderTest, AConnectedSocketTakesTheMessageAtOnce)
{
    EXPECT_TRUE(runTask(sender.sendRelayMessage(message("pong"), QStringLiteral("pong"))));
    EXPECT_EQ(socket.sentMessages(), QList<QJsonObject>{message("pong")});
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LocalAgentSenderTest, AMessageWaitsForTheConnectionAndLeavesOnTheNextTry)
{
    connected = false;
    connectAfter = 3s;
    EXPECT_TRUE(sendOver(sender.sendRelayMessage(message("pong"), QStringLiteral("pong"))));
    EXPECT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LocalAgentSenderTest, WithoutASocketTheSenderGivesUpAfterTenSeconds)
{
    connected = false;
    const QJsonObject chunk{{QStringLiteral("delta"), QStringLiteral("x")}};
    EXPECT_FALSE(sendOver(sender.sendToolResultChunk(QStringLiteral("r1"), chunk)));
    EXPECT_EQ(failures, QStringList{QStringLiteral("Failed to send chunk: WebSocket not connected")});
    EXPECT_TRUE(socket.sent.isEmpty());
}

TEST_F(LocalAgentSenderTest, ASocketThatRefusesEveryTryReportsItsLastError)
{
    socket.sendFailure = std::make_exception_ptr(net::TransportError(net::TransportErrorCode::networkConnectionLost));
    auto result = [this]() -> QCoro::Task<bool> {
        QJsonObject payload{{QStringLiteral("status"), QStringLiteral("success")}};
        co_await sender.sendToolResult(QStringLiteral("r1"), std::move(payload));
        co_return true;
    };
    sendOver(result());
    EXPECT_EQ(failures, QStringList{QStringLiteral("Failed to send result: The network connection was lost.")});
}

TEST_F(LocalAgentSenderTest, AValueWithoutAJSONFormIsNeitherSentNorReported)
{
    const QJsonObject payload{{QStringLiteral("value"), std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_FALSE(runTask(sender.sendRelayMessage(payload, QStringLiteral("result"))));
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LocalAgentSenderTest, ACancelledCallSendsNothingAndReportsNothing)
{
    CancellationSource cancelled;
    cancelled.cancel();
    runTask(sender.sendToolResult(QStringLiteral("r1"), {{QStringLiteral("status"), QStringLiteral("error")}},
        cancelled.token()));
    EXPECT_FALSE(runTask(sender.sendToolResultChunk(QStringLiteral("r1"), {}, cancelled.token())));
    EXPECT_TRUE(socket.sent.isEmpty());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(LocalAgentSenderTest, ResultsAndChunksOfAnEnvelopedRequestAreSealedOthersGoAsTheyAre)
{
    enveloped = {QStringLiteral("sealed-1")};
    const QJsonObject payload{{QStringLiteral("status"), QStringLiteral("success")}};
    runTask(sender.sendToolResult(QStringLiteral("plain-1"), payload));
    runTask(sender.sendToolResultChunk(QStringLiteral("sealed-1"), payload));
    runTask(sender.sendToolResult(QStringLiteral("sealed-1"), payload));

    const QList<QJsonObject> sent = socket.sentMessages();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0],
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
            {QStringLiteral("request_id"), QStringLiteral("plain-1")}, {QStringLiteral("payload"), payload}}));
    EXPECT_EQ(sent[1][QStringLiteral("type")], QStringLiteral("tool_result_chunk"));
    EXPECT_EQ(sent[1][QStringLiteral("payload")][QStringLiteral("openclaw_envelope")][QStringLiteral("stage")],
        QStringLiteral("response"));
    EXPECT_EQ(sent[2][QStringLiteral("payload")][QStringLiteral("openclaw_envelope")][QStringLiteral("stage")],
        QStringLiteral("final"));
    // Each chunk is one "RelayFrame" interval.
    EXPECT_EQ(signposter.calls().size(), 2);
}

} // namespace
} // namespace quorell::test
