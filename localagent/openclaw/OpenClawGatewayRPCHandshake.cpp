/*
 * Opens a session in a fixed order: socket, receive loop, challenge, credential, device signature,
 * connect request, hello. The outer coroutine validates the address and may repeat the whole
 * attempt once, after dropping a stored device token. An attempt shares the client's session
 * members with the receive loop, which delivers the challenge and the response it waits for. Since
 * a close or a newer session can come during any wait, the attempt keeps its own generation number
 * and checks it before going on.
 */
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"

#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <utility>

namespace quorell {

namespace {

// The client id and mode go both into the request and into the signed text, so the two must stay
// the same values; sharing the constants ensures it.
const QString openClawClientId = QStringLiteral("gateway-client");
const QString openClawClientMode = QStringLiteral("backend");
const QString openClawSignatureVersion = QStringLiteral("v2");
const QString openClawDeviceTokenMismatch = QStringLiteral("AUTH_DEVICE_TOKEN_MISMATCH");

const QStringList &openClawRequestedScopes()
{
    // The order counts: the list is sent as an array and also joined with commas into the signed
    // text.
    static const QStringList scopes{QStringLiteral("operator.read"), QStringLiteral("operator.write"),
        QStringLiteral("operator.approvals")};
    return scopes;
}

const QStringList &openClawCapabilities()
{
    static const QStringList capabilities{QStringLiteral("session-scoped-events"),
        QStringLiteral("chat-only-assistant-text"), QStringLiteral("approvals"), QStringLiteral("exec-approvals"),
        QStringLiteral("plugin-approvals")};
    return capabilities;
}

// What a usable challenge gives the connect request: its nonce exactly as
// sent, and the gateway's own timestamp.
struct OpenClawChallenge
{
    QString nonce;
    qint64 timestamp = 0;
};

std::optional<OpenClawChallenge> openClawChallenge(const OpenClawGatewayFrame &frame)
{
    const QJsonValue payload = frame.value.value(QLatin1StringView("payload"));
    // A missing payload reads as an undefined value, which is no object, so it is refused here
    // too.
    if (!payload.isObject())
        return std::nullopt;
    const QJsonValue nonce = payload.toObject().value(QLatin1StringView("nonce"));
    const std::optional<qint64> timestamp =
        gatewayNonNegativeInteger(payload.toObject().value(QLatin1StringView("ts")));
    // Blankness is only tested; a nonce with spaces around it is kept whole, because it must go
    // back unchanged.
    if (!nonce.isString() || text::isBlank(nonce.toString()) || !timestamp)
        return std::nullopt;
    return OpenClawChallenge{.nonce = nonce.toString(), .timestamp = *timestamp};
}

// The credential of a connect request: {"token": ...} or {"deviceToken": ...}.
struct OpenClawConnectAuth
{
    // The key is the JSON member's name. Only the value enters the signed text, so a token and a
    // device token with the same characters sign alike.
    QString key;
    QString value;

    static OpenClawConnectAuth token(const QString &token) { return {QStringLiteral("token"), token}; }
    static OpenClawConnectAuth deviceToken(const QString &token) { return {QStringLiteral("deviceToken"), token}; }
};

QJsonObject openClawConnectParams(const QString &clientVersion, const std::optional<OpenClawConnectAuth> &auth)
{
    // Minimum and maximum are the same number, so the gateway is offered exactly one version, 4.
    QJsonObject params{{QStringLiteral("minProtocol"), OpenClawGatewayRPCClient::protocolVersion},
        {QStringLiteral("maxProtocol"), OpenClawGatewayRPCClient::protocolVersion},
        {QStringLiteral("client"),
            QJsonObject{{QStringLiteral("id"), openClawClientId},
                {QStringLiteral("displayName"), QStringLiteral("Quorell for Mac")},
                {QStringLiteral("version"), clientVersion}, {QStringLiteral("platform"), QStringLiteral("macos")},
                {QStringLiteral("mode"), openClawClientMode}}},
        {QStringLiteral("role"), QString(OpenClawGatewayRPCClient::role)},
        {QStringLiteral("scopes"), QJsonArray::fromStringList(openClawRequestedScopes())},
        {QStringLiteral("caps"), QJsonArray::fromStringList(openClawCapabilities())},
        {QStringLiteral("commands"), QJsonArray()}, {QStringLiteral("permissions"), QJsonObject()}};
    // Without a credential the "auth" member is left out altogether, while the signed text keeps
    // an empty field in its place.
    if (auth)
        params.insert(QStringLiteral("auth"), QJsonObject{{auth->key, auth->value}});
    return params;
}

// What the device signs: version, device, client, mode, role, scopes, the
// challenge's time, the credential sent ("" without one) and its nonce.
QString openClawSignedText(const OpenClawGatewayDeviceIdentity &identity, const OpenClawChallenge &challenge,
    const std::optional<OpenClawConnectAuth> &auth)
{
    // With device id "d1", time 1700, token "t" and nonce "n1" this gives
    // "v2|d1|gateway-client|backend|operator|operator.read,operator.write,operator.approvals|1700|t|n1".
    // Without a credential the end is "1700||n1": the empty field stays, so the later ones keep
    // their positions.
    return QStringList{openClawSignatureVersion, identity.deviceId(), openClawClientId, openClawClientMode,
        QString(OpenClawGatewayRPCClient::role), openClawRequestedScopes().join(u','),
        QString::number(challenge.timestamp), auth ? auth->value : QString(), challenge.nonce}
        .join(u'|');
}

} // namespace

QCoro::Task<void> OpenClawGatewayRPCClient::connect(QUrl gatewayUrl, std::optional<QString> credential)
{
    // Checked before establishSession, whose first act is to close the current session; a refused
    // address therefore leaves that session running.
    const std::optional<QUrl> url = validatedGatewayURL(gatewayUrl.toString(QUrl::FullyEncoded));
    if (!url)
        throw OpenClawGatewayRPCError(openclawerror::InvalidEndpoint{});
    const QPointer<OpenClawGatewayRPCClient> self(this);
    const OpenClawGatewayDeviceTokenStore tokens = m_deps.deviceTokens;
    const QString tokenRole(role);

    // The error is carried out of the handler because a coroutine cannot co_await inside a catch
    // block, and the recovery below has to wait.
    std::optional<OpenClawGatewayRPCError> failure;
    try {
        co_await establishSession(*url, credential);
    } catch (const OpenClawGatewayRPCError &error) {
        failure = error;
    }
    if (!failure)
        co_return;
    // Only a stored device token the gateway refused as mismatched goes, and
    // then once: the second attempt's outcome stands, whatever it is.
    const auto *rejected = failure->caseAs<openclawerror::RequestRejected>();
    // An absent detail code compares unequal, so a rejection without details is passed on as it
    // is.
    if (!rejected || rejected->detailCode != openClawDeviceTokenMismatch)
        throw *failure;
    // A client its owner closes while the token goes (a cancelled call)
    // opens no second session.
    const quint64 closes = m_closeCount;
    // With nothing stored there is nothing to delete and a second attempt would send the same
    // request, so the first rejection stands.
    const std::optional<OpenClawGatewayDeviceToken> stored = co_await tokens.read(*url, tokenRole);
    if (!stored)
        throw *failure;
    co_await guarded(self, tokens.remove(*url, tokenRole));
    // self is used without a null test, which relies on guarded() not coming back normally once
    // the client is gone. The count was taken after the first attempt, because that attempt closes
    // the client itself.
    if (self->m_closeCount != closes)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    co_await self->establishSession(*url, credential);
}

void OpenClawGatewayRPCClient::requireSession(const QPointer<OpenClawGatewayRPCClient> &self, quint64 generation)
{
    // The null test comes first because the others dereference self. The generation shows a newer
    // session; the socket shows a close that no new session followed.
    if (!self || self->m_generation != generation || !self->m_socket)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
}

QCoro::Task<void> OpenClawGatewayRPCClient::establishSession(QUrl gatewayUrl, std::optional<QString> credential)
{
    const QPointer<OpenClawGatewayRPCClient> self(this);
    // Ends any earlier session and leaves no challenge, hello, sequence or
    // device mark, and the default frame limit.
    close(OpenClawGatewayRPCError(openclawerror::ConnectionClosed{}));
    // The local copy is what later checks compare with, since the member moves on when another
    // attempt begins during a wait.
    const quint64 generation = ++m_generation;

    const std::shared_ptr<OpenClawGatewaySocket> socket = m_deps.socketFactory(gatewayUrl);
    // Set before awaitChallenge, which throws connectionClosed when there is no socket.
    m_socket = socket;
    // Started once this attempt waits, so that nothing the loop reads can
    // end the session before it is set up.
    auto loop = [self, socket, generation](CancellationToken token) {
        // receiveLoop is static and takes its arguments by value, so its coroutine owns them and
        // does not depend on this lambda's captures.
        return receiveLoop(self, socket, generation, std::move(token));
    };
    m_receiveTask = startTaskLater(std::move(loop));

    const OpenClawGatewayFrame challengeFrame = co_await awaitChallenge();
    // The waiter resumes on a later turn than the one that completed it, so the session can end
    // between the challenge's arrival and this line.
    requireSession(self, generation);
    const std::optional<OpenClawChallenge> challenge = openClawChallenge(challengeFrame);
    if (!challenge) {
        close(OpenClawGatewayRPCError(openclawerror::InvalidFrame{}));
        throw OpenClawGatewayRPCError(openclawerror::InvalidFrame{});
    }
    // Set before the request goes out: handleResponse files a newly issued device token under this
    // address.
    m_connectedEndpoint = gatewayUrl;

    std::optional<OpenClawConnectAuth> auth;
    // An empty credential counts as none, and a given one keeps the stored device token from being
    // read.
    if (credential && !credential->isEmpty()) {
        auth = OpenClawConnectAuth::token(*credential);
    } else {
        const OpenClawGatewayDeviceTokenStore tokens = m_deps.deviceTokens;
        const QString tokenRole(role);
        const std::optional<OpenClawGatewayDeviceToken> stored = co_await tokens.read(gatewayUrl, tokenRole);
        requireSession(self, generation);
        if (stored)
            auth = OpenClawConnectAuth::deviceToken(stored->token);
    }
    QJsonObject params = openClawConnectParams(m_deps.clientVersion, auth);

    // Copied to a local, since the client and its dependencies may be destroyed while the
    // provider's coroutine is still running.
    const DeviceIdentityProvider provider = m_deps.deviceIdentityProvider;
    std::optional<OpenClawGatewayDeviceIdentity> identity;
    bool identityFailed = false;
    try {
        identity = co_await provider();
    } catch (...) {
        identityFailed = true;
    }
    // Checked before identityFailed is looked at, so a session that ended meanwhile is reported as
    // closed and not as an identity failure.
    requireSession(self, generation);
    if (identity) {
        try {
            // Signs the same auth value that params already carries. "signedAt" and "nonce" below
            // must equal the signed ones, hence both come from the challenge and not from a local
            // clock.
            const QString signature = identity->sign(openClawSignedText(*identity, *challenge, auth));
            params.insert(QStringLiteral("device"),
                QJsonObject{{QStringLiteral("id"), identity->deviceId()},
                    {QStringLiteral("publicKey"), identity->publicKey()}, {QStringLiteral("signature"), signature},
                    {QStringLiteral("signedAt"), challenge->timestamp}, {QStringLiteral("nonce"), challenge->nonce}});
        } catch (...) {
            identityFailed = true;
        }
    }
    if (identityFailed) {
        close(OpenClawGatewayRPCError(openclawerror::DeviceIdentityUnavailable{}));
        throw OpenClawGatewayRPCError(openclawerror::DeviceIdentityUnavailable{});
    }
    m_attachedDeviceIdentity = identity.has_value();

    // The hello is read while the response is handled; a rejection leaves
    // the session open with no hello.
    const QString method = QStringLiteral("connect");
    co_await request(method, params);
    requireSession(self, generation);
    // An "ok" response whose payload is not a hello completes the request but leaves m_hello
    // empty, and ends here.
    if (!m_hello) {
        close(OpenClawGatewayRPCError(openclawerror::UnsupportedProtocol{}));
        throw OpenClawGatewayRPCError(openclawerror::UnsupportedProtocol{});
    }
}

QCoro::Task<OpenClawGatewayFrame> OpenClawGatewayRPCClient::awaitChallenge()
{
    // The challenge may have arrived before anyone waited; handleEvent keeps it for this case.
    if (m_challenge)
        co_return OpenClawGatewayFrame(*m_challenge);
    if (!m_socket)
        throw OpenClawGatewayRPCError(openclawerror::ConnectionClosed{});
    // Stored before the wait begins, so handleEvent finds it: that side completes the stored copy
    // and this coroutine wakes through its own.
    const FrameWaiter waiter;
    m_challengeWaiter = waiter;
    co_return co_await waiter.wait();
}

} // namespace quorell
