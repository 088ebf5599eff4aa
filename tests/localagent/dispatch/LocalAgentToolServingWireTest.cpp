// The whole way of a tool call on loopback: the local agent service
// registers with the fake backend and opens its relay, the backend sends
// tool calls, the live tool serving runs them (zsh in a granted folder, the
// file tools over real folders, the app's runtimes with a Hermes server on
// the same loopback backend) and the backend receives their results.

#include "localagent/dispatch/LocalAgentToolServing.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/hermes/HermesLocalRunRecords.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"
#include "localagent/runtimes/LocalRuntimeRoutes.h"
#include "localagent/shell/LocalAgentShellTool.h"
#include "services/auth/SignedInAccount.h"
#include "services/encryption/EncryptionService.h"
#include "services/learning/CloudAwareLearningLayer.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/skills/SkillSyncManager.h"
#include "tests/localagent/service/LocalAgentRelayWireFixture.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace quorell::test {
namespace {

using namespace std::chrono_literals;
using fake::LocalAgentRelayRoutes;

class LocalAgentToolServingWireTest : public LocalAgentRelayWireFixture
{
protected:
    void SetUp() override
    {
        LocalAgentRelayWireFixture::SetUp();
        ASSERT_TRUE(home.isValid() && granted.isValid() && outside.isValid() && storeFolder.isValid()
            && scratch.isValid());
        identity.user = IdentityUser{.uid = QStringLiteral("uid-1")};
        files = std::make_unique<FileAccessManager>(defaults,
            FileAccessManager::Dependencies{.realHome = home.path(), .printWarning = [](const QString &) {}});
        ASSERT_TRUE(files->addFolder(granted.path()));
        shell = std::make_unique<LocalAgentShellTool>(
            LocalAgentShellTool::Dependencies{.access = [this] { return files->toolAccess(); },
                .temporaryFolder = scratch.path()});
        store = std::make_unique<LearningPersistenceController>(
            LearningPersistenceController::Dependencies{.defaults = defaults,
                .storeFile = LearningPersistenceController::defaultStoreFile(storeFolder.path())});
        learning = std::make_unique<CloudAwareLearningLayer>(
            CloudAwareLearningLayer::Dependencies{.persistence = *store, .clock = clock});
        skills = std::make_unique<SkillSyncManager>(SkillSyncManager::Dependencies{
            .persistence = *store,
            .cipher = std::make_unique<EncryptionServiceSkillCipher>(encryption, [] { return false; }),
            .userIdProvider = [this] { return signedIn; },
            .session = transport,
            .source = {},
            .clock = clock,
        });
        // The serving is made after the service; a call reaches it only once the relay runs.
        service = std::make_unique<LocalAgentService>(serviceDependencies(
            [this](LocalAgentToolCall call, CancellationToken token) {
                return serving->handleToolCall(std::move(call), std::move(token));
            },
            [this](QString requestId, QJsonObject payload, LocalAgentPayloadStage stage) {
                return serving->sealOutbound(std::move(requestId), std::move(payload), stage);
            }));
        makeRuntimes();
        serving = std::make_unique<LocalAgentToolServing>(LocalAgentToolServing::live(transport, clock, *runtimeRoutes,
            encryption, signedInAccount, *service, *files, *shell, *learning, *skills,
            OpenClawGatewayRPCClient::Dependencies::live(secrets, openClawIdentities, info)));
    }

    void TearDown() override
    {
        service.reset();
        pumpEvents();
        serving.reset();
        pumpEvents();
    }

    // The app's runtimes over the service: Claude turns with no helper app
    // on this machine, relayed Hermes runs, and the routes to every runtime.
    void makeRuntimes()
    {
        const auto sendResult = [this](QString requestId, QJsonObject payload, CancellationToken token) {
            return service->sendToolResult(std::move(requestId), std::move(payload), std::move(token));
        };
        claude = std::make_unique<ClaudeAgentTools>(ClaudeAgentTools::Dependencies{
            .isUserEnabled = [this] { return service->isUserEnabled(); },
            .allowedFolderEntries = [this] { return ClaudeAgentTools::allowedFolderEntries(*files); },
            .currentClaudeSessionStamp = [this] { return signedIn ? std::optional<quint64>(1) : std::nullopt; },
            .sessionUserId = [this] { return signedIn; },
            .boundAccount = [this] { return signedIn; },
            .homeDirectory = home.path(),
            .makeHelper =
                [] {
                    return ClaudeHelperClient(ClaudeHelperFile::helperFileEndpoint({}),
                        ClaudeHelperClient::ephemeralSession());
                },
            .pushFacts = {},
            .clock = clock,
            .sendToolResult = sendResult,
            .sendWatchTurn = [this](QString turnId) { return service->sendWatchTurn(std::move(turnId)); },
        });
        hermesLocalRuns = std::make_unique<HermesLocalRuns>(HermesLocalRuns::Dependencies{
            .run = {.transport = transport, .clock = clock, .pushFacts = {}, .readSession = {}},
            .records = hermesRecords,
            .sendToolResult = sendResult,
            .watchTurn = {},
            .applyLocalAnswer = {},
        });
        runtimeRoutes = std::make_unique<LocalRuntimeRoutes>(LocalRuntimeRoutes::Dependencies{
            .transport = transport,
            .clock = clock,
            .journeys = journeys,
            .sendToolResult = sendResult,
            .sendToolResultChunk =
                [this](QString requestId, QJsonObject chunk, CancellationToken token) {
                    return service->sendToolResultChunk(std::move(requestId), std::move(chunk), std::move(token));
                },
            .claude = *claude,
            .hermesLocalRuns = *hermesLocalRuns,
        });
    }

    // The payload of the next result the backend receives for the request.
    QJsonObject resultOf(const QString &requestId, const QString &toolName, const QJsonObject &arguments)
    {
        EXPECT_TRUE(routes->send(LocalAgentRelayRoutes::toolCall(requestId, toolName, arguments)));
        const std::optional<QJsonObject> message =
            runTask(routes->nextMessage(QStringLiteral("tool_result"), 10s), 15s);
        EXPECT_TRUE(message) << "no result for " << requestId.toStdString();
        if (!message)
            return {};
        EXPECT_EQ((*message)[QStringLiteral("request_id")].toString(), requestId);
        return (*message)[QStringLiteral("payload")].toObject();
    }

    // Waits until the learning store holds an entry for each call, so that
    // no write of it is under way when its folder goes.
    bool historyHolds(qsizetype entries)
    {
        return pumpUntil([this, entries] { return store->records().delegationHistory.size() == entries; });
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir home;
    QTemporaryDir granted;
    QTemporaryDir outside;
    QTemporaryDir storeFolder;
    QTemporaryDir scratch;
    FakeIdentityClient identity;
    SignedInAccount signedInAccount{identity};
    FakeSecretStore secrets;
    OpenClawGatewayDeviceIdentityStore openClawIdentities{secrets};
    EncryptionService encryption{EncryptionService::Dependencies{
        .secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [this] { return signedIn; },
        .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
        .decryptionKeyLookupOverride = {},
    }};
    fake::FakeHermesServer hermes{backend};
    HermesLocalRunRecords hermesRecords{secrets};
    std::unique_ptr<FileAccessManager> files;
    std::unique_ptr<LocalAgentShellTool> shell;
    std::unique_ptr<LearningPersistenceController> store;
    std::unique_ptr<CloudAwareLearningLayer> learning;
    std::unique_ptr<SkillSyncManager> skills;
    std::unique_ptr<ClaudeAgentTools> claude;
    std::unique_ptr<HermesLocalRuns> hermesLocalRuns;
    std::unique_ptr<LocalRuntimeRoutes> runtimeRoutes;
    std::unique_ptr<LocalAgentToolServing> serving;
};

TEST_F(LocalAgentToolServingWireTest, RunsAVettedCommandInAGrantedFolder)
{
    ASSERT_TRUE(connectRelay());
    const QJsonObject result = resultOf(QStringLiteral("req-echo"), QStringLiteral("shell.execute"),
        QJsonObject{{QStringLiteral("command"), QStringLiteral("echo hi")},
            {QStringLiteral("working_dir"), granted.path()}});
    EXPECT_EQ(result[QStringLiteral("status")].toString(), QStringLiteral("success"));
    EXPECT_EQ(result[QStringLiteral("stdout")].toString(), QStringLiteral("hi\n"));
    EXPECT_EQ(result[QStringLiteral("exit_code")].toInt(), 0);

    // The history holds the call once its answer is out.
    ASSERT_TRUE(historyHolds(1));
    const DelegationHistory &entry = store->records().delegationHistory.first();
    EXPECT_EQ(entry.fromAgent, QStringLiteral("LocalMacAgent"));
    EXPECT_EQ(entry.taskType, QStringLiteral("shell.execute"));
    EXPECT_TRUE(entry.success);
}

TEST_F(LocalAgentToolServingWireTest, RefusesABlockedCommandWithTheHint)
{
    ASSERT_TRUE(connectRelay());
    const QJsonObject result = resultOf(QStringLiteral("req-sudo"), QStringLiteral("shell.execute"),
        QJsonObject{{QStringLiteral("command"), QStringLiteral("sudo id")}});
    EXPECT_EQ(result[QStringLiteral("status")].toString(), QStringLiteral("error"));
    EXPECT_EQ(result[QStringLiteral("error")].toString(), QStringLiteral("Blocked command pattern: sudo"));
    EXPECT_EQ(result[QStringLiteral("recovery_hint")].toString(), QString(LocalToolDispatcher::recoveryHint));
    ASSERT_TRUE(historyHolds(1));
    EXPECT_FALSE(store->records().delegationHistory.first().success);
}

TEST_F(LocalAgentToolServingWireTest, ReadsAFileInsideAGrantedFolderAndRefusesOneOutside)
{
    write(granted.filePath(QStringLiteral("notes.txt")), "inside the grant");
    write(outside.filePath(QStringLiteral("notes.txt")), "outside the grant");
    ASSERT_TRUE(connectRelay());

    const QJsonObject inside = resultOf(QStringLiteral("req-read-1"), QStringLiteral("shell.readFile"),
        QJsonObject{{QStringLiteral("path"), granted.filePath(QStringLiteral("notes.txt"))}});
    EXPECT_EQ(inside[QStringLiteral("status")].toString(), QStringLiteral("success"));
    EXPECT_EQ(inside[QStringLiteral("content")].toString(), QStringLiteral("inside the grant"));

    const QJsonObject refused = resultOf(QStringLiteral("req-read-2"), QStringLiteral("shell.readFile"),
        QJsonObject{{QStringLiteral("path"), outside.filePath(QStringLiteral("notes.txt"))}});
    EXPECT_EQ(refused[QStringLiteral("status")].toString(), QStringLiteral("error"));
    EXPECT_FALSE(refused.contains(QStringLiteral("content")));
    EXPECT_FALSE(refused[QStringLiteral("error")].toString().contains(QStringLiteral("outside the grant")));
    EXPECT_EQ(refused[QStringLiteral("recovery_hint")].toString(), QString(LocalToolDispatcher::recoveryHint));
    EXPECT_TRUE(historyHolds(2));
}

TEST_F(LocalAgentToolServingWireTest, LocalToolsOffAreRefusedWhileInferenceStillAnswers)
{
    ASSERT_TRUE(connectRelay());
    // The sync that would close the relay after the switch waits on the
    // clock, which stands still, so the relay is still there.
    service->setUserEnabled(false, AnalyticsEntryPoint::menuBar);
    const QJsonObject off = resultOf(QStringLiteral("req-off"), QStringLiteral("shell.listFiles"),
        QJsonObject{{QStringLiteral("path"), granted.path()}});
    EXPECT_EQ(off,
        (QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
            {QStringLiteral("error"), QStringLiteral("Local tools are off on this computer.")}}));

    const QJsonObject folders = resultOf(QStringLiteral("req-claude"), QStringLiteral("llm.inference.stream"),
        QJsonObject{{QStringLiteral("mode"), QStringLiteral("claude_agent.folders")}});
    EXPECT_EQ(folders[QStringLiteral("status")].toString(), QStringLiteral("success"));
    EXPECT_EQ(folders[QStringLiteral("folders")].toArray(), QJsonArray());
    EXPECT_TRUE(historyHolds(2));
}

TEST_F(LocalAgentToolServingWireTest, RuntimeCallsReachTheirRuntimes)
{
    ASSERT_TRUE(connectRelay());
    const QJsonObject state{{QStringLiteral("status"), QStringLiteral("running")}};
    hermes.setRunState(QStringLiteral("run_abc"), state);
    const QJsonObject read = resultOf(QStringLiteral("req-state"), QStringLiteral("llm.inference.stream"),
        QJsonObject{{QStringLiteral("mode"), QStringLiteral("hermes.get_run_state")},
            {QStringLiteral("base_url"), hermes.baseUrl().toString()},
            {QStringLiteral("run_id"), QStringLiteral("run_abc")},
            {QStringLiteral("api_key"), QStringLiteral("hermes-key")}});
    EXPECT_EQ(read[QStringLiteral("status")].toString(), QStringLiteral("success"));
    EXPECT_EQ(read[QStringLiteral("response")].toObject(), state);
    const auto received = hermes.received(fake::FakeHermesServer::Endpoint::runState);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].header("Authorization"), "Bearer hermes-key");

    const QJsonObject folders = resultOf(QStringLiteral("req-folders"), QStringLiteral("llm.inference.stream"),
        QJsonObject{{QStringLiteral("mode"), QStringLiteral("claude_agent.folders")}});
    ASSERT_EQ(files->allowedFolders().size(), 1);
    const QJsonArray listed = folders[QStringLiteral("folders")].toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0][QStringLiteral("id")].toString(),
        files->allowedFolders().first().id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(historyHolds(2));
}

} // namespace
} // namespace quorell::test
