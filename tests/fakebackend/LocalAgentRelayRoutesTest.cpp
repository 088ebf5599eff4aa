// The local agent's registration and relay routes, driven as the relay
// client will drive them: registration over HTTP, the relay with Qt's
// WebSocket client.
#include "tools/fakebackend/LocalAgentRelayRoutes.h"

#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/WebSocketSession.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::fake {
namespace {

using namespace std::chrono_literals;
using test::pumpUntil;
using test::runTask;

QJsonObject relayRoutesSampleRegistration(const QString &agentId = QStringLiteral("agent-1"))
{
    return {{QStringLiteral("agent_id"), agentId}, {QStringLiteral("device_name"), QStringLiteral("desk")},
        {QStringLiteral("device_type"), QStringLiteral("macos")},
        {QStringLiteral("os_version"), QStringLiteral("14.1")},
        {QStringLiteral("capabilities"), QJsonArray{QStringLiteral("llm.inference.stream")}}};
}

class LocalAgentRelayRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen()) << backend.errorString().toStdString();
        QObject::connect(&backend, &FakeBackend::replied,
            [this](const QByteArray &, const QByteArray &path, int status) {
                if (path == LocalAgentRelayRoutes::relayPath)
                    relayStatuses.append(status);
            });
    }

    net::HTTPResponse registerAgent(const QJsonObject &body, const QByteArray &token = "token-a")
    {
        net::HTTPRequest request;
        request.method = "POST";
        request.url = backend.baseUrl().resolved(QUrl(QString::fromLatin1(LocalAgentRelayRoutes::registerPath)));
        if (!token.isEmpty())
            request.headers.set("Authorization", "Bearer " + token);
        request.headers.set("Content-Type", "application/json");
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return runTask(transport.send(request));
    }

    // Opens a relay socket as the client does; true once it is open, false
    // once the backend refused it.
    bool openRelay(QWebSocket &socket, const QByteArray &query, const QByteArray &token = "token-a")
    {
        QUrl url = backend.baseUrl();
        url.setScheme(QStringLiteral("ws"));
        url.setPath(QString::fromLatin1(LocalAgentRelayRoutes::relayPath));
        url.setQuery(QString::fromLatin1(query));
        QNetworkRequest request(url);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("X-Quorell-Default-Wyrle", "1");
        const qsizetype answered = relayStatuses.size();
        socket.open(request);
        EXPECT_TRUE(pumpUntil([&] {
            return socket.state() == QAbstractSocket::ConnectedState
                || (relayStatuses.size() > answered && socket.state() == QAbstractSocket::UnconnectedState);
        }));
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    FakeBackend backend;
    net::HTTPTransport transport;
    LocalAgentRelayRoutes routes{backend, [](QByteArrayView token) -> std::optional<QString> {
                                     if (token == "token-a")
                                         return QStringLiteral("user-a");
                                     if (token == "token-b")
                                         return QStringLiteral("user-b");
                                     return std::nullopt;
                                 }};
    QList<int> relayStatuses;
};

TEST_F(LocalAgentRelayRoutesTest, ARegistrationIsAnsweredWithTheAgentsStatus)
{
    const QJsonArray runs{QJsonObject{{QStringLiteral("turn_id"), QStringLiteral("turn-1")},
        {QStringLiteral("run_id"), QStringLiteral("run-1")}, {QStringLiteral("p"), 7}}};
    routes.setHermesLocalRuns(runs);
    const net::HTTPResponse response = registerAgent(relayRoutesSampleRegistration());

    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const QJsonObject status = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(status[QStringLiteral("agent_id")], QStringLiteral("agent-1"));
    EXPECT_EQ(status[QStringLiteral("device_name")], QStringLiteral("desk"));
    EXPECT_EQ(status[QStringLiteral("device_type")], QStringLiteral("macos"));
    EXPECT_EQ(status[QStringLiteral("os_version")], QStringLiteral("14.1"));
    EXPECT_TRUE(status[QStringLiteral("id")].isString());
    EXPECT_TRUE(status[QStringLiteral("status")].isString());
    EXPECT_TRUE(status[QStringLiteral("created_at")].isString());
    EXPECT_EQ(status[QStringLiteral("hermes_local_runs")], runs);
    EXPECT_EQ(routes.lastRegistration(), relayRoutesSampleRegistration());
    EXPECT_EQ(backend.requests().last().json().object(), relayRoutesSampleRegistration());

    // The same agent again keeps its id.
    const net::HTTPResponse again = registerAgent(relayRoutesSampleRegistration());
    EXPECT_EQ(QJsonDocument::fromJson(again.body)[QStringLiteral("id")], status[QStringLiteral("id")]);
}

TEST_F(LocalAgentRelayRoutesTest, ARegistrationWithoutAGoodTokenOrAKeyIsRefused)
{
    EXPECT_EQ(registerAgent(relayRoutesSampleRegistration(), "").status, 401);
    EXPECT_EQ(registerAgent(relayRoutesSampleRegistration(), "token-x").status, 401);

    const struct
    {
        const char *key;
        QJsonValue value; // undefined: the key left out
    } cases[] = {
        {"agent_id", QJsonValue::Undefined},
        {"agent_id", QString()},
        {"agent_id", 7},
        {"device_name", QJsonValue::Undefined},
        {"device_type", QJsonValue::Null},
        {"os_version", QJsonValue::Undefined},
        {"capabilities", QJsonValue::Undefined},
        {"capabilities", QStringLiteral("shell.execute")},
        {"capabilities", QJsonArray{QStringLiteral("shell.execute"), 3}},
    };
    for (const auto &c : cases) {
        QJsonObject body = relayRoutesSampleRegistration();
        if (c.value.isUndefined())
            body.remove(QLatin1String(c.key));
        else
            body.insert(QLatin1String(c.key), c.value);
        const net::HTTPResponse response = registerAgent(body);
        EXPECT_EQ(response.status, 422) << c.key;
        EXPECT_EQ(QJsonDocument::fromJson(response.body)[QStringLiteral("detail")],
            QStringLiteral("Invalid registration: ") + QLatin1String(c.key));
    }
    EXPECT_FALSE(routes.lastRegistration());
}

TEST_F(LocalAgentRelayRoutesTest, TheRelayOpensOnlyForTheRegisteringUsersAgentAndGreetsFirst)
{
    ASSERT_EQ(registerAgent(relayRoutesSampleRegistration(QStringLiteral("agent/1"))).status, 200);
    const struct
    {
        const char *why;
        QByteArray query;
        QByteArray token;
        int status;
    } refusals[] = {
        {"no token", "agent_id=agent%2F1", "", 401},
        {"an unknown token", "agent_id=agent%2F1", "token-x", 401},
        {"no agent id", "", "token-a", 400},
        {"two agent ids", "agent_id=agent%2F1&agent_id=agent%2F1", "token-a", 400},
        {"an agent never registered", "agent_id=agent-2", "token-a", 403},
        {"another user's agent", "agent_id=agent%2F1", "token-b", 403},
    };
    for (const auto &refusal : refusals) {
        QWebSocket socket;
        EXPECT_FALSE(openRelay(socket, refusal.query, refusal.token)) << refusal.why;
        EXPECT_EQ(relayStatuses.last(), refusal.status) << refusal.why;
    }
    EXPECT_EQ(routes.session(), nullptr);

    QWebSocket socket;
    QStringList received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) { received.append(text); });
    // What the client says at once is read after the greeting went out.
    QObject::connect(&socket, &QWebSocket::connected,
        [&] { socket.sendTextMessage(QStringLiteral(R"({"type":"ping"})")); });
    ASSERT_TRUE(openRelay(socket, "agent_id=agent%2F1"));
    ASSERT_TRUE(pumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(received.first().toUtf8()).object(),
        (QJsonObject{{QStringLiteral("type"), QStringLiteral("register_ack")},
            {QStringLiteral("payload"),
                QJsonObject{{QStringLiteral("agent_id"), QStringLiteral("agent/1")},
                    {QStringLiteral("connection_generation"), 1}}}}));

    ASSERT_NE(routes.session(), nullptr);
    const Request &upgrade = routes.session()->request();
    EXPECT_EQ(upgrade.header("Authorization"), "Bearer token-a");
    EXPECT_EQ(upgrade.header("X-Quorell-Default-Wyrle"), "1");
    EXPECT_EQ(upgrade.query(), "agent_id=agent%2F1");
    EXPECT_EQ(runTask(routes.nextMessage()), (QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}}));

    // A later registration tells how often the relay opened.
    const net::HTTPResponse again = registerAgent(relayRoutesSampleRegistration(QStringLiteral("agent/1")));
    EXPECT_EQ(QJsonDocument::fromJson(again.body)[QStringLiteral("connection_generation")], 1);
}

TEST_F(LocalAgentRelayRoutesTest, ATestScriptsTheBackendsMessagesAndReadsTheClients)
{
    ASSERT_EQ(registerAgent(relayRoutesSampleRegistration()).status, 200);
    QWebSocket socket;
    QList<QJsonObject> received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
        [&](const QString &text) { received.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    ASSERT_TRUE(openRelay(socket, "agent_id=agent-1"));

    const QJsonObject args{{QStringLiteral("command"), QStringLiteral("ls")}};
    const QJsonObject metadata{{QStringLiteral("user_id"), QStringLiteral("user-a")}};
    EXPECT_TRUE(routes.send(LocalAgentRelayRoutes::ping()));
    EXPECT_TRUE(routes.send(
        LocalAgentRelayRoutes::toolCall(QStringLiteral("r-1"), QStringLiteral("shell.execute"), args, metadata)));
    EXPECT_TRUE(routes.send(LocalAgentRelayRoutes::toolCancel(QStringLiteral("r-1"))));
    EXPECT_TRUE(routes.send(LocalAgentRelayRoutes::turnControl(QStringLiteral("stop"), QStringLiteral("turn-1"))));
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 5; }));
    const QJsonObject expected[] = {
        {{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("payload"), QJsonObject()}},
        {{QStringLiteral("type"), QStringLiteral("tool_call")}, {QStringLiteral("request_id"), QStringLiteral("r-1")},
            {QStringLiteral("payload"),
                QJsonObject{{QStringLiteral("tool_name"), QStringLiteral("shell.execute")},
                    {QStringLiteral("args"), args}, {QStringLiteral("metadata"), metadata}}}},
        {{QStringLiteral("type"), QStringLiteral("tool_cancel")},
            {QStringLiteral("request_id"), QStringLiteral("r-1")}},
        {{QStringLiteral("type"), QStringLiteral("turn_control")},
            {QStringLiteral("payload"),
                QJsonObject{{QStringLiteral("action"), QStringLiteral("stop")},
                    {QStringLiteral("turn_id"), QStringLiteral("turn-1")}}}},
    };
    for (qsizetype i = 0; i < std::ssize(expected); ++i)
        EXPECT_EQ(received[i + 1], expected[i]) << i;

    socket.sendTextMessage(QStringLiteral(R"({"type":"pong","payload":{}})"));
    socket.sendTextMessage(QStringLiteral("not json"));
    socket.sendTextMessage(QStringLiteral(R"({"type":"tool_result_chunk","request_id":"r-1","payload":{"i":0}})"));
    socket.sendTextMessage(
        QStringLiteral(R"({"type":"tool_result","request_id":"r-1","payload":{"status":"success"}})"));
    socket.sendTextMessage(QStringLiteral(R"({"type":"watch_turn","payload":{"turn_id":"turn-1"}})"));
    EXPECT_EQ(runTask(routes.nextMessage())->value(QStringLiteral("type")), QStringLiteral("pong"));
    EXPECT_EQ(runTask(routes.nextMessage()), QJsonObject()) << "a text that is no object";
    const std::optional<QJsonObject> result = runTask(routes.nextMessage(QStringLiteral("tool_result")));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("payload"))[QStringLiteral("status")], QStringLiteral("success"));
    EXPECT_EQ(runTask(routes.nextMessage())->value(QStringLiteral("type")), QStringLiteral("watch_turn"));
    EXPECT_EQ(runTask(routes.nextMessage({}, 20ms)), std::nullopt);
    // The chunk passed over stays in the record.
    ASSERT_EQ(routes.session()->messages().size(), 5);
    EXPECT_EQ(routes.session()->messages()[2].json()[QStringLiteral("type")], QStringLiteral("tool_result_chunk"));

    socket.close();
    ASSERT_TRUE(pumpUntil([&] { return routes.session()->state() == WebSocketSession::State::closed; }));
    EXPECT_FALSE(routes.send(LocalAgentRelayRoutes::ping()));
}

TEST(LocalAgentRelayTokens, AcceptingATokenTakesExactlyThatToken)
{
    const LocalAgentRelayRoutes::TokenCheck check =
        LocalAgentRelayRoutes::acceptingToken("id-token-1", QStringLiteral("uid-1"));
    EXPECT_EQ(check("id-token-1"), QStringLiteral("uid-1"));
    EXPECT_EQ(check("id-token-10"), std::nullopt);
    EXPECT_EQ(check(""), std::nullopt);
}

} // namespace
} // namespace quorell::fake
