/*
 * Scripts a registration route and a WebSocket route that work on one shared store. A registration
 * is checked for its token and its keys, then filed under the user and agent id. A relay request
 * is looked up under the same pair before its session opens, and the session is greeted with an
 * acknowledgement that carries a new connection generation. A client therefore has to register
 * before it can connect. The remaining methods let a test send messages on the newest session,
 * wait for the client's, and build the backend's messages.
 */
#include "tools/fakebackend/LocalAgentRelayRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>

#include <utility>
#include <variant>

namespace quorell::fake {

// The handlers hold this through their own shared pointers, so it lives as long as any of them
// does, even after the LocalAgentRelayRoutes that made it is gone.
struct LocalAgentRelayStore
{
    struct Agent
    {
        // Empty only in an entry just created; relayRoutesRegister fills it once and later
        // registrations keep it.
        QString id;
        QJsonObject registration;
        // The number of sessions greeted for this agent so far. Registering again does not reset
        // it.
        qint64 connectionGeneration = 0;
    };

    LocalAgentRelayRoutes::TokenCheck tokenCheck;
    QJsonArray hermesLocalRuns;
    // By user id and agent id: an agent is its registering user's alone.
    QMap<std::pair<QString, QString>, Agent> agents;
    std::optional<QJsonObject> lastRegistration;
    int madeAgents = 0;
};

namespace {

Reply relayRoutesFailure(int status, const QString &detail)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

// The user of the request's bearer token, when the check accepts it.
std::optional<QString> relayRoutesUser(const LocalAgentRelayStore &state, const Request &request)
{
    const QByteArray authorization = request.header("Authorization");
    constexpr QByteArrayView kScheme("Bearer ");
    // The match is exact, with its case and the one space: "Bearer abc" hands "abc" to the check,
    // while "bearer abc" counts as no token. A missing header fails here too.
    if (!authorization.startsWith(kScheme))
        return std::nullopt;
    return state.tokenCheck(QByteArrayView(authorization).sliced(kScheme.size()));
}

// The one "agent_id" of the relay request's query, decoded.
std::optional<QString> relayRoutesAgentId(const Request &request)
{
    // Percent escapes are decoded, so agent_id=a%2Fb finds the agent registered as "a/b". A
    // repeated key gives several values and is refused below rather than one of them being picked.
    const QStringList values = QUrlQuery(QString::fromLatin1(request.query()))
                                   .allQueryItemValues(QStringLiteral("agent_id"), QUrl::FullyDecoded);
    if (values.size() != 1 || values.first().isEmpty())
        return std::nullopt;
    return values.first();
}

// The first key of a registration that is missing or of the wrong type.
std::optional<QString> relayRoutesInvalidKey(const QJsonObject &body)
{
    // A missing key yields an undefined value, which is no string either, so one test covers both
    // cases. The key reported is the first to fail in this order.
    for (const char *key : {"agent_id", "device_name", "device_type", "os_version"}) {
        if (!body.value(QLatin1String(key)).isString())
            return QString::fromLatin1(key);
    }
    // The relay refuses an empty agent_id in its query, so an agent registered under one could
    // never connect.
    if (body.value(QStringLiteral("agent_id")).toString().isEmpty())
        return QStringLiteral("agent_id");
    const QJsonValue capabilities = body.value(QStringLiteral("capabilities"));
    if (!capabilities.isArray())
        return QStringLiteral("capabilities");
    // An empty list passes; a single element that is no text refuses the whole registration.
    for (const QJsonValue &capability : capabilities.toArray()) {
        if (!capability.isString())
            return QStringLiteral("capabilities");
    }
    return std::nullopt;
}

Reply relayRoutesRegister(LocalAgentRelayStore &state, const Request &request)
{
    const std::optional<QString> user = relayRoutesUser(state, request);
    if (!user)
        return relayRoutesFailure(401, QStringLiteral("Not authenticated"));
    const QJsonDocument document = request.json();
    if (!document.isObject())
        return relayRoutesFailure(422, QStringLiteral("The registration must be a JSON object."));
    const QJsonObject body = document.object();
    if (const std::optional<QString> key = relayRoutesInvalidKey(body))
        return relayRoutesFailure(422, QStringLiteral("Invalid registration: ") + *key);

    const QString agentId = body.value(QStringLiteral("agent_id")).toString();
    // Creates the entry on the first registration of this user and agent id, and finds it on later
    // ones. It has to come after the checks above, or a refused body would leave an agent behind
    // that the relay accepts.
    LocalAgentRelayStore::Agent &agent = state.agents[{*user, agentId}];
    // Ids are numbered across all users: the first agent made is local-agent-1, the next
    // local-agent-2. When the first registers again it stays local-agent-1 and the counter does
    // not move.
    if (agent.id.isEmpty())
        agent.id = QStringLiteral("local-agent-%1").arg(++state.madeAgents);
    agent.registration = body;
    state.lastRegistration = body;
    return Reply::json(QJsonObject{{QStringLiteral("id"), agent.id}, {QStringLiteral("agent_id"), agentId},
        {QStringLiteral("device_name"), body.value(QStringLiteral("device_name"))},
        {QStringLiteral("device_type"), body.value(QStringLiteral("device_type"))},
        {QStringLiteral("os_version"), body.value(QStringLiteral("os_version"))},
        {QStringLiteral("status"), QStringLiteral("registered")},
        {QStringLiteral("created_at"), QStringLiteral("2026-12-18T13:00:00Z")},
        {QStringLiteral("connection_generation"), agent.connectionGeneration},
        {QStringLiteral("pending_request_count"), 0}, {QStringLiteral("pending_stream_count"), 0},
        {QStringLiteral("hermes_local_runs"), state.hermesLocalRuns}});
}

// The registered agent a relay request opens, or the reply that refuses it.
std::variant<LocalAgentRelayStore::Agent *, Reply> relayRoutesAgent(LocalAgentRelayStore &state, const Request &request)
{
    // The checks run from the token to the query to the store, so a request with several faults
    // gets the status of the first: a bad token answers 401 even when agent_id is missing as well.
    const std::optional<QString> user = relayRoutesUser(state, request);
    if (!user)
        return relayRoutesFailure(401, QStringLiteral("Not authenticated"));
    const std::optional<QString> agentId = relayRoutesAgentId(request);
    if (!agentId)
        return relayRoutesFailure(400, QStringLiteral("One agent_id is required."));
    // Uses find because the subscript operator would create the unknown agent. The user is part of
    // the key, so an agent_id that another user registered is not found and gives 403.
    const auto found = state.agents.find({*user, *agentId});
    if (found == state.agents.end())
        return relayRoutesFailure(403, QStringLiteral("Unknown local agent"));
    // Points into the map's own entry, so that the greeting can count the session there. Use it at
    // once and do not keep it.
    return &*found;
}

void relayRoutesGreet(LocalAgentRelayStore &state, WebSocketSession &session)
{
    // Repeats the lookup made when the request was checked. std::get throws if the lookup now
    // refuses, so this relies on agents never being removed from the store and on the token check
    // still accepting the token.
    auto *agent = std::get<LocalAgentRelayStore::Agent *>(relayRoutesAgent(state, session.request()));
    // Counted before the message is built: the first session is told 1, the next 2, and a
    // registration in between answers 1.
    ++agent->connectionGeneration;
    const QJsonObject ack{{QStringLiteral("type"), QStringLiteral("register_ack")},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("agent_id"), agent->registration.value(QStringLiteral("agent_id"))},
                {QStringLiteral("connection_generation"), agent->connectionGeneration}}}};
    session.sendText(QString::fromUtf8(QJsonDocument(ack).toJson(QJsonDocument::Compact)));
}

} // namespace

LocalAgentRelayRoutes::TokenCheck LocalAgentRelayRoutes::acceptingToken(QByteArrayView token, const QString &userId)
{
    // Digests of equal length are compared, and the token itself is not captured.
    return [digest = QCryptographicHash::hash(token, QCryptographicHash::Sha256),
               userId](QByteArrayView presented) -> std::optional<QString> {
        if (QCryptographicHash::hash(presented, QCryptographicHash::Sha256) != digest)
            return std::nullopt;
        return userId;
    };
}

LocalAgentRelayRoutes::LocalAgentRelayRoutes(FakeBackend &backend, TokenCheck tokenCheck)
    : m_state(std::make_shared<LocalAgentRelayStore>())
    , m_relay(backend.onWebSocket(relayPath))
{
    m_state->tokenCheck = std::move(tokenCheck);
    // The handlers capture this copy and not the object, which may be destroyed before the backend
    // stops calling them.
    const std::shared_ptr<LocalAgentRelayStore> state = m_state;
    backend.on("POST", registerPath).always([state](const Request &request) {
        return relayRoutesRegister(*state, request);
    });
    m_relay
        .checking([state](const Request &request) -> std::optional<Reply> {
            // Only a refusal matters here; the agent found is dropped and looked up again for the
            // greeting.
            auto outcome = relayRoutesAgent(*state, request);
            if (auto *refusal = std::get_if<Reply>(&outcome))
                return std::move(*refusal);
            return std::nullopt;
        })
        .onSession([state](WebSocketSession &session) { relayRoutesGreet(*state, session); });
}

void LocalAgentRelayRoutes::setHermesLocalRuns(const QJsonArray &runs)
{
    m_state->hermesLocalRuns = runs;
}

std::optional<QJsonObject> LocalAgentRelayRoutes::lastRegistration() const
{
    return m_state->lastRegistration;
}

WebSocketSession *LocalAgentRelayRoutes::session() const
{
    return m_relay.lastSession();
}

bool LocalAgentRelayRoutes::send(const QJsonObject &message) const
{
    WebSocketSession *newest = session();
    // Only the newest session counts: once it has closed this returns false, even if an older one
    // is still open.
    if (!newest || newest->state() != WebSocketSession::State::open)
        return false;
    newest->sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return true;
}

// The type is taken by value because a coroutine keeps its parameters across waits, and a
// reference could dangle by then.
QCoro::Task<std::optional<QJsonObject>> LocalAgentRelayRoutes::nextMessage(QString type,
    std::chrono::milliseconds timeout) const
{
    // Nothing of this object is touched after the first wait.
    const QPointer<WebSocketSession> newest = session();
    // One deadline covers the whole call, so messages passed over do not extend it: with 5 s given
    // and an unwanted message after 2 s, 3 s remain for the next.
    const QDeadlineTimer deadline(timeout);
    while (newest) {
        // Rounded up, so that a last fraction of a millisecond still waits 1 ms rather than 0.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        const std::optional<QString> text = co_await newest->nextText(remaining);
        if (!text)
            break;
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        QJsonObject message = document.isObject() ? document.object() : QJsonObject();
        // A text that is no JSON object has become {}, whose type reads as empty: it is returned
        // when no type was asked for and passed over otherwise.
        if (type.isEmpty() || message.value(QStringLiteral("type")).toString() == type)
            co_return message;
    }
    co_return std::nullopt;
}

QJsonObject LocalAgentRelayRoutes::ping()
{
    return {{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("payload"), QJsonObject()}};
}

QJsonObject LocalAgentRelayRoutes::toolCall(const QString &requestId, const QString &toolName, const QJsonObject &args,
    const std::optional<QJsonObject> &metadata)
{
    QJsonObject payload{{QStringLiteral("tool_name"), toolName}, {QStringLiteral("args"), args}};
    // Without metadata the key is left out altogether rather than sent as null.
    if (metadata)
        payload.insert(QStringLiteral("metadata"), *metadata);
    return {{QStringLiteral("type"), QStringLiteral("tool_call")}, {QStringLiteral("request_id"), requestId},
        {QStringLiteral("payload"), payload}};
}

// The requestId is the one given to toolCall for the call to cancel.
QJsonObject LocalAgentRelayRoutes::toolCancel(const QString &requestId)
{
    return {{QStringLiteral("type"), QStringLiteral("tool_cancel")}, {QStringLiteral("request_id"), requestId}};
}

QJsonObject LocalAgentRelayRoutes::turnControl(const QString &action, const QString &turnId)
{
    return {{QStringLiteral("type"), QStringLiteral("turn_control")},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("action"), action}, {QStringLiteral("turn_id"), turnId}}}};
}

} // namespace quorell::fake
