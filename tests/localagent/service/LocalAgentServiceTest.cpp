#include "localagent/service/LocalAgentService.h"

#include "api/client/APIError.h"
#include "tests/localagent/service/LocalAgentServiceFixture.h"
#include "tools/fakebackend/LocalAgentRelayRoutes.h"

namespace quorell::test {
namespace {

using namespace std::chrono_literals;
using Status = LocalAgentServiceStatus;
using Field = LocalAgentService::Field;

ProviderAccount serviceClaudeAccount(const QString &agentId)
{
    ProviderAccount account;
    account.provider = QStringLiteral("claude_agent");
    account.accountConfig = QMap<QString, AnyCodable>{{QStringLiteral("local_agent_id"), AnyCodable{agentId}}};
    return account;
}

QJsonObject serviceToolCall(const QString &requestId, const QJsonObject &args)
{
    return fake::LocalAgentRelayRoutes::toolCall(requestId, QStringLiteral("llm.inference.stream"), args);
}

// The switches, the account binding and the sync of the facade.
class LocalAgentServiceSwitchesTest : public LocalAgentServiceTest
{};

TEST_F(LocalAgentServiceSwitchesTest, TheSwitchAndTheMarkStartFromTheStoredKeys)
{
    defaults.setBoolean(QStringLiteral("quorell_local_agent_enabled"), true);
    defaults.setString(QStringLiteral("quorell_local_agent_relay_wanted"), QStringLiteral("uid-a"));
    EXPECT_TRUE(service().isUserEnabled());
    EXPECT_EQ(service().relayWantedUid(), QStringLiteral("uid-a"));
    EXPECT_TRUE(service().isRelayWantedForCurrentUser());
    uid = QStringLiteral("uid-b");
    EXPECT_FALSE(service().isRelayWantedForCurrentUser());
    uid.reset();
    EXPECT_FALSE(service().isRelayWantedForCurrentUser());
    EXPECT_EQ(service().status(), Status::disconnected);
}

TEST_F(LocalAgentServiceSwitchesTest, SettingTheSameValueSendsNoEventAndSchedulesNoSync)
{
    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    advance(400ms);
    EXPECT_TRUE(analyticsClient.named(QStringLiteral("action_intent")).isEmpty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("quorell_local_agent_enabled")));
    EXPECT_TRUE(runtimes.take().isEmpty());
}

TEST_F(LocalAgentServiceSwitchesTest, ABurstOfFlipsGivesOneSyncOnTheFinalValueAndDropsTheOpenAttempt)
{
    int switchChanges = 0;
    QObject::connect(&service(), &LocalAgentService::changed, &service(),
        [&switchChanges](Field field) { switchChanges += field == Field::isUserEnabled ? 1 : 0; });
    for (int i = 0; i < 3; ++i) {
        service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
        advance(100ms);
        service().setUserEnabled(false, AnalyticsEntryPoint::inlineContent);
        advance(100ms);
    }
    service().setUserEnabled(true, AnalyticsEntryPoint::menuBar);
    advance(399ms);
    EXPECT_TRUE(registrations.isEmpty());
    advance(1ms);
    EXPECT_EQ(registrations.size(), 1);
    EXPECT_EQ(switchChanges, 7);
    EXPECT_EQ(defaults.boolean(QStringLiteral("quorell_local_agent_enabled")), true);

    // Seven intents, and one result: the last switching on's; the dropped ones sent nothing.
    EXPECT_EQ(analyticsClient.named(QStringLiteral("action_intent")).size(), 7);
    ASSERT_EQ(analyticsClient.named(QStringLiteral("action_result")).size(), 1);
    EXPECT_EQ(analyticsClient.last(QStringLiteral("action_result"))[QStringLiteral("attempt_id")],
        analyticsClient.last(QStringLiteral("action_intent"))[QStringLiteral("attempt_id")]);
}

TEST_F(LocalAgentServiceSwitchesTest, SwitchingOffFailsTheClaudeRunsInFoldersAndAFolderRemovalOnlyItsRuns)
{
    runtimes.folders = {QStringLiteral("f1"), QStringLiteral("f2")};
    runtimes.claudeRuns = {{.turnId = QStringLiteral("t1"), .folderId = QStringLiteral("f1")},
        {.turnId = QStringLiteral("t2"), .folderId = QStringLiteral("f2")},
        {.turnId = QStringLiteral("t3"), .folderId = std::nullopt}};
    connectWithLocalTools();
    runtimes.take();

    runtimes.setFolders({QStringLiteral("f1")});
    settle();
    EXPECT_EQ(runtimes.take(), QStringList{QStringLiteral("failFolderUnavailable(t2)")});

    service().setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    settle();
    const QStringList calls = runtimes.take();
    EXPECT_TRUE(calls.contains(QStringLiteral("failFolderUnavailable(t1)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("failFolderUnavailable(t2)")));
    EXPECT_FALSE(calls.contains(QStringLiteral("failFolderUnavailable(t3)")));
}

TEST_F(LocalAgentServiceSwitchesTest, TheSyncWithNobodySignedInDisconnectsAndStopsAllWork)
{
    connectWithLocalTools();
    runtimes.take();
    socket().deliver(serviceToolCall(QStringLiteral("r1"), {}));
    settle();
    ASSERT_EQ(toolCalls.size(), 1);

    uid.reset();
    service().scheduleSync();
    advance(400ms);

    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_EQ(cancelledToolCalls, QStringList{QStringLiteral("r1")});
    // The binding's reset for nobody, then the sync's own disconnect.
    EXPECT_EQ(runtimes.take(),
        (QStringList{QStringLiteral("finishHermesLocalRuns"), QStringLiteral("stopClaudeAgentRuns(all)"),
            QStringLiteral("clearHermesLocalRunRecords"), QStringLiteral("finishHermesLocalRuns"),
            QStringLiteral("stopClaudeAgentRuns(all)")}));
    EXPECT_EQ(stored(LocalAgentDefaultsKey::account), std::nullopt);
}

TEST_F(LocalAgentServiceSwitchesTest, SigningOutForgetsTheAccountMarkAndIdButKeepsTheSwitch)
{
    connectWithLocalTools();
    service().markRelayWanted();
    const QString firstId = service().localAgentId();
    ASSERT_TRUE(stored(LocalAgentDefaultsKey::account));
    ASSERT_TRUE(stored(LocalAgentDefaultsKey::relayWanted));

    service().advanceSyncDebounceGeneration();
    runTask(service().resetAccountBinding());
    settle();
    EXPECT_EQ(stored(LocalAgentDefaultsKey::account), std::nullopt);
    EXPECT_EQ(stored(LocalAgentDefaultsKey::relayWanted), std::nullopt);
    EXPECT_EQ(stored(LocalAgentDefaultsKey::agentId), std::nullopt);
    EXPECT_EQ(defaults.boolean(QStringLiteral("quorell_local_agent_enabled")), true);
    EXPECT_EQ(service().relayWantedUid(), std::nullopt);
    EXPECT_EQ(service().status(), Status::disconnected);
    // The sync the mark scheduled was dropped with the sign-out.
    advance(400ms);
    EXPECT_EQ(registrations.size(), 1);
    EXPECT_EQ(service().localAgentId().left(18), firstId.left(18));
}

TEST_F(LocalAgentServiceSwitchesTest, AnotherAccountGetsAFreshIdentityAndConnectsWithLocalToolsStillOn)
{
    connectWithLocalTools();
    uid = QStringLiteral("uid-b");
    token = QStringLiteral("token-b");
    service().scheduleSync();
    advance(400ms);
    ASSERT_EQ(registrations.size(), 2);
    EXPECT_EQ(registrations.last().uid, QStringLiteral("uid-b"));
    EXPECT_EQ(stored(LocalAgentDefaultsKey::account), QStringLiteral("uid-b"));
    EXPECT_EQ(service().status(), Status::connected);
}

TEST_F(LocalAgentServiceSwitchesTest, AMarkWithoutABoundClaudeAccountIsClearedByTheFirstSync)
{
    defaults.setString(QStringLiteral("quorell_local_agent_relay_wanted"), QStringLiteral("uid-a"));
    service().scheduleSync();
    advance(400ms);
    EXPECT_EQ(accountLoads, 1);
    EXPECT_EQ(service().relayWantedUid(), std::nullopt);
    EXPECT_TRUE(registrations.isEmpty());
    // The sync the clearing scheduled changes nothing more.
    advance(400ms);
    EXPECT_EQ(accountLoads, 1);
    EXPECT_EQ(service().status(), Status::disconnected);
}

TEST_F(LocalAgentServiceSwitchesTest, AMarkWithABoundAccountOrAFailedLoadKeepsTheRelayUp)
{
    defaults.setString(QStringLiteral("quorell_local_agent_relay_wanted"), QStringLiteral("uid-a"));
    accountsFailure =
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 502, .message = std::nullopt}));
    service().scheduleSync();
    advance(400ms);
    EXPECT_EQ(service().relayWantedUid(), QStringLiteral("uid-a"));
    EXPECT_EQ(service().status(), Status::connected);

    accountsFailure = {};
    accounts = {serviceClaudeAccount(service().localAgentId())};
    service().scheduleSync();
    advance(400ms);
    EXPECT_EQ(accountLoads, 2);
    EXPECT_EQ(service().relayWantedUid(), QStringLiteral("uid-a"));
    EXPECT_TRUE(service().hasClaudeAccountBoundToThisMac(accounts));
    EXPECT_FALSE(service().hasClaudeAccountBoundToThisMac({serviceClaudeAccount(QStringLiteral("mac-other-1"))}));
    EXPECT_FALSE(service().hasClaudeAccountBoundToThisMac({}));
}

TEST_F(LocalAgentServiceSwitchesTest, AnEnvelopedRequestIsSealedAndASecondCallUnderItsIdDoesNotRun)
{
    connectWithLocalTools();
    socket().deliver(serviceToolCall(QStringLiteral("r1"), {{QStringLiteral("openclaw_envelope"), QJsonObject()}}));
    socket().deliver(serviceToolCall(QStringLiteral("r1"), {}));
    socket().deliver(serviceToolCall(QStringLiteral("r2"), {}));
    settle();
    ASSERT_EQ(toolCalls.size(), 2);

    const QJsonObject chunk{{QStringLiteral("delta"), QStringLiteral("x")}};
    EXPECT_TRUE(runTask(service().sendToolResultChunk(QStringLiteral("r1"), chunk)));
    runTask(service().sendToolResult(QStringLiteral("r2"), chunk));
    EXPECT_EQ(sealed, QStringList{QStringLiteral("r1")});
    const QList<QJsonObject> sent = socket().sentMessages();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0][QStringLiteral("payload")].toObject().contains(QStringLiteral("openclaw_envelope")));
    EXPECT_EQ(sent[1][QStringLiteral("payload")], chunk);
}

TEST_F(LocalAgentServiceSwitchesTest, CancellingOpenClawRelayWorkCancelsItsCallsAndClosesItsClients)
{
    connectWithLocalTools();
    runtimes.take();
    runtimes.clients = {QStringLiteral("gw-1")};
    socket().deliver(
        serviceToolCall(QStringLiteral("oc-1"), {{QStringLiteral("mode"), QStringLiteral("openclaw.agent_run")}}));
    socket().deliver(serviceToolCall(QStringLiteral("plain"), {}));
    settle();

    runTask(service().cancelOpenClawRelayWork());
    settle();
    EXPECT_EQ(cancelledToolCalls, QStringList{QStringLiteral("oc-1")});
    EXPECT_EQ(runtimes.take(),
        (QStringList{QStringLiteral("closeOpenClawClient(oc-1)"), QStringLiteral("closeOpenClawClient(gw-1)")}));
}

// The relay's disconnect: what goes down with the socket, and what only
// goes down when the work is to stop as well.
class LocalAgentServiceDisconnectTest : public LocalAgentServiceTest
{
protected:
    // Connected, with a tool call running and two gateway clients.
    void connectWithRunningWork()
    {
        connectWithLocalTools();
        runtimes.take();
        runtimes.clients = {QStringLiteral("gw-1"), QStringLiteral("gw-2")};
        socket().deliver(serviceToolCall(QStringLiteral("r1"), {}));
        settle();
        ASSERT_EQ(toolCalls.size(), 1);
    }
};

TEST_F(LocalAgentServiceDisconnectTest, WithoutStopWorkOnlyTheRelayGoesDownAndTheWorkGoesOn)
{
    connectWithRunningWork();

    runTask(service().disconnect(false, false));
    EXPECT_EQ(socket().closeCode, quint16(1001));
    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_TRUE(runtimes.take().isEmpty());
    EXPECT_EQ(runtimes.clients, (QStringList{QStringLiteral("gw-1"), QStringLiteral("gw-2")}));

    toolGate.finish();
    settle();
    EXPECT_EQ(finishedToolCalls, 1);
    EXPECT_TRUE(cancelledToolCalls.isEmpty());
}

// With and without sparing the Claude runs that fail for an unavailable folder.
class LocalAgentServiceStopWorkTest : public LocalAgentServiceDisconnectTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(LocalAgentServiceStopWorkTest, CancelsTheCallsClosesEachClientAndStopsTheRuns)
{
    const bool spare = GetParam();
    connectWithRunningWork();

    runTask(service().disconnect(true, spare));
    settle();
    EXPECT_EQ(socket().closeCode, quint16(1001));
    EXPECT_EQ(service().status(), Status::disconnected);
    EXPECT_EQ(cancelledToolCalls, QStringList{QStringLiteral("r1")});
    EXPECT_EQ(runtimes.take(),
        (QStringList{QStringLiteral("closeOpenClawClient(gw-1)"), QStringLiteral("closeOpenClawClient(gw-2)"),
            QStringLiteral("finishHermesLocalRuns"),
            spare ? QStringLiteral("stopClaudeAgentRuns(spare)") : QStringLiteral("stopClaudeAgentRuns(all)")}));
    EXPECT_TRUE(runtimes.clients.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(LocalAgentService, LocalAgentServiceStopWorkTest, ::testing::Bool());

TEST_F(LocalAgentServiceDisconnectTest, AnErrorStatusStaysAndAWaitingReconnectStandsDown)
{
    registrationFailure = httpError(500);
    connectWithLocalTools();
    ASSERT_EQ(service().status(), Status::error);

    // The failure scheduled a reconnect in 3 s; the disconnect outdates it.
    runTask(service().disconnect(true, false));
    EXPECT_EQ(service().status(), Status::error);
    registrationFailure = {};
    advance(60s);
    EXPECT_EQ(registrations.size(), 1);
    EXPECT_EQ(service().status(), Status::error);
}

TEST_F(LocalAgentServiceDisconnectTest, AConnectingRelayGoesDownAndItsRegistrationLeavesItDown)
{
    registrationGate = SharedCompletion<void>();
    connectWithLocalTools();
    ASSERT_EQ(service().status(), Status::connecting);

    runTask(service().disconnect(false, false));
    EXPECT_EQ(service().status(), Status::disconnected);
    registrationGate.finish();
    advance(60s);
    EXPECT_TRUE(sockets.isEmpty());
    EXPECT_EQ(service().status(), Status::disconnected);
}

} // namespace
} // namespace quorell::test
