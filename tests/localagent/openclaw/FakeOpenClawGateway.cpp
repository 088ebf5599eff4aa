/*
 * Plays an OpenClaw gateway over a fake WebSocket route, so that a client's handshake and requests
 * can be tested without a real one. Each new session is sent a challenge; the client's connect
 * request is then checked against that challenge and answered with the hello payload or a
 * rejection, and other requests go to a function the test supplies. The gateway owns the shared
 * state, while the route's callbacks hold it weakly and go quiet once the gateway is gone. A
 * challenge has to be set before the session opens, whereas the hello, the refused credentials and
 * the answer function are read at each request.
 */
#include "tests/localagent/openclaw/FakeOpenClawGateway.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

#include <openssl/evp.h>

#include <memory>
#include <utility>

namespace quorell::test {

// The backend and the route are borrowed pointers, so the backend must outlive the gateway's use
// of them.
struct FakeOpenClawGatewayState
{
    fake::FakeBackend *backend = nullptr;
    QByteArray path;
    fake::WebSocketRoute *route = nullptr;
    // The test's challenge payload (none: no challenge at all); when unset,
    // a nonce of the session's own and the time 42.
    std::optional<std::optional<QJsonObject>> challenge;
    QJsonObject hello;
    // Credentials refused as mismatched, whether the client sends them as token or as deviceToken.
    QSet<QString> mismatched;
    // When this is unset or returns nothing, the request stays unanswered, which lets a test leave
    // a client waiting.
    std::function<std::optional<QJsonObject>(const QJsonObject &)> answer;
    QList<FakeOpenClawGateway::Connect> connects;
    // Holds what clients sent, connect requests and frames of other types included.
    QList<QJsonObject> requests;
    int sessions = 0;
};

namespace {

QByteArray fakeGatewayText(const QJsonObject &frame)
{
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

// Repeats the request's id so the client can match the response; the body goes under "payload" on
// success and under "error" otherwise.
QJsonObject fakeGatewayResponse(const QJsonObject &request, bool ok, const QJsonObject &body)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("res")},
        {QStringLiteral("id"), request.value(QStringLiteral("id"))}, {QStringLiteral("ok"), ok},
        {ok ? QStringLiteral("payload") : QStringLiteral("error"), body}};
}

QJsonObject fakeGatewayRejection(const QJsonObject &request, const QString &code, const QString &detailCode)
{
    return fakeGatewayResponse(request, false,
        QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("retryable"), false},
            {QStringLiteral("details"), QJsonObject{{QStringLiteral("code"), detailCode}}}});
}

// Checks an Ed25519 signature over the whole message. OpenSSL gives no key for a public key of the
// wrong length, and the null check turns that into false. No digest is named because Ed25519 does
// its own hashing, and only a return of 1 means valid, as errors may be negative.
bool fakeGatewayVerifies(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char *>(publicKey.constData()), std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               std::size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
               std::size_t(message.size()))
        == 1;
}

// How the gateway judges a connect request on the session it challenged.
FakeOpenClawGateway::Connect fakeGatewayJudge(const QJsonObject &params, const QJsonObject &challenge)
{
    FakeOpenClawGateway::Connect connect;
    connect.params = params;
    const QJsonValue device = params.value(QStringLiteral("device"));
    // Without a device block there is no signature to judge, so only the parameters are recorded.
    if (!device.isObject())
        return connect;
    const QJsonObject block = device.toObject();
    const QJsonObject auth = params.value(QStringLiteral("auth")).toObject();
    // A token field takes precedence over deviceToken as soon as it is present, and the client has
    // to sign the same choice.
    const QString credential = auth.contains(QStringLiteral("token"))
        ? auth.value(QStringLiteral("token")).toString()
        : auth.value(QStringLiteral("deviceToken")).toString();
    QStringList scopes;
    for (const QJsonValue &scope : params.value(QStringLiteral("scopes")).toArray())
        scopes.append(scope.toString());
    const QJsonObject client = params.value(QStringLiteral("client")).toObject();
    const QString timestamp = QString::number(challenge.value(QStringLiteral("ts")).toInteger());
    const QString nonce = challenge.value(QStringLiteral("nonce")).toString();
    // The order of the fields is part of the signature. Scopes a and b, time 42, token t and
    // nonce-1 end the text as "|a,b|42|t|nonce-1"; scopes keep the order in which they were sent.
    const QStringList fields{QStringLiteral("v2"), block.value(QStringLiteral("id")).toString(),
        client.value(QStringLiteral("id")).toString(), client.value(QStringLiteral("mode")).toString(),
        params.value(QStringLiteral("role")).toString(), scopes.join(u','), timestamp, credential, nonce};
    connect.expectedSignedText = fields.join(u'|');

    const QByteArray publicKey = QByteArray::fromBase64(block.value(QStringLiteral("publicKey")).toString().toLatin1(),
        QByteArray::Base64UrlEncoding);
    const QByteArray signature = QByteArray::fromBase64(block.value(QStringLiteral("signature")).toString().toLatin1(),
        QByteArray::Base64UrlEncoding);
    // A device's id is the lowercase hex SHA-256 of its raw public key, so an id cannot be paired
    // with another key.
    const bool ownsId = QString::fromLatin1(QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).toHex())
        == block.value(QStringLiteral("id")).toString();
    // The block must repeat this session's time and nonce, so a signature made for an earlier
    // nonce does not pass.
    const bool fresh = block.value(QStringLiteral("signedAt")) == challenge.value(QStringLiteral("ts"))
        && block.value(QStringLiteral("nonce")) == challenge.value(QStringLiteral("nonce"));
    connect.signatureValid =
        ownsId && fresh && fakeGatewayVerifies(publicKey, connect.expectedSignedText.toUtf8(), signature);
    return connect;
}

void fakeGatewayServe(FakeOpenClawGatewayState &state, fake::WebSocketSession &session, const QJsonObject &challenge,
    const fake::WebSocketMessage &message)
{
    const QJsonObject request = message.json().object();
    // Recorded before the type check, so tests also see frames that get no reply.
    state.requests.append(request);
    if (request.value(QStringLiteral("type")) != QStringLiteral("req"))
        return;
    std::optional<QJsonObject> reply;
    if (request.value(QStringLiteral("method")) == QStringLiteral("connect")) {
        const QJsonObject params = request.value(QStringLiteral("params")).toObject();
        const FakeOpenClawGateway::Connect connect = fakeGatewayJudge(params, challenge);
        // Recorded before the verdict, so a refused connect can be inspected too.
        state.connects.append(connect);
        const QJsonObject auth = params.value(QStringLiteral("auth")).toObject();
        const bool mismatched = state.mismatched.contains(auth.value(QStringLiteral("token")).toString())
            || state.mismatched.contains(auth.value(QStringLiteral("deviceToken")).toString());
        // The signature is judged first: a connect with both a bad signature and a refused
        // credential reports the signature.
        if (connect.signatureValid == false)
            reply = fakeGatewayRejection(request, QStringLiteral("INVALID_REQUEST"),
                QStringLiteral("DEVICE_SIGNATURE_INVALID"));
        else if (mismatched)
            reply = fakeGatewayRejection(request, QStringLiteral("UNAUTHORIZED"),
                QStringLiteral("AUTH_DEVICE_TOKEN_MISMATCH"));
        else
            reply = fakeGatewayResponse(request, true, state.hello);
    } else if (state.answer) {
        // Sent exactly as returned, so the function has to supply the type and the request's id
        // itself.
        reply = state.answer(request);
    }
    if (reply)
        session.sendText(QString::fromUtf8(fakeGatewayText(*reply)));
}

} // namespace

FakeOpenClawGateway::FakeOpenClawGateway(fake::FakeBackend &backend, const QByteArray &path)
    : m_state(std::make_shared<FakeOpenClawGatewayState>())
{
    m_state->backend = &backend;
    m_state->path = path;
    m_state->hello = hello({QStringLiteral("chat.send")}, {QStringLiteral("chat")}, {QStringLiteral("operator.read")});
    m_state->route = &backend.onWebSocket(path);
    // The state points to the route and the route keeps this callback; a strong pointer here would
    // keep the state alive after the gateway is gone.
    const std::weak_ptr<FakeOpenClawGatewayState> weak = m_state;
    m_state->route->onSession([weak](fake::WebSocketSession &session) {
        const std::shared_ptr<FakeOpenClawGatewayState> state = weak.lock();
        if (!state)
            return;
        // Counted before the nonce is made, so the first session gets "nonce-1".
        ++state->sessions;
        // Three cases: never set gives the default challenge, set to nothing sends none, and set
        // to an object sends that object.
        const std::optional<QJsonObject> payload = state->challenge
            ? *state->challenge
            : QJsonObject{{QStringLiteral("nonce"), QStringLiteral("nonce-%1").arg(state->sessions)},
                {QStringLiteral("ts"), 42}};
        if (payload) {
            session.sendText(
                QString::fromUtf8(fakeGatewayText(QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
                    {QStringLiteral("event"), QStringLiteral("connect.challenge")},
                    {QStringLiteral("payload"), *payload}})));
        }
        // Each session keeps its own copy, so a later setChallenge does not change how an open
        // session is judged.
        const QJsonObject challenge = payload.value_or(QJsonObject());
        // The session is both sender and context, so the handler ends with it and its reference to
        // the session stays valid.
        QObject::connect(&session, &fake::WebSocketSession::messageReceived, &session,
            [weak, &session, challenge](const fake::WebSocketMessage &message) {
                if (const std::shared_ptr<FakeOpenClawGatewayState> alive = weak.lock())
                    fakeGatewayServe(*alive, session, challenge, message);
            });
    });
}

QUrl FakeOpenClawGateway::url() const
{
    QUrl address = m_state->backend->baseUrl();
    address.setScheme(QStringLiteral("ws"));
    address.setPath(QString::fromLatin1(m_state->path));
    return address;
}

// Builds a hello-ok payload for setHello; deviceToken appears in auth only when one is given.
QJsonObject FakeOpenClawGateway::hello(const QStringList &methods, const QStringList &events, const QStringList &scopes,
    qint64 maxPayload, const std::optional<QString> &deviceToken)
{
    QJsonObject auth{{QStringLiteral("scopes"), QJsonArray::fromStringList(scopes)},
        {QStringLiteral("role"), QStringLiteral("operator")}};
    if (deviceToken)
        auth.insert(QStringLiteral("deviceToken"), *deviceToken);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("hello-ok")}, {QStringLiteral("protocol"), 4},
        {QStringLiteral("features"),
            QJsonObject{{QStringLiteral("methods"), QJsonArray::fromStringList(methods)},
                {QStringLiteral("events"), QJsonArray::fromStringList(events)}}},
        {QStringLiteral("auth"), auth},
        {QStringLiteral("policy"), QJsonObject{{QStringLiteral("maxPayload"), maxPayload}}}};
}

// Passing nothing means no challenge at all; it does not bring back the default one.
void FakeOpenClawGateway::setChallenge(std::optional<QJsonObject> payload)
{
    m_state->challenge = std::move(payload);
}

void FakeOpenClawGateway::setHello(const QJsonObject &payload)
{
    m_state->hello = payload;
}

// Credentials add up over calls, and connects on sessions already open are affected too.
void FakeOpenClawGateway::refuseAsMismatched(const QString &credential)
{
    m_state->mismatched.insert(credential);
}

void FakeOpenClawGateway::setAnswer(std::function<std::optional<QJsonObject>(const QJsonObject &)> answer)
{
    m_state->answer = std::move(answer);
}

// Refers to the live list, which grows as clients connect.
const QList<FakeOpenClawGateway::Connect> &FakeOpenClawGateway::connects() const
{
    return m_state->connects;
}

const QList<QJsonObject> &FakeOpenClawGateway::requests() const
{
    return m_state->requests;
}

int FakeOpenClawGateway::sessionCount() const
{
    return m_state->sessions;
}

fake::WebSocketSession *FakeOpenClawGateway::session() const
{
    return m_state->route->lastSession();
}

// Sends to the newest session, and does nothing when there is none.
void FakeOpenClawGateway::send(const QJsonObject &frame) const
{
    if (fake::WebSocketSession *newest = session())
        newest->sendText(QString::fromUtf8(fakeGatewayText(frame)));
}

} // namespace quorell::test
