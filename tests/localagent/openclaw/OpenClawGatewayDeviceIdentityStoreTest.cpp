// The device identity in the secret store: made once and kept, shared by
// callers at the same time, never replaced when its record does not read,
// and never had without a secret store.

#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"

#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/crypto/SHA256.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace quorell::openclawdeviceidentitystoretest {
namespace {

using test::jsonObject;

// Runs the identity store over a fake secret store and looks at both ends: the identity that
// loadOrCreate gives its caller, and the raw record left under identityService and
// identityAccount. The fixture makes a new fake and one store over it for each test. Some tests
// start with nothing stored, others seed a record with setSecret or make the fake fail with
// setFailure. What they check together is that a key, once written, stays the device's key: it is
// read back, shared and left alone even when it is of no use.
const QString identityService = u"com.quorell.openclaw-gateway-device-identity"_s;
// Service and account have to be the very strings the store uses. With others, stored() would find
// nothing and a seeded record would lie where loadOrCreate does not look.
const QString identityAccount = u"ed25519-v1"_s;
// RFC 8032's test 1 key pair, in standard base64.
const char *const knownPrivateKey = "nWPbaj/6RsK2hTi5vpzfpVAQwQd1YceYdGnqXjlxr8S=";
// Also written out in full in the "no private key" case below, so a change here has to be made
// there too.
const char *const knownPublicKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

// The version goes in as raw JSON, without quotes of its own: "1" gives the number 1, while
// "\"1\"" gives a text, which is how one case gets a version of the wrong type. The keys are put
// between quotes without escaping, which base64 allows, as it has no quote or backslash.
QByteArray identityRecord(const QString &version, const char *privateKey, const char *publicKey)
{
    return (u"{\"version\":"_s + version + u",\"privateKey\":\""_s + QLatin1StringView(privateKey)
        + u"\",\"publicKey\":\""_s + QLatin1StringView(publicKey) + u"\"}"_s)
        .toUtf8();
}

class OpenClawGatewayDeviceIdentityStoreTest : public ::testing::Test
{
protected:
    // Asks the fake and not the store under test, so it shows the bytes as they were kept. Empty
    // when there is no record.
    std::optional<QByteArray> stored() const { return secrets.secret(identityService, identityAccount); }

    test::FakeSecretStore secrets;
    // Built from secrets, so it has to be declared after it.
    OpenClawGatewayDeviceIdentityStore store{secrets};
};

TEST_F(OpenClawGatewayDeviceIdentityStoreTest, FirstUseMakesOneIdentityAndKeepsIt)
{
    const OpenClawGatewayDeviceIdentity made = test::runTask(store.loadOrCreate());
    ASSERT_TRUE(stored());
    const QJsonObject record = jsonObject(stored()->constData());
    // Compared with a number, so a version written as text would fail here. AStoredRecordIsRead
    // and the refused cases need the same type on the way back.
    EXPECT_EQ(record.value(u"version"_s), 1);
    const QByteArray publicKey = QByteArray::fromBase64(record.value(u"publicKey"_s).toString().toLatin1());
    EXPECT_EQ(publicKey, made.publicKeyRawBytes());
    EXPECT_EQ(QByteArray::fromBase64(record.value(u"privateKey"_s).toString().toLatin1()),
        made.privateKeyRawRepresentation());
    // The id is the hash of the 32 raw key bytes, not of their base64 text.
    EXPECT_EQ(made.deviceId(), sha256Hex(publicKey));
    // The record holds standard base64, but publicKey() gives the URL alphabet without padding, so
    // the two texts of one key can differ.
    EXPECT_FALSE(made.publicKey().contains(u'=') || made.publicKey().contains(u'+') || made.publicKey().contains(u'/'));

    const QByteArray first = *stored();
    const OpenClawGatewayDeviceIdentity again = test::runTask(store.loadOrCreate());
    EXPECT_EQ(again.deviceId(), made.deviceId());
    // Compares the whole record and not just the id, so a second call that wrote the same key in
    // another form would show.
    EXPECT_EQ(*stored(), first);
}

TEST_F(OpenClawGatewayDeviceIdentityStoreTest, AStoredRecordIsRead)
{
    secrets.setSecret(identityService, identityAccount, identityRecord(u"1"_s, knownPrivateKey, knownPublicKey));
    const OpenClawGatewayDeviceIdentity identity = test::runTask(store.loadOrCreate());
    EXPECT_EQ(identity.deviceId(), u"21fe31dfa154a261626bf854046fd2271b7bed4b6abe45aa58877ef47f9721b9"_s);
    // The same key as knownPublicKey in its URL form: "VS/7Ty" becomes "VS_7Ty" and the closing
    // "=" goes.
    EXPECT_EQ(identity.publicKey(), u"11qYAYKxCrfVS_7TyWQHOg7hcvPapiMlrwIaaPcHURo"_s);
}

TEST_F(OpenClawGatewayDeviceIdentityStoreTest, ARecordThatDoesNotReadIsNeverReplaced)
{
    // Another key's public half, and a 31-byte key.
    const char *otherPublicKey = "PUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw=";
    // The known private key without its last byte: 32 bytes end in "f2A=", the first 31 in "fw==".
    // It is good base64, so only the length can be the reason for refusing it.
    const char *shortKey = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyufw==";
    const struct
    {
        const char *name;
        QByteArray record;
    } cases[] = {
        {"version 2", identityRecord(u"2"_s, knownPrivateKey, knownPublicKey)},
        {"a version in text", identityRecord(u"\"1\""_s, knownPrivateKey, knownPublicKey)},
        {"a 31-byte private key", identityRecord(u"1"_s, shortKey, knownPublicKey)},
        {"a 31-byte public key", identityRecord(u"1"_s, knownPrivateKey, shortKey)},
        {"a public key of another pair", identityRecord(u"1"_s, knownPrivateKey, otherPublicKey)},
        {"unpadded base64", identityRecord(u"1"_s, "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A", knownPublicKey)},
        {"no JSON", "not json"},
        {"no private key", "{\"version\":1,\"publicKey\":\"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\"}"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        secrets.setSecret(identityService, identityAccount, testCase.record);
        // Asked twice, since a first failure must not lead the next call to make a new identity in
        // place of the record.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(test::openClawErrorOf(store.loadOrCreate()),
                test::openClawError(openclawerror::DeviceIdentityUnavailable{}));
        }
        // A new key would give the device another id, so the record has to stay byte for byte,
        // whatever is wrong with it.
        EXPECT_EQ(stored(), testCase.record);
    }
}

TEST_F(OpenClawGatewayDeviceIdentityStoreTest, CallersAtTheSameTimeShareOneIdentity)
{
    test::TaskOutcome<OpenClawGatewayDeviceIdentity> first;
    test::TaskOutcome<OpenClawGatewayDeviceIdentity> second;
    auto running = test::collect(store.loadOrCreate(), first);
    // Started before anything waits for the first call, so both are under way together and the
    // second has to join the first rather than make a key of its own.
    auto alsoRunning = test::collect(store.loadOrCreate(), second);
    ASSERT_TRUE(test::pumpUntil([&] { return first.done && second.done; }));
    ASSERT_TRUE(first.value && second.value);
    EXPECT_EQ(first.value->deviceId(), second.value->deviceId());
    // One read and one write between them.
    EXPECT_EQ(secrets.operationCount(), 2);
    // Comes after the count, which a further call could raise.
    EXPECT_EQ(test::runTask(store.loadOrCreate()).deviceId(), first.value->deviceId());
}

TEST_F(OpenClawGatewayDeviceIdentityStoreTest, WithoutASecretStoreThereIsNoIdentity)
{
    for (const auto kind : {SecretStoreError::Kind::noBackend, SecretStoreError::Kind::accessDenied}) {
        secrets.setFailure(kind);
        EXPECT_EQ(test::openClawErrorOf(store.loadOrCreate()),
            test::openClawError(openclawerror::DeviceIdentityUnavailable{}));
        // Lifted before the look at the record, so that finding nothing means nothing was written,
        // not that the look failed too.
        secrets.setFailure(std::nullopt);
        EXPECT_FALSE(stored());
    }
}

} // namespace
} // namespace quorell::openclawdeviceidentitystoretest
