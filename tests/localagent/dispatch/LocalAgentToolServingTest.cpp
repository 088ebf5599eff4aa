// The tool-serving parts put together, with a real account key service and
// a model server on loopback: a local tool's call, a chat stream whose
// arguments came sealed and whose every answer leaves sealed in order, and
// a request that is no longer sealed once its call has ended.

#include "localagent/dispatch/LocalAgentToolServing.h"

#include "tests/localagent/UnavailableRuntimeRoutes.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "platform/net/HTTPTransport.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/StrictBase64.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localagenttoolservingtest {
namespace {

using test::jsonObject;
using test::compactJson;

const QString requestId = u"req-1"_s;
const QString userId = u"user-1"_s;
const QString agentId = u"mac-testhost-0A1B2C3D"_s;

QByteArray associatedData(const char *stage, int number)
{
    return (u"quorell-openclaw-relay-v1|req-1|user-1|mac-testhost-0A1B2C3D|"_s + QString::fromLatin1(stage) + u'|'
        + QString::number(number))
        .toUtf8();
}

class LocalAgentToolServingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        secrets.setSecret(EncryptionService::synchronizableService, encryption.keychainAccount(userId), keyBytes);
    }

    SymmetricKey key() const { return *SymmetricKey::fromRawBytes(keyBytes); }

    // Arguments whose envelope holds inner, sealed for this request.
    QJsonObject envelopedArguments(const QJsonObject &inner, QJsonObject outside = {}) const
    {
        const QByteArray box =
            aesgcm::seal(key(), QJsonDocument(inner).toJson(QJsonDocument::Compact), associatedData("request", 0));
        outside.insert(u"openclaw_envelope"_s,
            QJsonObject{{u"version"_s, 1}, {u"request_id"_s, requestId}, {u"user_id"_s, userId},
                {u"agent_id"_s, agentId}, {u"ciphertext"_s, QString::fromLatin1(box.toBase64())}});
        return outside;
    }

    // What a sealed answer opens to at its place; nothing when it does not.
    std::optional<QJsonObject> opened(const QJsonObject &payload, const char *stage, int number) const
    {
        const QJsonObject envelope = payload.value(u"openclaw_envelope"_s).toObject();
        const std::optional<QByteArray> box = strictBase64(envelope.value(u"ciphertext"_s).toString());
        if (!box || box->isEmpty())
            return std::nullopt;
        try {
            return QJsonDocument::fromJson(aesgcm::open(key(), *box, associatedData(stage, number))).object();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    // As the relay's senders do: every answer through the sealing first.
    QCoro::Task<void> sendSealed(QString id, QJsonObject payload, LocalAgentPayloadStage stage, CancellationToken token)
    {
        QJsonObject sealed = co_await serving->sealOutbound(id, std::move(payload), stage);
        if (stage == LocalAgentPayloadStage::final)
            co_await recorded.resultSender()(std::move(id), std::move(sealed), std::move(token));
        else
            co_await recorded.chunkSender()(std::move(id), std::move(sealed), std::move(token));
    }

    LocalAgentToolServing::Dependencies dependencies()
    {
        return {
            .transport = transport,
            .clock = clock,
            .runtimes = runtimes,
            .accountKey = OpenClawRelayEnvelopes::AccountKey::live(encryption),
            .localAgentId = [] { return agentId; },
            .currentUserID = [] { return std::optional<QString>(userId); },
            .isUserEnabled = [] { return true; },
            .shellExecute =
                [this](QJsonObject arguments, CancellationToken) {
                    shellCalls.append(arguments);
                    return answer(QJsonObject{{u"status"_s, u"success"_s}, {u"stdout"_s, u"hi\n"_s}});
                },
            .readFile = {},
            .writeFile = {},
            .listFiles = {},
            .importSkills = {},
            .recordDelegation =
                [this](LocalToolDelegation entry) {
                    history.append(entry);
                    return done();
                },
            .openClawConfig = {.folderContaining = [](const QString &) { return std::optional<QString>(); },
                .environmentValue = [](const char *) { return std::optional<QString>(); },
                .realHome = u"/nonexistent"_s},
            .openClawClient = OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info),
            .sendToolResult =
                [this](QString id, QJsonObject payload, CancellationToken token) {
                    return sendSealed(std::move(id), std::move(payload), LocalAgentPayloadStage::final,
                        std::move(token));
                },
            .sendToolResultChunk = [this](QString id, QJsonObject chunk, CancellationToken token) -> QCoro::Task<bool> {
                return sendChunk(std::move(id), std::move(chunk), std::move(token));
            },
        };
    }

    QCoro::Task<bool> sendChunk(QString id, QJsonObject chunk, CancellationToken token)
    {
        co_await sendSealed(std::move(id), std::move(chunk), LocalAgentPayloadStage::response, std::move(token));
        co_return true;
    }

    void call(const QString &toolName, QJsonObject arguments)
    {
        LocalAgentToolCall toolCall{.requestId = requestId, .toolName = toolName, .arguments = std::move(arguments)};
        toolCall.userId = userId;
        test::runTask(serving->handleToolCall(std::move(toolCall), {}));
    }

    static QCoro::Task<QJsonObject> answer(QJsonObject result) { co_return result; }
    static QCoro::Task<void> done() { co_return; }

    const QByteArray keyBytes = QByteArray::fromHex("8f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0");
    fake::FakeBackend backend;
    net::HTTPTransport transport;
    test::FakeClock clock;
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info;
    OpenClawGatewayDeviceIdentityStore identities{secrets};
    EncryptionService encryption{EncryptionService::Dependencies{
        .secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [] { return std::optional<QString>(userId); },
        .keyItemScopeProvider = [] { return std::optional<QString>(u"proj.production"_s); },
        .decryptionKeyLookupOverride = {},
    }};
    test::ToolResultRecorder recorded;
    // The runtimes answer through the same sealing senders as every route.
    UnavailableRuntimeRoutes runtimes{[this](QString id, QJsonObject payload, CancellationToken token) {
        return sendSealed(std::move(id), std::move(payload), LocalAgentPayloadStage::final, std::move(token));
    }};
    QList<QJsonObject> shellCalls;
    QList<LocalToolDelegation> history;
    std::unique_ptr<LocalAgentToolServing> serving = std::make_unique<LocalAgentToolServing>(dependencies());
};

TEST_F(LocalAgentToolServingTest, ALocalToolAnswersInTheClear)
{
    call(u"shell.execute"_s, jsonObject(R"({"command":"echo hi"})"));
    EXPECT_EQ(shellCalls, QList<QJsonObject>{jsonObject(R"({"command":"echo hi"})")});
    EXPECT_EQ(recorded.results(), QList<QJsonObject>{jsonObject(R"({"status":"success","stdout":"hi\n"})")});
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history.first().success);
}

TEST_F(LocalAgentToolServingTest, AnEnvelopedStreamAnswersSealedInOrderAndIsForgottenAtItsEnd)
{
    backend.on("POST", "/v1/chat/completions")
        .always(fake::Reply::eventStream({{.data = "data: {\"n\":1}\n"}, {.data = "data: {\"n\":2}\ndata: [DONE]\n"}}));
    QJsonObject outside{{u"base_url"_s, backend.baseUrl().toString()}, {u"payload"_s, jsonObject(R"({"model":"m"})")}};
    call(u"llm.inference.stream"_s, envelopedArguments(jsonObject(R"({"mode":"chat"})"), outside));

    const QList<test::SentToolMessage> &sent = recorded.messages();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(opened(sent.at(0).payload, "response", 0), jsonObject(R"({"n":1})"));
    EXPECT_EQ(opened(sent.at(1).payload, "response", 1), jsonObject(R"({"n":2})"));
    EXPECT_EQ(opened(sent.at(2).payload, "final", 2), jsonObject(R"({"status":"success"})"));
    // Not a byte of the model's answer in the clear.
    for (const test::SentToolMessage &message : sent)
        EXPECT_EQ(message.payload.keys(), QStringList{u"openclaw_envelope"_s});
    EXPECT_FALSE(serving->envelopes().isEnveloped(requestId));
    EXPECT_EQ(history.size(), 1);

    // The id is free again, and a later call under it answers in the clear.
    call(u"shell.execute"_s, {});
    EXPECT_EQ(compactJson(recorded.results().last()), R"({"status":"success","stdout":"hi\n"})");
}

TEST_F(LocalAgentToolServingTest, AnEnvelopedCallForAMissingRuntimeHearsSoSealed)
{
    call(u"llm.inference.stream"_s, envelopedArguments(jsonObject(R"({"mode":"claude_agent.folders"})")));
    ASSERT_EQ(recorded.results().size(), 1);
    EXPECT_EQ(opened(recorded.results().first(), "final", 0),
        jsonObject(R"({"status":"error","error":"Claude agent runs are not available on this computer yet"})"));
}

} // namespace
} // namespace quorell::localagenttoolservingtest
