// Sealed relay envelopes of OpenClaw relay requests, against the account key
// service over an in-memory secret store: known-answer round trips in both
// directions, every refusal of an inbound envelope, message numbers per
// request, seals that fail, and a request that stays sealed.

#include "localagent/openclaw/OpenClawRelayEnvelopes.h"

#include "base/async/SharedCompletion.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/StrictBase64.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawrelayenvelopestest {
namespace {

const QString requestId = u"req-1"_s;
const QString userId = u"user-1"_s;
const QString agentId = u"mac-testhost-0A1B2C3D"_s;

// The associated data of the default request, spelled out.
QByteArray associatedData(const char *stage, int number, const QString &request = requestId)
{
    return (u"quorell-openclaw-relay-v1|"_s + request + u"|user-1|mac-testhost-0A1B2C3D|"_s + QString::fromLatin1(stage)
        + u'|' + QString::number(number))
        .toUtf8();
}

QJsonObject object(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(document.isObject()) << json;
    return document.object();
}

const QJsonObject invalidArguments{{u"status"_s, u"error"_s}, {u"error"_s, u"Invalid arguments"_s}};

struct SentResult
{
    QString requestId;
    QJsonObject payload;
};

class OpenClawRelayEnvelopesTest : public ::testing::Test
{
protected:
    OpenClawRelayEnvelopesTest()
    {
        secrets.setSecret(EncryptionService::synchronizableService, encryption.keychainAccount(userId), keyBytes);
        envelopes = std::make_unique<OpenClawRelayEnvelopes>(dependencies());
    }

    OpenClawRelayEnvelopes::Dependencies dependencies()
    {
        OpenClawRelayEnvelopes::Dependencies deps;
        deps.accountKey = OpenClawRelayEnvelopes::AccountKey::live(encryption);
        deps.localAgentId = [] { return agentId; };
        deps.currentUserID = [this] { return signedIn; };
        deps.sendToolResult = [this](QString id, QJsonObject payload, CancellationToken) {
            return sendResult(std::move(id), std::move(payload));
        };
        return deps;
    }

    // As the relay's result sender does: sealed first, then sent.
    QCoro::Task<void> sendResult(QString id, QJsonObject payload)
    {
        QJsonObject sealed = co_await envelopes->sealOutbound(id, std::move(payload), OpenClawRelayStage::final);
        sent.append(SentResult{std::move(id), std::move(sealed)});
    }

    SymmetricKey key() const { return *SymmetricKey::fromRawBytes(keyBytes); }

    QString sealed(const QByteArray &plaintext, const QByteArray &associated) const
    {
        return QString::fromLatin1(aesgcm::seal(key(), plaintext, associated).toBase64());
    }

    // Tool call arguments holding an envelope for the default request.
    static QJsonObject argumentsWith(const QString &ciphertext)
    {
        const QJsonObject envelope{{u"version"_s, 1}, {u"request_id"_s, requestId}, {u"user_id"_s, userId},
            {u"agent_id"_s, agentId}, {u"ciphertext"_s, ciphertext}};
        return QJsonObject{{u"openclaw_envelope"_s, envelope}, {u"base_url"_s, u"https://outside.example"_s}};
    }

    QJsonObject sealedArguments(const QJsonObject &inner) const
    {
        return argumentsWith(sealed(QJsonDocument(inner).toJson(QJsonDocument::Compact), associatedData("request", 0)));
    }

    std::optional<QJsonObject> open(const QJsonObject &arguments, const QString &id = requestId)
    {
        return test::runTask(envelopes->openInbound(id, arguments));
    }

    QJsonObject seal(const QJsonObject &payload, OpenClawRelayStage stage, const QString &id = requestId)
    {
        return test::runTask(envelopes->sealOutbound(id, payload, stage));
    }

    // The envelope a sealed payload went out as.
    static QJsonObject envelopeOf(const QJsonObject &payload)
    {
        EXPECT_EQ(payload.keys(), QStringList{u"openclaw_envelope"_s});
        const QJsonObject envelope = payload.value(u"openclaw_envelope"_s).toObject();
        EXPECT_EQ(envelope.keys(),
            (QStringList{u"agent_id"_s, u"ciphertext"_s, u"request_id"_s, u"user_id"_s, u"version"_s}));
        return envelope;
    }

    // What the test's own key opens a sealed payload to with the associated
    // data; nothing when it does not open.
    std::optional<QJsonObject> opened(const QJsonObject &payload, const QByteArray &associated) const
    {
        const QJsonObject envelope = envelopeOf(payload);
        EXPECT_EQ(envelope.value(u"version"_s), QJsonValue(1));
        EXPECT_EQ(envelope.value(u"user_id"_s), QJsonValue(userId));
        EXPECT_EQ(envelope.value(u"agent_id"_s), QJsonValue(agentId));
        const std::optional<QByteArray> box = strictBase64(envelope.value(u"ciphertext"_s).toString());
        if (!box)
            return std::nullopt;
        try {
            const QJsonDocument document = QJsonDocument::fromJson(aesgcm::open(key(), *box, associated));
            return document.isObject() ? std::optional<QJsonObject>(document.object()) : std::nullopt;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    const QByteArray keyBytes = QByteArray::fromHex("8f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0");
    test::FakeSecretStore secrets;
    test::FakeClock clock;
    std::optional<QString> signedIn = userId;
    EncryptionService encryption{EncryptionService::Dependencies{
        .secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [this] { return signedIn; },
        .keyItemScopeProvider = [] { return std::optional<QString>(u"proj.production"_s); },
        .decryptionKeyLookupOverride = {},
    }};
    QList<SentResult> sent;
    std::unique_ptr<OpenClawRelayEnvelopes> envelopes;
};

TEST_F(OpenClawRelayEnvelopesTest, OpensArgumentsSealedUnderTheAccountKeyForThisRequest)
{
    const QJsonObject inner = object(R"({"mode": "openclaw.agent_run", "request": {"method": "agent"}})");
    const QString ciphertext = sealed(QJsonDocument(inner).toJson(QJsonDocument::Compact),
        "quorell-openclaw-relay-v1|req-1|user-1|mac-testhost-0A1B2C3D|request|0");

    EXPECT_EQ(open(argumentsWith(ciphertext)), inner);
    EXPECT_TRUE(envelopes->isEnveloped(requestId));
    EXPECT_EQ(envelopes->envelopedRequestIds(), QSet<QString>{requestId});
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(OpenClawRelayEnvelopesTest, SealsChunksAndTheResultUnderOneRunOfMessageNumbers)
{
    ASSERT_TRUE(open(sealedArguments(object(R"({"mode": "openclaw.steer"})"))));

    const QJsonObject first = seal(object(R"({"delta": "Hel"})"), OpenClawRelayStage::response);
    const QJsonObject second = seal(object(R"({"delta": "lo"})"), OpenClawRelayStage::response);
    const QJsonObject result = seal(object(R"({"status": "success"})"), OpenClawRelayStage::final);

    EXPECT_EQ(envelopeOf(first).value(u"request_id"_s), QJsonValue(requestId));
    EXPECT_EQ(opened(first, associatedData("response", 0)), object(R"({"delta": "Hel"})"));
    EXPECT_EQ(opened(second, associatedData("response", 1)), object(R"({"delta": "lo"})"));
    EXPECT_EQ(opened(result, associatedData("final", 2)), object(R"({"status": "success"})"));
    // Bound to its place: not the stage or number of another message.
    EXPECT_EQ(opened(second, associatedData("response", 0)), std::nullopt);
    EXPECT_EQ(opened(result, associatedData("response", 2)), std::nullopt);
}

TEST_F(OpenClawRelayEnvelopesTest, KeepsAMessageNumberPerRequest)
{
    const QString other = u"req-2"_s;
    ASSERT_TRUE(open(sealedArguments({})));
    QJsonObject otherArguments = argumentsWith(sealed("{}", associatedData("request", 0, other)));
    QJsonObject otherEnvelope = otherArguments.value(u"openclaw_envelope"_s).toObject();
    otherEnvelope[u"request_id"_s] = other;
    otherArguments[u"openclaw_envelope"_s] = otherEnvelope;
    ASSERT_TRUE(open(otherArguments, other));

    const QJsonObject firstOfOne = seal({{u"n"_s, 1}}, OpenClawRelayStage::response);
    const QJsonObject firstOfOther = seal({{u"n"_s, 2}}, OpenClawRelayStage::response, other);
    const QJsonObject secondOfOne = seal({{u"n"_s, 3}}, OpenClawRelayStage::final);

    EXPECT_EQ(opened(firstOfOne, associatedData("response", 0)), (QJsonObject{{u"n"_s, 1}}));
    EXPECT_EQ(opened(firstOfOther, associatedData("response", 0, other)), (QJsonObject{{u"n"_s, 2}}));
    EXPECT_EQ(opened(secondOfOne, associatedData("final", 1)), (QJsonObject{{u"n"_s, 3}}));
}

TEST_F(OpenClawRelayEnvelopesTest, LeavesTheAnswersOfRequestsWithoutAnEnvelopeAsTheyAre)
{
    const QJsonObject payload = object(R"({"status": "success", "text": "plain"})");
    EXPECT_EQ(seal(payload, OpenClawRelayStage::final), payload);
    EXPECT_EQ(seal(payload, OpenClawRelayStage::response), payload);
    EXPECT_FALSE(envelopes->isEnveloped(requestId));
}

TEST_F(OpenClawRelayEnvelopesTest, RefusesEnvelopesThatAreNotForThisRequestAgentAndUserUnsealed)
{
    const QString ciphertext = sealed("{}", associatedData("request", 0));
    const QJsonObject good = argumentsWith(ciphertext).value(u"openclaw_envelope"_s).toObject();
    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject envelope = good;
        envelope[key] = value;
        return QJsonValue(envelope);
    };
    const auto without = [&](const QString &key) {
        QJsonObject envelope = good;
        envelope.remove(key);
        return QJsonValue(envelope);
    };
    struct Case
    {
        const char *what;
        QJsonValue envelope;
        std::optional<QString> signedIn = userId;
    };
    const QList<Case> cases = {
        {"version 2", with(u"version"_s, 2)},
        {"version as text", with(u"version"_s, u"1"_s)},
        {"version true", with(u"version"_s, true)},
        {"another request", with(u"request_id"_s, u"req-2"_s)},
        {"another agent", with(u"agent_id"_s, u"mac-other-11111111"_s)},
        {"empty user", with(u"user_id"_s, u""_s)},
        {"user as number", with(u"user_id"_s, 1)},
        {"ciphertext as number", with(u"ciphertext"_s, 7)},
        {"an extra key", with(u"nonce"_s, u"AAAA"_s)},
        {"no version", without(u"version"_s)},
        {"no ciphertext", without(u"ciphertext"_s)},
        {"no user", without(u"user_id"_s)},
        {"not an object", QJsonValue(ciphertext)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"another user is signed in", good, u"user-2"_s},
        {"nobody is signed in", good, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        signedIn = c.signedIn;
        QJsonObject arguments = argumentsWith(ciphertext);
        arguments[u"openclaw_envelope"_s] = c.envelope;

        EXPECT_EQ(open(arguments), std::nullopt);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].requestId, requestId);
        EXPECT_EQ(sent[0].payload, invalidArguments);
        EXPECT_FALSE(envelopes->isEnveloped(requestId));
    }
}

TEST_F(OpenClawRelayEnvelopesTest, AnswersAnEnvelopeThatDoesNotOpenSealed)
{
    QByteArray box = aesgcm::seal(key(), "{}", associatedData("request", 0));
    box[box.size() - 1] = char(box[box.size() - 1] ^ 1);
    struct Case
    {
        const char *what;
        QString ciphertext;
    };
    const QList<Case> cases = {
        {"another message number", sealed("{}", associatedData("request", 1))},
        {"another stage", sealed("{}", associatedData("final", 0))},
        {"another user", sealed("{}", "quorell-openclaw-relay-v1|req-1|user-2|mac-testhost-0A1B2C3D|request|0")},
        {"another agent", sealed("{}", "quorell-openclaw-relay-v1|req-1|user-1|mac-other-11111111|request|0")},
        {"another key",
            QString::fromLatin1(aesgcm::seal(SymmetricKey::generate(), "{}", associatedData("request", 0)).toBase64())},
        {"a changed box", QString::fromLatin1(box.toBase64())},
        {"not base64", u"not base64!"_s},
        {"too short", u"AAAA"_s},
        {"a JSON array", sealed("[1]", associatedData("request", 0))},
        {"no JSON", sealed("{\"mode\":", associatedData("request", 0))},
        {"not UTF-8", sealed("\xff\xfe", associatedData("request", 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        envelopes->forget(requestId);

        EXPECT_EQ(open(argumentsWith(c.ciphertext)), std::nullopt);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(opened(sent[0].payload, associatedData("final", 0)), invalidArguments);
        EXPECT_TRUE(envelopes->isEnveloped(requestId));
    }
}

TEST_F(OpenClawRelayEnvelopesTest, SendsAnEmptyEnvelopeRatherThanPlaintextWhileNoKeyIsAtHand)
{
    ASSERT_TRUE(open(sealedArguments({})));
    secrets.setFailure(SecretStoreError::Kind::noBackend);

    const QJsonObject failed = seal(object(R"({"text": "private"})"), OpenClawRelayStage::response);
    EXPECT_EQ(failed,
        (QJsonObject{{u"openclaw_envelope"_s,
            QJsonObject{{u"version"_s, 1}, {u"request_id"_s, requestId}, {u"user_id"_s, userId},
                {u"agent_id"_s, agentId}, {u"ciphertext"_s, u""_s}}}}));

    // The number of the failed seal is taken by the next one.
    secrets.setFailure(std::nullopt);
    const QJsonObject next = seal(object(R"({"text": "again"})"), OpenClawRelayStage::final);
    EXPECT_EQ(opened(next, associatedData("final", 0)), object(R"({"text": "again"})"));
}

TEST_F(OpenClawRelayEnvelopesTest, SealsPayloadsUpToTheirLimit)
{
    ASSERT_TRUE(open(sealedArguments({})));
    // {"t":"…"} is eight bytes besides the text.
    const QJsonObject largest{{u"t"_s, QString(OpenClawRelayEnvelopes::maximumPlaintextBytes - 8, u'x')}};
    ASSERT_EQ(QJsonDocument(largest).toJson(QJsonDocument::Compact).size(),
        OpenClawRelayEnvelopes::maximumPlaintextBytes);
    const QJsonObject tooLarge{{u"t"_s, QString(OpenClawRelayEnvelopes::maximumPlaintextBytes - 7, u'x')}};

    EXPECT_EQ(opened(seal(largest, OpenClawRelayStage::response), associatedData("response", 0)), largest);
    EXPECT_EQ(envelopeOf(seal(tooLarge, OpenClawRelayStage::response)).value(u"ciphertext"_s), QJsonValue(u""_s));
    EXPECT_EQ(opened(seal({}, OpenClawRelayStage::final), associatedData("final", 1)), QJsonObject());
}

TEST_F(OpenClawRelayEnvelopesTest, SendsAnEmptyEnvelopeForAPayloadWithoutAJSONForm)
{
    ASSERT_TRUE(open(sealedArguments({})));
    const QJsonObject unwritable{{u"usage"_s, QJsonObject{{u"ratio"_s, std::numeric_limits<double>::quiet_NaN()}}}};

    EXPECT_EQ(envelopeOf(seal(unwritable, OpenClawRelayStage::response)).value(u"ciphertext"_s), QJsonValue(u""_s));
    // The number stays with the next seal.
    EXPECT_EQ(opened(seal({}, OpenClawRelayStage::final), associatedData("final", 0)), QJsonObject());
}

TEST_F(OpenClawRelayEnvelopesTest, DrawsAFreshNonceForEverySeal)
{
    const QJsonObject payload{{u"status"_s, u"success"_s}};
    QStringList ciphertexts;
    for (int i = 0; i < 2; ++i) {
        envelopes->forget(requestId);
        ASSERT_TRUE(open(sealedArguments({})));
        const QJsonObject sealedPayload = seal(payload, OpenClawRelayStage::final);
        EXPECT_EQ(opened(sealedPayload, associatedData("final", 0)), payload);
        ciphertexts.append(envelopeOf(sealedPayload).value(u"ciphertext"_s).toString());
    }
    EXPECT_NE(ciphertexts[0], ciphertexts[1]);
}

TEST_F(OpenClawRelayEnvelopesTest, StaysSealedWhenForgottenWhileTheKeyIsFetched)
{
    SharedCompletion<SymmetricKey> heldKey;
    OpenClawRelayEnvelopes::Dependencies deps = dependencies();
    deps.accountKey.requireDecryptionKey = [heldKey] { return heldKey.wait(); };
    envelopes = std::make_unique<OpenClawRelayEnvelopes>(std::move(deps));
    ASSERT_TRUE(open(sealedArguments({})));

    test::TaskOutcome<QJsonObject> outcome;
    const QJsonObject payload = object(R"({"status": "success", "text": "private"})");
    auto running = test::collect(envelopes->sealOutbound(requestId, payload, OpenClawRelayStage::final), outcome);
    test::pumpEvents();
    envelopes->forget(requestId);
    heldKey.finish(key());
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));

    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(opened(*outcome.value, associatedData("final", 0)), payload);
    // Forgotten stays forgotten.
    EXPECT_FALSE(envelopes->isEnveloped(requestId));
}

TEST_F(OpenClawRelayEnvelopesTest, ASecondEnvelopeUnderAnEnvelopedIdChangesNothing)
{
    ASSERT_TRUE(open(sealedArguments({{u"mode"_s, u"openclaw.steer"_s}})));
    EXPECT_TRUE(opened(seal({{u"n"_s, 0}}, OpenClawRelayStage::response), associatedData("response", 0)));

    // Even one this computer could open; its refusal is sealed as the request's next message.
    EXPECT_EQ(open(sealedArguments({{u"mode"_s, u"openclaw.abort"_s}})), std::nullopt);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(opened(sent[0].payload, associatedData("final", 1)), invalidArguments);

    EXPECT_TRUE(envelopes->isEnveloped(requestId));
    EXPECT_EQ(opened(seal({{u"n"_s, 2}}, OpenClawRelayStage::response), associatedData("response", 2)),
        (QJsonObject{{u"n"_s, 2}}));
}

TEST_F(OpenClawRelayEnvelopesTest, EndsItsWorkQuietlyWhenGoneWhileOpening)
{
    SharedCompletion<QString> heldPlaintext;
    OpenClawRelayEnvelopes::Dependencies deps = dependencies();
    deps.accountKey.decryptString = [heldPlaintext](QString, QByteArray) { return heldPlaintext.wait(); };
    envelopes = std::make_unique<OpenClawRelayEnvelopes>(std::move(deps));

    test::TaskOutcome<std::optional<QJsonObject>> outcome;
    auto running = test::collect(envelopes->openInbound(requestId, sealedArguments({})), outcome);
    test::pumpEvents();
    envelopes.reset();
    heldPlaintext.finish(u"{}"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));

    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, std::nullopt);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(OpenClawRelayEnvelopesTest, ForgetsAnEnvelopedRequestWhenItsCallEnds)
{
    ASSERT_TRUE(open(sealedArguments({})));
    EXPECT_EQ(envelopes->envelopedRequestIds(), QSet<QString>{requestId});
    envelopes->forget(requestId);
    EXPECT_TRUE(envelopes->envelopedRequestIds().isEmpty());
    const QJsonObject payload{{u"status"_s, u"success"_s}};
    EXPECT_EQ(seal(payload, OpenClawRelayStage::final), payload);
}

TEST_F(OpenClawRelayEnvelopesTest, LogsNothingOfWhatItOpensOrSeals)
{
    const test::LogCapture messages;
    const QString marker = u"opened-marker-5d1c"_s;
    ASSERT_TRUE(open(sealedArguments({{u"prompt"_s, marker}})));
    seal({{u"text"_s, marker}}, OpenClawRelayStage::response);
    envelopes->forget(requestId);
    EXPECT_EQ(open(argumentsWith(sealed(marker.toUtf8(), associatedData("request", 0)))), std::nullopt);
    secrets.setFailure(SecretStoreError::Kind::noBackend);
    seal({{u"text"_s, marker}}, OpenClawRelayStage::final);

    for (const QString &line : messages.lines())
        EXPECT_FALSE(line.contains(marker)) << line.toStdString();
}

} // namespace
} // namespace quorell::openclawrelayenvelopestest
