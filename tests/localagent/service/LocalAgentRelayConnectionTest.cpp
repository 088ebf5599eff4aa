#include "localagent/service/LocalAgentRelayConnection.h"

#include "tests/localagent/service/LocalAgentServiceFixture.h"
#include "tools/fakebackend/LocalAgentRelayRoutes.h"

#include <QtCore/QJsonArray>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;
using Status = LocalAgentServiceStatus;

const QString relayAgentId = QStringLiteral("mac-test-boxlocal-0A1B2C3D");

QStringList relayStrings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

QJsonObject relayTypeOnly(const char *type)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}};
}

class LocalAgentRelayConnectionTest : public LocalAgentServiceTest
{};

TEST_F(LocalAgentRelayConnectionTest, RegistersWithItsCapabilitiesAndOpensTheRelayWithTheTokenAndAgentId)
{
    connectWithLocalTools();

    ASSERT_EQ(registrations.size(), 1);
    const Registration &registration = registrations.first();
    EXPECT_EQ(registration.uid, QStringLiteral("uid-a"));
    EXPECT_EQ(registration.body.agentId, relayAgentId);
    EXPECT_EQ(registration.body.deviceName, QStringLiteral("Test-Box.local"));
    EXPECT_EQ(registration.body.deviceType, QStringLiteral("macos"));
    EXPECT_EQ(registration.body.osVersion, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(registration.body.capabilities,
        relayStrings({"shell.execute", "shell.readFile", "shell.writeFile", "shell.listFiles",
            "agent.learn_local_skill", "llm.inference.stream", "hermes.local_run", "claude_agent.run",
            "openclaw.gateway.v4", "openclaw.steering.v1"}));

    ASSERT_EQ(sockets.size(), 1);
    ASSERT_TRUE(socket().opened);
    const QNetworkRequest &request = *socket().opened;
    EXPECT_EQ(request.url().toString(QUrl::FullyEncoded),
        QStringLiteral("wss://relay.test/api/v1/local-agents/ws?agent_id=") + relayAgentId);
    EXPECT_EQ(request.rawHeader("Authorization"), QByteArray("Bearer token-a"));
    EXPECT_EQ(request.rawHeader("X-Quorell-Default-Wyrle"), QByteArray("1"));
    EXPECT_EQ(request.rawHeaderList().size(), 2);
    EXPECT_EQ(socket().maximumMessageSize, 16 * 1024 * 1024);

    EXPECT_EQ(service().status(), Status::connected);
    EXPECT_EQ(service().lastErrorMessage(), std::nullopt);
    EXPECT_EQ(stored(LocalAgentDefaultsKey::account), QStringLiteral("uid-a"));
    const auto result = analyticsClient.last(QStringLiteral("action_result"));
    EXPECT_EQ(result[QStringLiteral("action")].toPlainText(), QStringLiteral("local_agent_on"));
    EXPECT_EQ(result[QStringLiteral("outcome")].toPlainText(), QStringLiteral("success"));
}

TEST_F(LocalAgentRelayConnectionTest, TheRelayWantedWithoutLocalToolsOffersOnlyTheRuntimes)
{
    service().markRelayWanted();
    advance(400ms);

    ASSERT_EQ(registrations.size(), 1);
    EXPECT_EQ(registrations.first().body.capabilities,
        relayStrings({"llm.inference.stream", "hermes.local_run", "claude_agent.run", "openclaw.gateway.v4",
            "openclaw.steering.v1"}));
    EXPECT_EQ(service().status(), Status::connected);
}

TEST_F(LocalAgentRelayConnectionTest, APingThatOpensTheRelayIsAnsweredWithoutWaiting)
{
    firstMessage = relayTypeOnly("ping");
    connectWithLocalTools();

    // No time passed: the pong went out on the socket still opening.
    ASSERT_EQ(socket().sentMessages().size(), 1);
    EXPECT_EQ(socket().sentMessages().first(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")}, {QStringLiteral("payload"), QJsonObject()}}));
    EXPECT_EQ(service().status(), Status::connected);
    EXPECT_EQ(service().lastErrorMessage(), std::nullopt);
}

TEST_F(LocalAgentRelayConnectionTest, SwitchingLocalToolsOnWhileConnectedRegistersAgainWithTheLongerList)
{
    service().markRelayWanted();
    advance(400ms);
    ASSERT_EQ(service().status(), Status::connected);

    service().setUserEnabled(true, AnalyticsEntryPoint::inlineContent);
    advance(400ms);

    ASSERT_EQ(registrations.size(), 2);
    EXPECT_EQ(registrations.last().body.capabilities.size(), 10);
    EXPECT_EQ(socket(0).closeCode, quint16(1001));
    EXPECT_EQ(sockets.size(), 2);
    EXPECT_EQ(service().status(), Status::connected);

    // Still wanted and advertised as it is: nothing more happens.
    service().scheduleSync();
    advance(400ms);
    EXPECT_EQ(registrations.size(), 2);
}

TEST_F(LocalAgentRelayConnectionTest, AConnectWhileOneRunsReturnsAtOnce)
{
    registrationGate = SharedCompletion<void>();
    connectWithLocalTools();
    ASSERT_EQ(registrations.size(), 1);
    EXPECT_EQ(service().status(), Status::connecting);

    runTask(service().connect());
    EXPECT_EQ(registrations.size(), 1);

    registrationGate.finish();
    settle();
    EXPECT_EQ(service().status(), Status::connected);
    EXPECT_EQ(sockets.size(), 1);
}

TEST_F(LocalAgentRelayConnectionTest, SwitchingOffDuringTheRegistrationLeavesTheRelayDown)
{
    registrationGate = SharedCompletion<void>();
    connectWithLocalTools();
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    advance(400ms);
    EXPECT_EQ(service().status(), Status::disconnected);

    registrationGate.finish();
    advance(60s);
    EXPECT_TRUE(sockets.isEmpty());
    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_EQ(registrations.size(), 1);
}

TEST_F(LocalAgentRelayConnectionTest, ARefusedRegistrationRaisesTheBannerAndIsNotRetriedUntilTheSwitchFlips)
{
    registrationFailure = httpError(403);
    connectWithLocalTools();

    EXPECT_EQ(service().status(), Status::error);
    EXPECT_TRUE(service().isFatalRegistrationError());
    EXPECT_TRUE(service().isErrorBannerVisible());
    ASSERT_TRUE(service().errorBannerText());
    EXPECT_TRUE(service().errorBannerText()->startsWith(QStringLiteral("Local tools: ")));
    const auto result = analyticsClient.last(QStringLiteral("action_result"));
    EXPECT_EQ(result[QStringLiteral("outcome")].toPlainText(), QStringLiteral("failure"));
    EXPECT_EQ(result[QStringLiteral("failure_category")].toPlainText(), QStringLiteral("unknown"));

    advance(60s);
    EXPECT_EQ(registrations.size(), 1);

    service().dismissErrorBanner();
    EXPECT_EQ(service().errorBannerText(), std::nullopt);
    service().scheduleSync();
    advance(400ms);
    EXPECT_EQ(registrations.size(), 1);

    registrationFailure = {};
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
    advance(400ms);
    EXPECT_EQ(registrations.size(), 2);
    EXPECT_EQ(service().status(), Status::connected);
    EXPECT_FALSE(service().isFatalRegistrationError());
}

TEST_F(LocalAgentRelayConnectionTest, AFailingRegistrationIsRetriedWithDoublingDelaysUpToAMinute)
{
    registrationFailure = httpError(500);
    connectWithLocalTools();
    ASSERT_EQ(registrations.size(), 1);
    EXPECT_EQ(service().status(), Status::error);

    for (const auto delay : {3s, 6s, 12s, 24s, 48s, 60s, 60s}) {
        const qsizetype before = registrations.size();
        advance(delay - 1ms);
        EXPECT_EQ(registrations.size(), before) << delay.count();
        advance(1ms);
        EXPECT_EQ(registrations.size(), before + 1) << delay.count();
    }

    registrationFailure = {};
    advance(60s);
    EXPECT_EQ(service().status(), Status::connected);
    // A success starts the back-off afresh.
    socket().fail(std::make_exception_ptr(LocalAgentRelayError(LocalAgentRelayError::Code::closed)));
    settle();
    const qsizetype before = registrations.size();
    advance(3s);
    EXPECT_EQ(registrations.size(), before + 1);
}

TEST_F(LocalAgentRelayConnectionTest, TheBackendClosingTheSocketShowsTheErrorAndReconnectsAfterTheBackOff)
{
    connectWithLocalTools();
    socket().fail(std::make_exception_ptr(LocalAgentRelayError(LocalAgentRelayError::Code::closed)));
    settle();

    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_EQ(service().lastErrorMessage(), QStringLiteral("The relay connection was closed."));
    advance(3s);
    EXPECT_EQ(registrations.size(), 2);
    EXPECT_EQ(service().status(), Status::connected);
    EXPECT_EQ(service().lastErrorMessage(), std::nullopt);
}

TEST_F(LocalAgentRelayConnectionTest, SwitchingOffWhileConnectedClosesTheSocketSilently)
{
    connectWithLocalTools();
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    advance(400ms);

    EXPECT_EQ(socket().closeCode, quint16(1001));
    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_EQ(service().lastErrorMessage(), std::nullopt);
    advance(60s);
    EXPECT_EQ(registrations.size(), 1);
}

TEST_F(LocalAgentRelayConnectionTest, AnOpeningThatNeverAnswersTimesOutAndIsRetried)
{
    opensAtOnce = false;
    connectWithLocalTools();
    EXPECT_EQ(service().status(), Status::connecting);

    advance(60s);
    EXPECT_EQ(service().status(), Status::error);
    EXPECT_EQ(service().lastErrorMessage(), QStringLiteral("The request timed out."));
    opensAtOnce = true;
    advance(3s);
    EXPECT_EQ(service().status(), Status::connected);
}

TEST_F(LocalAgentRelayConnectionTest, WithoutATokenTheConnectFailsAsNotSignedIn)
{
    token.reset();
    connectWithLocalTools();

    EXPECT_EQ(service().status(), Status::error);
    EXPECT_EQ(service().lastErrorMessage(), QStringLiteral("Not signed in"));
    EXPECT_TRUE(registrations.isEmpty());
    const auto result = analyticsClient.last(QStringLiteral("action_result"));
    EXPECT_EQ(result[QStringLiteral("failure_category")].toPlainText(), QStringLiteral("auth_required"));
    // The same user is still signed in: no reconnect.
    advance(60s);
    EXPECT_TRUE(registrations.isEmpty());
}

TEST_F(LocalAgentRelayConnectionTest, PingsEveryTwentySecondsOnTheOpenSocket)
{
    connectWithLocalTools();
    advance(20s - 1ms);
    EXPECT_TRUE(socket().sent.isEmpty());
    advance(1ms);
    ASSERT_EQ(socket().sentMessages().size(), 1);
    EXPECT_EQ(socket().sentMessages().first(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("payload"), QJsonObject()}}));
    advance(20s);
    EXPECT_EQ(socket().sent.size(), 2);
}

TEST_F(LocalAgentRelayConnectionTest, AfterConnectingItResumesTheRunsAndWatchesTheClaudeTurns)
{
    runtimes.claudeRuns = {{.turnId = QStringLiteral("turn-c"), .folderId = std::nullopt}};
    registrationReply.hermesLocalRuns = {
        {.turnId = QStringLiteral("turn-h"), .runId = QStringLiteral("run_1"), .p = 7}};
    connectWithLocalTools();

    EXPECT_TRUE(runtimes.take().contains(QStringLiteral("resumeHermesLocalRuns(1)")));
    ASSERT_TRUE(runtimes.lastResume);
    EXPECT_EQ(runtimes.lastResume->runs, registrationReply.hermesLocalRuns);
    EXPECT_TRUE(runtimes.lastResume->isSameAccount());
    defaults.setString(QString::fromLatin1(LocalAgentDefaultsKey::account), QStringLiteral("uid-b"));
    EXPECT_FALSE(runtimes.lastResume->isSameAccount());

    ASSERT_EQ(socket().sentMessages().size(), 1);
    EXPECT_EQ(socket().sentMessages().first(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("watch_turn")},
            {QStringLiteral("payload"), QJsonObject{{QStringLiteral("turn_id"), QStringLiteral("turn-c")}}}}));
}

TEST_F(LocalAgentRelayConnectionTest, MessagesArrivingAfterTheBoundAccountChangedAreDropped)
{
    connectWithLocalTools();
    const QJsonObject call =
        fake::LocalAgentRelayRoutes::toolCall(QStringLiteral("r1"), QStringLiteral("shell.execute"), QJsonObject());
    socket().deliver(call);
    settle();
    ASSERT_EQ(toolCalls.size(), 1);

    defaults.setString(QString::fromLatin1(LocalAgentDefaultsKey::account), QStringLiteral("uid-b"));
    QJsonObject second = call;
    second.insert(QStringLiteral("request_id"), QStringLiteral("r2"));
    socket().deliver(second);
    settle();
    EXPECT_EQ(toolCalls.size(), 1);
}

// A backend that sends faster than its messages are handled fills the
// socket, not this machine: the receive loop takes the next message only
// once one of those in hand is done.
TEST_F(LocalAgentRelayConnectionTest, AtMostEightMessagesAreInHandAndTheRestWaitInTheSocket)
{
    connectWithLocalTools();
    runtimes.stopGate = SharedCompletion<void>();
    constexpr int sent = 20;
    for (int i = 0; i < sent; ++i) {
        socket().deliver(QJsonObject{{QStringLiteral("type"), QStringLiteral("turn_control")},
            {QStringLiteral("payload"),
                QJsonObject{{QStringLiteral("action"), QStringLiteral("stop")},
                    {QStringLiteral("turn_id"), QStringLiteral("t%1").arg(i)}}}});
    }
    const auto stops = [this] { return runtimes.calls.filter(QStringLiteral("stopHermesLocalRun")).size(); };
    ASSERT_TRUE(pumpUntil([&] { return stops() == LocalAgentRelayConnection::maximumMessagesInHand; }));
    settle();
    EXPECT_EQ(stops(), LocalAgentRelayConnection::maximumMessagesInHand);
    EXPECT_EQ(socket().waiting(), sent - LocalAgentRelayConnection::maximumMessagesInHand);

    runtimes.stopGate.finish();
    ASSERT_TRUE(pumpUntil([&] { return stops() == sent; }));
    EXPECT_EQ(socket().waiting(), 0);
    EXPECT_EQ(runtimes.calls.filter(QStringLiteral("stopClaudeTurn")).size(), sent);
}

TEST_F(LocalAgentRelayConnectionTest, ABinaryMessageIsActedOnOnlyWhenItIsWholeUTF8)
{
    connectWithLocalTools();
    const QByteArray ping = R"({"type":"ping","payload":{}})";
    // Bytes that are no UTF-8, and a sequence cut off at the end.
    socket().deliver(LocalAgentRelayMessage(ping + "\xff"));
    socket().deliver(LocalAgentRelayMessage(ping + "\xe2\x82"));
    settle();
    EXPECT_TRUE(socket().sent.isEmpty());

    socket().deliver(LocalAgentRelayMessage(QByteArray("\xef\xbb\xbf") + ping));
    settle();
    ASSERT_EQ(socket().sentMessages().size(), 1);
    EXPECT_EQ(socket().sentMessages().first().value(QStringLiteral("type")).toString(), QStringLiteral("pong"));
}

TEST(LocalAgentRelayConnection, ReconnectDelaysDoubleFromThreeSecondsToAMinute)
{
    using namespace std::chrono_literals;
    const std::vector<std::chrono::milliseconds> delays{3s, 6s, 12s, 24s, 48s, 60s, 60s, 60s};
    for (int attempts = 0; attempts < int(delays.size()); ++attempts)
        EXPECT_EQ(LocalAgentRelayConnection::reconnectDelay(attempts), delays[size_t(attempts)]) << attempts;
}

} // namespace
} // namespace quorell::test
