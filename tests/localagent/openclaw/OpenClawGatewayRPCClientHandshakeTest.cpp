// The gateway client against an OpenClaw gateway on a real WebSocket over
// loopback: the challenge, the signed connect request the gateway checks,
// the hello and what it grants, device tokens kept and the retry after a
// mismatch, and the transport itself (numbered events, binary and oversized
// frames, closing with 1001).

#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "platform/secrets/SecretStoreError.h"
#include "tests/localagent/openclaw/FakeOpenClawGateway.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace quorell::openclawrpchandshaketest {
namespace {

using test::FakeOpenClawGateway;
using test::jsonObject;
using test::openClawError;

// Connects the real client to a fake gateway on a loopback socket. A connect waits for the
// gateway's challenge, gets the device identity and any stored token, sends a signed request and
// reads the hello, whose methods, events and scopes then bound what the client may do. Each test
// changes a step, through the gateway's setters, the secret store or the client's dependencies,
// and then reads the outcome from gateway.connects(), the client's state and the stored token.
// Changes to the dependencies have to come before the first call of client(), which builds the
// client from them.
const QString requestedScopes = u"operator.read,operator.write,operator.approvals"_s;
const QString tokenService = u"com.quorell.openclaw-gateway-device-token"_s;

// The fake secret store, with a step of the test's before each read.
class ClosingSecretStore final : public SecretStore
{
public:
    // Holds a reference, so the wrapped store has to outlive this one.
    ClosingSecretStore(SecretStore &store, std::function<void()> beforeRead)
        : m_store(store)
        , m_beforeRead(std::move(beforeRead))
    {
    }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        // This method is no coroutine, so the step runs within the call itself and has finished
        // before the wrapped read begins.
        m_beforeRead();
        return m_store.read(std::move(service), std::move(account));
    }
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override
    {
        return m_store.write(std::move(service), std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString service, QString account) override
    {
        return m_store.remove(std::move(service), std::move(account));
    }

private:
    SecretStore &m_store;
    std::function<void()> m_beforeRead;
};

class OpenClawGatewayRPCClientHandshakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a listening backend no test here can connect, so SetUp stops at once and shows
        // the socket's error.
        ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString();
        // Grants enough for approvals, both the session.approval event and the operator.approvals
        // scope. Tests about less set a hello of their own.
        gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s, u"agent.wait"_s, u"sessions.messages.subscribe"_s},
            {u"chat"_s, u"session.approval"_s}, {u"operator.read"_s, u"operator.write"_s, u"operator.approvals"_s}));
    }

    // Makes the client at its first use and keeps it for the rest of the test, so a later connect
    // meets the state that the one before left behind.
    OpenClawGatewayRPCClient &client()
    {
        if (!m_client)
            m_client = std::make_unique<OpenClawGatewayRPCClient>(dependencies);
        return *m_client;
    }

    // Runs the connect to its end. std::nullopt means it succeeded; anything else is the error it
    // ended with.
    std::optional<OpenClawGatewayRPCError> connect(const std::optional<QString> &credential)
    {
        return test::openClawErrorOf(client().connect(gateway.url(), credential));
    }

    static test::FakeInfoDictionary versioned(const QString &version)
    {
        test::FakeInfoDictionary dictionary;
        dictionary.setVersion(version);
        return dictionary;
    }

    // Goes to the same identity store as the client, so after a connect it gives the identity the
    // client signed with. Before one, it would make it.
    OpenClawGatewayDeviceIdentity storedIdentity() { return test::runTask(identities.loadOrCreate()); }

    // Reads through the client's own token store, under the role that the client connects with.
    std::optional<OpenClawGatewayDeviceToken> storedToken()
    {
        return test::runTask(dependencies.deviceTokens.read(gateway.url(), u"operator"_s));
    }

    void storeToken(const QString &token)
    {
        // The scopes are left empty, as these tests are about the token's text.
        test::runTask(dependencies.deviceTokens.save({.token = token, .scopes = {}}, gateway.url(), u"operator"_s));
    }

    fake::FakeBackend backend;
    FakeOpenClawGateway gateway{backend};
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info = versioned(u"1.2.3"_s);
    // Has to follow secrets and come before dependencies, which take both.
    OpenClawGatewayDeviceIdentityStore identities{secrets};
    OpenClawGatewayRPCClient::Dependencies dependencies =
        OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info);

private:
    // Declared last, so it is destroyed first, while the gateway, the stores and the dependencies
    // are still there.
    std::unique_ptr<OpenClawGatewayRPCClient> m_client;
};

TEST_F(OpenClawGatewayRPCClientHandshakeTest, TheConnectRequestIsSignedForItsChallenge)
{
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    ASSERT_EQ(gateway.connects().size(), 1);
    const FakeOpenClawGateway::Connect &sent = gateway.connects().first();
    // The fake gateway checks the signature itself, so the key, the signed text and the signature
    // have to fit together, not just look right.
    EXPECT_EQ(sent.signatureValid, true);
    const OpenClawGatewayDeviceIdentity identity = storedIdentity();
    // Nine fields joined by "|": the version, device id, client id, client mode, role, scopes
    // joined by commas, the challenge's time, the credential and the nonce. Here the last three
    // are 42, secret-token and nonce-1. Both sides build this text for themselves, so a change in
    // order or spelling breaks the signature.
    EXPECT_EQ(sent.expectedSignedText,
        u"v2|"_s + identity.deviceId() + u"|gateway-client|backend|operator|"_s + requestedScopes
            + u"|42|secret-token|nonce-1"_s);

    QJsonObject params = sent.params;
    // Taken out because the id, key and signature differ from run to run. What is left is fixed
    // and can be compared whole, so a key too many fails as well.
    const QJsonObject device = params.take(u"device"_s).toObject();
    EXPECT_EQ(params, jsonObject(R"({"minProtocol":4,"maxProtocol":4,
        "client":{"id":"gateway-client","displayName":"Quorell for Mac","version":"1.2.3","platform":"macos",
            "mode":"backend"},
        "role":"operator","scopes":["operator.read","operator.write","operator.approvals"],
        "caps":["session-scoped-events","chat-only-assistant-text","approvals","exec-approvals","plugin-approvals"],
        "commands":[],"permissions":{},"auth":{"token":"secret-token"}})"));
    EXPECT_EQ(device.value(u"id"_s), identity.deviceId());
    EXPECT_EQ(device.value(u"publicKey"_s), identity.publicKey());
    // The time of the challenge, not of the local clock.
    EXPECT_EQ(device.value(u"signedAt"_s), 42);
    EXPECT_EQ(device.value(u"nonce"_s), u"nonce-1"_s);
    // The 64 bytes of an Ed25519 signature in base64url without padding.
    EXPECT_EQ(device.value(u"signature"_s).toString().size(), 86);
    // The first number is the connection's generation, the second counts requests.
    // ANewConnectEndsTheSessionBefore shows that the count goes on across connects.
    EXPECT_EQ(gateway.requests().first().value(u"id"_s), u"quorell-1-1"_s);
    // The credential travels only inside the request, never on the upgrade.
    EXPECT_TRUE(gateway.session()->request().header("Authorization").isEmpty());

    EXPECT_TRUE(client().attachedDeviceIdentity());
    EXPECT_TRUE(client().canResolveApprovals());
    ASSERT_TRUE(client().hello());
    EXPECT_EQ(client().hello()->methods,
        (QSet<QString>{u"chat.send"_s, u"agent.wait"_s, u"sessions.messages.subscribe"_s}));
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, ABuildWithoutAVersionSaysZero)
{
    info.setVersion(QString());
    // Made again after the change, so the test does not depend on when live() reads the version.
    dependencies = OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info);
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    EXPECT_EQ(gateway.connects().first().params.value(u"client"_s).toObject().value(u"version"_s), u"0"_s);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, TheChallengeIsUsedExactlyAsSent)
{
    // The nonce has spaces at both ends and the time is written as 7.0. The first must go back
    // untrimmed, the second is signed as 7.
    gateway.setChallenge(jsonObject(R"({"nonce":"  a b  ","ts":7.0})"));
    EXPECT_EQ(connect(std::nullopt), std::nullopt);
    const FakeOpenClawGateway::Connect &sent = gateway.connects().first();
    EXPECT_EQ(sent.signatureValid, true);
    // No credential and no stored token: no "auth", an empty eighth field.
    EXPECT_FALSE(sent.params.contains(u"auth"_s));
    // The end of the signed text is the time 7, the empty credential between two bars, and the
    // nonce with its spaces. Leaving the empty field out would move the nonce up a place and break
    // the signature.
    EXPECT_TRUE(sent.expectedSignedText.endsWith(u"|7||  a b  "_s)) << sent.expectedSignedText.toStdString();
    const QJsonObject device = sent.params.value(u"device"_s).toObject();
    EXPECT_EQ(device.value(u"nonce"_s), u"  a b  "_s);
    EXPECT_EQ(device.value(u"signedAt"_s), 7);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AChallengeItCannotUseEndsTheSession)
{
    // A nonce of nothing but spaces is refused, although spaces around other text are kept. The
    // time has to be a whole number that is not negative; the text "42" does not count as one. All
    // the cases use one client, so each failed connect must also leave it able to start the next.
    for (const char *payload : {R"({"nonce":"   ","ts":42})", R"({"nonce":7,"ts":42})", R"({"ts":42})",
             R"({"nonce":"n","ts":"42"})", R"({"nonce":"n","ts":-1})", R"({"nonce":"n","ts":1.5})",
             R"({"nonce":"n","ts":true})", R"({"nonce":"n"})"}) {
        SCOPED_TRACE(payload);
        gateway.setChallenge(jsonObject(payload));
        EXPECT_EQ(connect(u"secret-token"_s), openClawError(openclawerror::InvalidFrame{}));
        EXPECT_FALSE(client().hasSession());
    }
    // The challenge is judged before anything is sent, so the gateway got no connect request in
    // any of the cases.
    EXPECT_TRUE(gateway.connects().isEmpty());
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AConnectionThatEndsBeforeTheChallengeFailsTheConnect)
{
    // No challenge is sent, which keeps the client waiting after the socket has opened.
    gateway.setChallenge(std::nullopt);
    test::OpenClawOutcome<void> connecting;
    auto running = test::collectOpenClaw(client().connect(gateway.url(), u"secret-token"_s), connecting);
    // The socket must be open before it is dropped, or the test would be about a failed opening
    // instead.
    ASSERT_TRUE(test::pumpUntil([&] { return gateway.session() != nullptr; }));
    gateway.session()->drop();
    ASSERT_TRUE(test::pumpUntil([&] { return connecting.done; }));
    EXPECT_EQ(connecting.error, openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_FALSE(client().hasSession());
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AGatewayThatIsNotThereFailsTheConnect)
{
    // Listens just long enough to be given a free port and then closes it, so the address is a
    // right one with nobody behind it.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    QUrl nowhere = gateway.url();
    nowhere.setPort(unused.serverPort());
    unused.close();
    EXPECT_EQ(test::openClawErrorOf(client().connect(nowhere, std::nullopt)),
        openClawError(openclawerror::ConnectionClosed{}));
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AnAddressTheClientRefusesChangesNothing)
{
    EXPECT_EQ(test::openClawErrorOf(client().connect(QUrl(u"ws://192.168.1.4:18789"_s), u"t"_s)),
        openClawError(openclawerror::InvalidEndpoint{}));
    // The address is turned down before the generation goes up, so a refused address does not
    // count as a connection.
    EXPECT_EQ(client().generation(), 0u);
    EXPECT_EQ(gateway.sessionCount(), 0);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, WithoutAnIdentityTheConnectCarriesNoDevice)
{
    // The provider answers that there is no identity, which is not a failure: the connect goes on
    // without a device. AnIdentityThatCannotBeHadEndsTheSession has the other case, where the
    // provider's error ends it.
    dependencies.deviceIdentityProvider = []() -> QCoro::Task<std::optional<OpenClawGatewayDeviceIdentity>> {
        co_return std::nullopt;
    };
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    EXPECT_FALSE(gateway.connects().first().params.contains(u"device"_s));
    EXPECT_FALSE(client().attachedDeviceIdentity());
    // Whatever the scopes and events, no approval authority.
    EXPECT_FALSE(client().canResolveApprovals());
    EXPECT_EQ(client().authoritySummary().value(u"approval_authority"_s), false);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AnIdentityThatCannotBeHadEndsTheSession)
{
    // The token store shares these secrets, but it reads a failure as no token, so the error that
    // comes out is the identity's.
    secrets.setFailure(SecretStoreError::Kind::noBackend);
    EXPECT_EQ(connect(u"secret-token"_s), openClawError(openclawerror::DeviceIdentityUnavailable{}));
    EXPECT_FALSE(client().hasSession());
    EXPECT_TRUE(gateway.connects().isEmpty());
    // The close frame crosses a real socket, so it may arrive after connect has already failed.
    EXPECT_TRUE(test::pumpUntil([&] { return gateway.session()->clientCloseCode().has_value(); }));
    EXPECT_EQ(gateway.session()->clientCloseCode(), 1001);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AHelloItCannotReadFailsTheConnect)
{
    const QJsonObject good = FakeOpenClawGateway::hello({u"chat.send"_s}, {}, {});
    // Copies the good hello and replaces one top-level key, so each case is wrong in one place.
    const auto changed = [&](const char *key, const QJsonValue &value) {
        QJsonObject hello = good;
        hello.insert(QString::fromLatin1(key), value);
        return hello;
    };
    // insert can replace a key but not take it away, so the hello without a policy is made by
    // hand.
    QJsonObject withoutPolicy = good;
    withoutPolicy.remove(u"policy"_s);
    const struct
    {
        const char *name;
        QJsonObject hello;
    } cases[] = {
        {"protocol 3", changed("protocol", 3)},
        {"the protocol in text", changed("protocol", u"4"_s)},
        {"no policy", withoutPolicy},
        {"a limit of 0", changed("policy", jsonObject(R"({"maxPayload":0})"))},
        {"a fractional limit", changed("policy", jsonObject(R"({"maxPayload":1.5})"))},
        {"methods that are no array", changed("features", jsonObject(R"({"methods":"chat.send","events":[]})"))},
        {"an event that is no text", changed("features", jsonObject(R"({"methods":[],"events":[1]})"))},
        {"no scopes", changed("auth", jsonObject(R"({"role":"operator"})"))},
        {"a device token that is no text", changed("auth", jsonObject(R"({"scopes":[],"deviceToken":5})"))},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        gateway.setHello(testCase.hello);
        // A hello of the right protocol with a malformed part ends the same way as one of another
        // protocol; the caller does not learn which part it was.
        EXPECT_EQ(connect(u"secret-token"_s), openClawError(openclawerror::UnsupportedProtocol{}));
        EXPECT_FALSE(client().hasSession());
        // A hello that was refused must not be left behind as if it had been granted.
        EXPECT_FALSE(client().hello());
    }
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AConnectAnsweredWithoutAHelloFailsIt)
{
    gateway.setHello(jsonObject(R"({"type":"welcome"})"));
    EXPECT_EQ(connect(u"secret-token"_s), openClawError(openclawerror::UnsupportedProtocol{}));
    EXPECT_FALSE(client().hasSession());
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, TheHellosLimitHoldsInBothDirections)
{
    // 1048576 is below the client's default of 26214400, so the hello lowers the limit here.
    // AFrameOverTheDefaultLimitEndsTheSession shows that it cannot raise it.
    gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s}, {}, {}, 1048576));
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    EXPECT_EQ(client().inboundFrameLimit(), 1048576);
    // The text alone is as long as the limit, so the JSON around it takes the frame over. The
    // request must fail for its size.
    EXPECT_EQ(test::openClawErrorOf(client().request(u"chat.send"_s, {{u"m"_s, QString(1048576, u'x')}})),
        openClawError(openclawerror::InvalidFrame{}));
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AnIssuedDeviceTokenIsKeptAndPresentedNextTime)
{
    // The empty text at the end is the device token. It counts as none issued, so nothing is
    // stored.
    gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s}, {}, {u"operator.read"_s}, 26214400, u""_s));
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    EXPECT_EQ(storedToken(), std::nullopt);

    gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s}, {}, {u"operator.read"_s, u"operator.approvals"_s},
        26214400, u"device-token-1"_s));
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    // The scopes kept are those the hello granted with the token, not the longer list that was
    // asked for.
    EXPECT_EQ(storedToken(),
        (OpenClawGatewayDeviceToken{.token = u"device-token-1"_s,
            .scopes = {u"operator.read"_s, u"operator.approvals"_s}}));
    EXPECT_TRUE(secrets.secret(tokenService, gateway.url().toString() + u"|operator"_s));

    // An empty credential counts as none.
    EXPECT_EQ(connect(u""_s), std::nullopt);
    const FakeOpenClawGateway::Connect &next = gateway.connects().last();
    // A stored token goes out under "deviceToken", not under "token" like a credential from the
    // caller. Both fill the same field of the signed text, as the check on its ending shows.
    EXPECT_EQ(next.params.value(u"auth"_s), jsonObject(R"({"deviceToken":"device-token-1"})"));
    EXPECT_EQ(next.signatureValid, true);
    // The nonce is nonce-3 because this is the third connect of the test.
    EXPECT_TRUE(next.expectedSignedText.endsWith(u"|device-token-1|nonce-3"_s));
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AMismatchedDeviceTokenIsDroppedAndTheConnectTriedOnceMore)
{
    storeToken(u"stale-token"_s);
    gateway.refuseAsMismatched(u"stale-token"_s);
    // The caller sees one connect that succeeded; the refusal and the second attempt stay inside
    // it.
    EXPECT_EQ(connect(std::nullopt), std::nullopt);
    EXPECT_EQ(storedToken(), std::nullopt);
    ASSERT_EQ(gateway.connects().size(), 2);
    EXPECT_EQ(gateway.connects().at(0).params.value(u"auth"_s), jsonObject(R"({"deviceToken":"stale-token"})"));
    // The caller gave no credential and the stored token is gone, so the second attempt has
    // nothing to present.
    EXPECT_FALSE(gateway.connects().at(1).params.contains(u"auth"_s));
    // Each attempt answers its own challenge on its own socket.
    EXPECT_EQ(gateway.sessionCount(), 2);
    EXPECT_EQ(gateway.connects().at(1).params.value(u"device"_s).toObject().value(u"nonce"_s), u"nonce-2"_s);
    EXPECT_TRUE(client().hello());
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AClientClosedWhileItsMismatchedTokenGoesDoesNotTryAgain)
{
    storeToken(u"stale-token"_s);
    gateway.refuseAsMismatched(u"stale-token"_s);
    // The owner closes the client (a cancelled call) as the refused token is
    // read again, after the first attempt.
    bool closed = false;
    ClosingSecretStore tokenSecrets(secrets, [&] {
        // The token is also read for the first attempt, while connects() is still empty, and the
        // size check lets that read pass. std::exchange makes sure that the close happens once,
        // however often the token is read after that.
        if (gateway.connects().size() == 1 && !std::exchange(closed, true))
            client().close(OpenClawGatewayRPCError(openclawerror::ConnectionClosed{}));
    });
    // Only the token store gets the wrapper. The identity store keeps the plain secrets, so its
    // reads cannot set off the close.
    dependencies.deviceTokens = OpenClawGatewayDeviceTokenStore(tokenSecrets);
    EXPECT_EQ(connect(std::nullopt), openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_TRUE(closed);
    // The client has to notice after the wait that it was closed. Without that check it would open
    // a second socket for an owner who has already gone.
    EXPECT_EQ(gateway.connects().size(), 1);
    EXPECT_EQ(gateway.sessionCount(), 1);
    EXPECT_FALSE(client().hasSession());
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AMismatchWithNoStoredTokenFailsAtOnce)
{
    gateway.refuseAsMismatched(u"secret-token"_s);
    // The same refusal is expected from both connects below: in the first from the only attempt,
    // in the second from the retry.
    const openclawerror::RequestRejected mismatch{u"UNAUTHORIZED"_s, false, u"AUTH_DEVICE_TOKEN_MISMATCH"_s, {}};
    EXPECT_EQ(connect(u"secret-token"_s), openClawError(mismatch));
    EXPECT_EQ(gateway.connects().size(), 1);
    // The rejected session stays open, with no hello.
    EXPECT_TRUE(client().hasSession());
    // No hello means nothing was granted, so the client answers as if it were not connected,
    // although the socket is open.
    EXPECT_EQ(test::openClawErrorOfCall([&] { client().requireAdvertised(u"chat.send"_s); }),
        openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_EQ(test::openClawErrorOfCall([&] { client().authoritySummary(); }),
        openClawError(openclawerror::ConnectionClosed{}));
    // A plain false here and no error, unlike the two calls above, so it can be asked in any
    // state.
    EXPECT_FALSE(client().canResolveApprovals());

    // With a stored token the retry's own mismatch is the outcome; no third try.
    storeToken(u"stale-token"_s);
    // The gateway refuses only secret-token, so the first attempt must have presented the caller's
    // credential and not the stored token. The mismatch still drops the stored token and brings
    // one retry, which presents the same credential again.
    EXPECT_EQ(connect(u"secret-token"_s), openClawError(mismatch));
    // One connect from the first half of the test and two from the second.
    EXPECT_EQ(gateway.connects().size(), 3);
    EXPECT_EQ(storedToken(), std::nullopt);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, TheAuthorityIsWhatTheHelloGranted)
{
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    // The lists come out sorted: the hello names chat.send before agent.wait, the summary the
    // other way round. This keeps the summary the same whatever order the gateway uses.
    EXPECT_EQ(client().authoritySummary(), jsonObject(R"({
        "methods":["agent.wait","chat.send","sessions.messages.subscribe"],"events":["chat","session.approval"],
        "scopes":["operator.approvals","operator.read","operator.write"],"approval_authority":true})"));

    const auto check = [&](const QString &method, std::optional<QString> event, std::optional<QString> scope) {
        return test::openClawErrorOfCall([&] { client().requireAdvertised(method, event, scope); });
    };
    EXPECT_EQ(check(u"chat.send"_s, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(check(u"chat.send"_s, u"chat"_s, u"operator.approvals"_s), std::nullopt);
    // The method, event and scope are checked in that order and the first one missing is reported.
    // Here all three are wrong and the method's error comes out; with a good method it is the
    // event's.
    EXPECT_EQ(check(u"chat.abort"_s, u"nope"_s, u"nope"_s), openClawError(openclawerror::UnsupportedMethod{}));
    EXPECT_EQ(check(u"chat.send"_s, u"nope"_s, u"nope"_s), openClawError(openclawerror::UnsupportedEvent{}));
    EXPECT_EQ(check(u"chat.send"_s, u"chat"_s, u"operator.admin"_s), openClawError(openclawerror::InsufficientScope{}));

    // The approval event is the summary's alone.
    gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s}, {u"chat"_s}, {u"operator.approvals"_s}));
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    // Needs the device identity and the operator.approvals scope but not the session.approval
    // event, so it can differ from approval_authority in the summary.
    EXPECT_TRUE(client().canResolveApprovals());
    EXPECT_EQ(client().authoritySummary().value(u"approval_authority"_s), false);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, EventsAndFramesCrossTheRealSocket)
{
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    fake::WebSocketSession &session = *gateway.session();
    session.sendText(u"{\"type\":\"event\",\"event\":\"chat\",\"seq\":1,\"payload\":{\"t\":\"ü\"}}"_s, 7);
    // A binary message is read like a text one as long as it holds UTF-8 JSON. It is sent before
    // the first event is fetched, so events also have to wait in order.
    session.sendBinary(QByteArray(R"({"type":"event","event":"chat","seq":2})"));
    EXPECT_EQ(test::runTask(client().nextEvent()).value,
        jsonObject(R"({"type":"event","event":"chat","seq":1,"payload":{"t":"ü"}})"));
    EXPECT_EQ(test::runTask(client().nextEvent()).value.value(u"seq"_s), 2);
    // \xc3 opens a two-byte character, but a quote follows, so this is not UTF-8. It must end the
    // session and not be read with a replacement character.
    session.sendBinary(QByteArray("{\"type\":\"event\",\"event\":\"\xc3\"}"));
    EXPECT_EQ(test::openClawErrorOf(client().nextEvent()), openClawError(openclawerror::InvalidFrame{}));
    EXPECT_TRUE(test::pumpUntil([&] { return session.clientCloseCode().has_value(); }));
    EXPECT_EQ(session.clientCloseCode(), 1001);
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, AFrameOverTheDefaultLimitEndsTheSession)
{
    // The hello offers far more than the client's default, which must still hold for incoming
    // frames: 26214400 bytes pass and one more fails.
    gateway.setHello(FakeOpenClawGateway::hello({u"chat.send"_s}, {}, {}, 100000000));
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    const QString head = u"{\"type\":\"event\",\"event\":\"big\",\"pad\":\""_s;
    // Fills the frame with "x" to the exact size, taking off the head and the two closing
    // characters. For 26214400 bytes the head is 37, which leaves 26214361. It is all ASCII, so
    // characters and bytes are the same number.
    const auto eventOfSize = [&](qsizetype bytes) { return head + QString(bytes - head.size() - 2, u'x') + u"\"}"_s; };
    // Large frames take a while under the sanitizers.
    const auto nextEvent = [&] {
        test::OpenClawOutcome<OpenClawGatewayFrame> outcome;
        auto running = test::collectOpenClaw(client().nextEvent(), outcome);
        EXPECT_TRUE(test::pumpUntil([&] { return outcome.done; }, std::chrono::seconds(60)));
        return outcome;
    };
    gateway.session()->sendText(eventOfSize(26214400));
    const test::OpenClawOutcome<OpenClawGatewayFrame> whole = nextEvent();
    ASSERT_TRUE(whole.value);
    // Only the name is checked, which is enough to show that the largest frame allowed came
    // through and was parsed.
    EXPECT_EQ(whole.value->value.value(u"event"_s), u"big"_s);
    gateway.session()->sendText(eventOfSize(26214401));
    EXPECT_EQ(nextEvent().error, openClawError(openclawerror::InvalidFrame{}));
}

TEST_F(OpenClawGatewayRPCClientHandshakeTest, ANewConnectEndsTheSessionBefore)
{
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    // Kept from before the second connect, after which gateway.session() gives the new session.
    fake::WebSocketSession *first = gateway.session();
    test::OpenClawOutcome<OpenClawGatewayFrame> waiting;
    // This call is still waiting when the second connect starts. It has to end with its own
    // session, neither hanging on nor taking an event from the new one.
    auto running = test::collectOpenClaw(client().nextEvent(), waiting);
    EXPECT_EQ(connect(u"secret-token"_s), std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return waiting.done; }));
    EXPECT_EQ(waiting.error, openClawError(openclawerror::ConnectionClosed{}));
    EXPECT_TRUE(test::pumpUntil([&] { return first->clientCloseCode().has_value(); }));
    EXPECT_EQ(first->clientCloseCode(), 1001);
    // Goes up by one for each of the two connects, which lets work of an older connection be told
    // from that of the current one.
    EXPECT_EQ(client().generation(), 2u);
    // The second connection's first request is still the client's second one, so an id does not
    // come back after a reconnect.
    EXPECT_EQ(gateway.requests().last().value(u"id"_s), u"quorell-2-2"_s);
}

} // namespace
} // namespace quorell::openclawrpchandshaketest
