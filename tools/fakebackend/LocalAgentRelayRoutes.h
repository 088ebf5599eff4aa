#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell::fake {

class FakeBackend;
class WebSocketRoute;
class WebSocketSession;
struct LocalAgentRelayStore;

// The local agent's registration and relay as the backend serves them, for
// tests of the relay client. A bearer token that the check accepts stands
// for a user. With one, POST "/api/v1/local-agents/register" takes a body
// with every key of a registration ("agent_id" a text that is not empty,
// "device_name", "device_type" and "os_version" texts, "capabilities" an
// array of texts) and answers the agent's status, listing the Hermes runs
// set here. The relay socket "/api/v1/local-agents/ws" opens only with such
// a token and an "agent_id" that the same user registered, and its first
// message is {"type": "register_ack", ...}. Refusals: 401 without a good
// token, 422 for a registration that misses a key, 400 without exactly one
// "agent_id", 403 for an agent the user did not register. Replies a test
// scripts with Route::once come before these.
class LocalAgentRelayRoutes
{
public:
    static constexpr const char *registerPath = "/api/v1/local-agents/register";
    static constexpr const char *relayPath = "/api/v1/local-agents/ws";

    // The user a bearer token stands for; nothing for a token not issued.
    using TokenCheck = std::function<std::optional<QString>(QByteArrayView token)>;
    // Accepts exactly token, as userId's; keeps only its digest.
    static TokenCheck acceptingToken(QByteArrayView token, const QString &userId = QStringLiteral("user-1"));

    // The backend outlives the routes.
    LocalAgentRelayRoutes(FakeBackend &backend, TokenCheck tokenCheck);

    // The "hermes_local_runs" of registrations answered from now on.
    void setHermesLocalRuns(const QJsonArray &runs);
    // The body of the newest registration accepted; none before one.
    std::optional<QJsonObject> lastRegistration() const;

    // The newest relay session; none before the first.
    WebSocketSession *session() const;
    // Sends the message on the newest session if it is open.
    bool send(const QJsonObject &message) const;
    // The next message the client sends on the newest session, of the type
    // when one is given (others are passed over): the object of its text, {}
    // for a text that is no JSON object. Nothing without a session, or when
    // time is up or the session closed first.
    QCoro::Task<std::optional<QJsonObject>> nextMessage(QString type = {},
        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Messages of the backend, as the relay sends them.
    static QJsonObject ping();
    static QJsonObject toolCall(const QString &requestId, const QString &toolName, const QJsonObject &args,
        const std::optional<QJsonObject> &metadata = std::nullopt);
    static QJsonObject toolCancel(const QString &requestId);
    static QJsonObject turnControl(const QString &action, const QString &turnId);

private:
    std::shared_ptr<LocalAgentRelayStore> m_state;
    WebSocketRoute &m_relay;
};

} // namespace quorell::fake
