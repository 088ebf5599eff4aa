// Discovery of local model servers and runtimes: each endpoint of an
// injected table probed with the key its runtime keeps, the keyless retry,
// ports the runtimes configure, typed addresses and their parsing, and the
// default table, and a port where a running command of the shell listens.
// Real servers listen on ephemeral loopback ports; the rules of a single
// probe run over a scripted transport.

#include "localagent/discovery/LocalProviderDiscoveryService.h"

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "localagent/discovery/HermesDotEnvCredentialSource.h"
#include "localagent/discovery/OpenClawConfigCredentialSource.h"
#include "platform/net/HTTPTransport.h"
#include "tests/localagent/discovery/GatewayHomeTree.h"
#include "tests/localagent/shell/CommandProcesses.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localproviderdiscoveryservicetest {
namespace {

using Endpoint = LocalProviderDiscoveryService::KnownEndpoint;
using Result = LocalProviderProbeResult;

// The second entry has no id and must be left out, so this list reads as the two models llama3 and
// qwen.
const QByteArray catalog = R"({"data":[{"id":"llama3"},{"name":"no id"},{"id":"qwen"}]})";

// Answers each probe as the test scripts it and keeps what was asked.
class ScriptedProbeTransport final : public LocalProviderProbeTransport
{
public:
    struct Sent
    {
        QString url;
        std::optional<QString> bearerToken;
    };
    using Answer = std::function<Result(const QString &url, const std::optional<QString> &bearerToken)>;

    explicit ScriptedProbeTransport(Answer answer)
        : m_answer(std::move(answer))
    {
    }

    // The request is noted before it is answered, so a probe that gets no answer still counts in
    // sent. There is no suspension inside, which makes the order of requests that of the calls.
    QCoro::Task<Result> fetch(QUrl url, std::optional<QString> bearerToken, CancellationToken) override
    {
        sent.append({url.toString(), bearerToken});
        co_return m_answer(url.toString(), bearerToken);
    }

    QList<Sent> sent;

private:
    Answer m_answer;
};

class LocalProviderDiscoveryServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // An empty list of grants gives a source that knows its folder but may read nothing in it.
    std::shared_ptr<const LocalGatewayCredentialSource> hermes(QStringList grants) const
    {
        return std::make_shared<const HermesDotEnvCredentialSource>(home.files(std::move(grants)));
    }

    // The service is a temporary that lives to the end of this statement, and runTask waits for
    // the result, so the discovery never outlives the service it runs on.
    QList<DetectedLocalProvider> discover(LocalProviderProbeTransport &transport, QList<Endpoint> endpoints) const
    {
        return test::runTask(LocalProviderDiscoveryService(transport, std::move(endpoints)).discover());
    }

    test::GatewayHomeTree home;
};

// The Hermes row names a port where nothing listens, so that server can be found only if the port
// in its .env replaces the one in the table.
TEST_F(LocalProviderDiscoveryServiceTest, FindsTheServersThatAnswerOnLoopbackWithTheKeysTheirRuntimesKeep)
{
    fake::FakeBackend hermesServer;
    fake::FakeBackend lmStudio;
    ASSERT_TRUE(hermesServer.listen());
    ASSERT_TRUE(lmStudio.listen());
    // Without this exact key the server answers 401, so finding its models shows that the key was
    // sent.
    hermesServer.on("GET", "/v1/models").always([](const fake::Request &request) {
        return request.header("Authorization") == "Bearer sk-hermes" ? fake::Reply::text(catalog)
                                                                     : fake::Reply::text("{}", "application/json", 401);
    });
    lmStudio.on("GET", "/v1/models").always(fake::Reply::text(catalog));
    // Binding a free port and letting it go again yields a number at which nothing should be
    // listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int unusedPort = closed.serverPort();
    closed.close();
    home.write(u".hermes/.env"_s,
        "API_SERVER_PORT=" + QByteArray::number(hermesServer.port()) + "\nAPI_SERVER_KEY=sk-hermes\n");

    net::HTTPTransport http;
    // Time enough for a loaded machine: what is looked at is what answered,
    // not how fast (a keyed probe that timed out would drop the key).
    HTTPLocalProviderProbeTransport transport(http, std::chrono::seconds(10));
    // The first and the last row share the unused port. Hermes moves away from it through its
    // configuration; Ollama has no credential source, stays there and is not found.
    const QList<Endpoint> table{
        {unusedPort, u"hermes"_s, u"Hermes (local relay)"_s, u"/v1/models"_s, hermes({home.path() + u"/.hermes"_s})},
        {lmStudio.port(), u"openai_compatible"_s, u"LM Studio"_s, u"/v1/models"_s, nullptr},
        {unusedPort, u"openai_compatible"_s, u"Ollama"_s, u"/v1/models"_s, nullptr},
    };
    QList<DetectedLocalProvider> found = discover(transport, table);

    // The key that worked is handed on with the detection. The row's credential source is what
    // sets supportsLocalCredentialGrant, which the LM Studio detection below lacks.
    const DetectedLocalProvider hermesFound{
        .id = u"hermes-"_s + QString::number(hermesServer.port()),
        .provider = u"hermes"_s,
        .displayName = u"Hermes (local relay)"_s,
        .baseURL = u"http://127.0.0.1:"_s + QString::number(hermesServer.port()),
        .port = hermesServer.port(),
        .models = {u"llama3"_s, u"qwen"_s},
        .apiKey = u"sk-hermes"_s,
        .supportsLocalCredentialGrant = true,
    };
    const DetectedLocalProvider lmStudioFound{
        .id = u"openai_compatible-"_s + QString::number(lmStudio.port()),
        .provider = u"openai_compatible"_s,
        .displayName = u"LM Studio"_s,
        .baseURL = u"http://127.0.0.1:"_s + QString::number(lmStudio.port()),
        .port = lmStudio.port(),
        .models = {u"llama3"_s, u"qwen"_s},
    };
    // The system picks both ports, so either server may have the lower one. Detections come back
    // in ascending order of port, and the expected list is sorted to match.
    QList<DetectedLocalProvider> expected{hermesFound, lmStudioFound};
    std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.port < b.port; });
    EXPECT_EQ(found, expected);
    // One request is enough when the key is accepted: the keyless retry follows only a keyed probe
    // that was refused or unanswered.
    ASSERT_EQ(hermesServer.requests().size(), 1);
    EXPECT_EQ(hermesServer.requests().first().target, "/v1/models");

    // Nothing listening: nothing found.
    EXPECT_EQ(discover(transport, {table.at(2)}), QList<DetectedLocalProvider>());
}

// A configured port replaces the table's only from 1 to 65535. 70000 parses as an integer but is
// no port, so the probe goes to 8642, as it does for 0, for "abc" and for no line at all.
TEST_F(LocalProviderDiscoveryServiceTest, APortTheRuntimeConfiguresIsProbedWhenItIsAServerPort)
{
    const struct
    {
        const char *line;
        int probedPort;
    } cases[] = {
        {"API_SERVER_PORT=9000", 9000},
        {"API_SERVER_PORT=+9000", 9000},
        {"API_SERVER_PORT=70000", 8642},
        {"API_SERVER_PORT=0", 8642},
        {"API_SERVER_PORT=abc", 8642},
        {"", 8642},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        home.write(u".hermes/.env"_s, c.line);
        ScriptedProbeTransport transport([](const QString &, const auto &) { return Result::answered(catalog); });
        const QList<DetectedLocalProvider> found = discover(transport,
            {{8642, u"hermes"_s, u"Hermes (local relay)"_s, u"/v1/models"_s, hermes({home.path()})}});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().port, c.probedPort);
        EXPECT_EQ(found.first().id, u"hermes-"_s + QString::number(c.probedPort));
        // None of these files holds a key, so a single keyless request is made, and its address
        // has to show the chosen port as the detection does.
        ASSERT_EQ(transport.sent.size(), 1);
        EXPECT_EQ(transport.sent.first().url, u"http://127.0.0.1:%1/v1/models"_s.arg(c.probedPort));
    }
}

// A refusal still proves that a server is there, so it becomes a detection that needs a key.
// Silence from the keyless probe means no detection, whatever the keyed one met.
TEST_F(LocalProviderDiscoveryServiceTest, AKeyRefusedOrMissingLeavesTheKeylessProbeToDecide)
{
    home.write(u".hermes/.env"_s, "API_SERVER_KEY=sk-stale");
    // The key is readable only in the rows that grant the home folder. The row without a grant has
    // no key to try and makes one request instead of two.
    const struct
    {
        const char *name;
        QStringList grants;
        Result keyed;
        Result keyless;
        int probes;
        std::optional<bool> requiresManualKey; // none: no detection
    } cases[] = {
        {"refused twice", {home.path()}, Result::refused(), Result::refused(), 2, true},
        {"the key refused, open without", {home.path()}, Result::refused(), Result::answered(catalog), 2, false},
        {"no answer with the key", {home.path()}, Result::none(), Result::refused(), 2, true},
        {"no answer at all", {home.path()}, Result::none(), Result::none(), 2, std::nullopt},
        {"no grant, a key demanded", {}, Result::none(), Result::refused(), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The script tells the two probes apart by whether a key came with the request.
        ScriptedProbeTransport transport(
            [&c](const QString &, const std::optional<QString> &key) { return key ? c.keyed : c.keyless; });
        const QList<DetectedLocalProvider> found =
            discover(transport, {{8642, u"hermes"_s, u"Hermes (local relay)"_s, u"/v1/models"_s, hermes(c.grants)}});
        ASSERT_EQ(transport.sent.size(), c.probes);
        // With two probes the first carries the stored key and the last carries none. With one
        // probe, first and last are the same keyless request.
        EXPECT_EQ(transport.sent.first().bearerToken,
            c.probes == 2 ? std::optional<QString>(u"sk-stale"_s) : std::nullopt);
        EXPECT_EQ(transport.sent.last().bearerToken, std::nullopt);
        // This asks whether the optional holds a value, not which one: "open without" expects
        // false and still counts as one detection.
        ASSERT_EQ(found.size(), c.requiresManualKey ? 1 : 0);
        if (!c.requiresManualKey)
            continue;
        const DetectedLocalProvider &detection = found.first();
        EXPECT_EQ(detection.requiresManualKey, *c.requiresManualKey);
        // In all these cases the keyless probe decided, so the stored key is not passed on, not
        // even when the server turned out to be open.
        EXPECT_EQ(detection.apiKey, std::nullopt);
        // The row has a credential source, and that alone sets this, even in the case without a
        // grant.
        EXPECT_TRUE(detection.supportsLocalCredentialGrant);
        EXPECT_EQ(detection.models, *c.requiresManualKey ? QStringList() : QStringList({u"llama3"_s, u"qwen"_s}));
    }
}

// The scripted transport would answer any request with a model list. An empty result therefore
// means the port was ruled out before sending, and the key in the .env never reached the command
// that listens there.
TEST_F(LocalProviderDiscoveryServiceTest, WhereARunningCommandListensNothingIsSentAndNothingFound)
{
    const quint16 port = test::freeLoopbackPort();
    home.write(u".hermes/.env"_s, "API_SERVER_PORT=" + QByteArray::number(port) + "\nAPI_SERVER_KEY=sk-hermes\n");
    // Both rows end up at the command's port: Hermes through its configuration, LM Studio through
    // the table itself.
    const QList<Endpoint> table{
        {8642, u"hermes"_s, u"Hermes (local relay)"_s, u"/v1/models"_s, hermes({home.path()})},
        {port, u"openai_compatible"_s, u"LM Studio"_s, u"/v1/models"_s, nullptr},
    };
    ScriptedProbeTransport transport(
        [](const QString &, const std::optional<QString> &) { return Result::answered(catalog); });
    test::ListeningCommand command(port);
    if (!command.isListening())
        GTEST_SKIP() << "the command's listener is made with /usr/bin/python3, which this computer lacks";
    EXPECT_EQ(discover(transport, table), QList<DetectedLocalProvider>());
    EXPECT_EQ(transport.sent.size(), 0);

    // Once the command has ended, nothing of it listens there.
    command.release();
    // The same table now yields both rows, so it was the running command that held them back, and
    // the check is made anew for each discovery.
    EXPECT_EQ(discover(transport, table).size(), 2);
    ASSERT_EQ(transport.sent.size(), 2);
    EXPECT_EQ(transport.sent.first().bearerToken, u"sk-hermes"_s);
}

TEST_F(LocalProviderDiscoveryServiceTest, AnOpenClawGatewayGetsItsWebSocketAddressAndTheTokenOfItsConfiguration)
{
    // The mode is written in capitals and is accepted all the same. The port given here moves the
    // gateway from 18789 to 18790.
    home.write(u".openclaw/openclaw.json"_s,
        R"({"gateway":{"port":18790,"auth":{"mode":"TOKEN","token":"oc-token"}}})");
    // An answer that is no model list still counts as a server found, only with an empty list of
    // models.
    ScriptedProbeTransport transport([](const QString &, const std::optional<QString> &key) {
        return key == u"oc-token"_s ? Result::answered("not a model list") : Result::refused();
    });
    const QList<DetectedLocalProvider> found = discover(transport,
        {{18789, u"openclaw"_s, u"OpenClaw"_s, u"/v1/models"_s,
             std::make_shared<const OpenClawConfigCredentialSource>(home.files({home.path() + u"/.openclaw"_s}))},
            {18790, u"openai_compatible"_s, u"Another row"_s, u"/v1/models"_s, nullptr}});
    // The gateway's own port is another row's too: both rows reach it, in table order.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).id, u"openclaw-18790"_s);
    EXPECT_EQ(found.at(0).gatewayURL, u"ws://127.0.0.1:18790"_s);
    // The token opens the gateway for the row whose source holds it. The second row reaches the
    // same port without a key, is refused, and is reported as needing one: a token is not lent to
    // other rows.
    EXPECT_EQ(found.at(0).apiKey, u"oc-token"_s);
    EXPECT_EQ(found.at(0).models, QStringList());
    EXPECT_FALSE(found.at(0).requiresManualKey);
    EXPECT_EQ(found.at(1).id, u"openai_compatible-18790"_s);
    // Only the OpenClaw detection carries a WebSocket address, though both rows reach the same
    // server.
    EXPECT_EQ(found.at(1).gatewayURL, std::nullopt);
    EXPECT_TRUE(found.at(1).requiresManualKey);
    EXPECT_FALSE(found.at(1).supportsLocalCredentialGrant);
}

TEST(LocalProviderAddress, ReadsWhatAPersonTypesForAServer)
{
    // Without brackets the last colon separates the port, so "fe80::1:8080" reads as host fe80::1
    // and port 8080. With brackets the port must follow the closing one, which is why "[::1]"
    // alone gives nothing. Ports run from 1 to 65535.
    const struct
    {
        const char *text;
        std::optional<LocalServerAddress> expected;
    } cases[] = {
        {"8642", LocalServerAddress{u"http"_s, u"127.0.0.1"_s, 8642}},
        {"  localhost:1234 \n", LocalServerAddress{u"http"_s, u"localhost"_s, 1234}},
        {"HTTPS://192.168.1.20:8443/v1/models", LocalServerAddress{u"https"_s, u"192.168.1.20"_s, 8443}},
        {"http://Studio.local:1234?x#y", LocalServerAddress{u"http"_s, u"Studio.local"_s, 1234}},
        {"[::1]:11434", LocalServerAddress{u"http"_s, u"::1"_s, 11434}},
        {"http://[::1]:+11434/", LocalServerAddress{u"http"_s, u"::1"_s, 11434}},
        {"fe80::1:8080", LocalServerAddress{u"http"_s, u"fe80::1"_s, 8080}},
        {"[::1]", std::nullopt},
        {"[::1", std::nullopt},
        {"[]:80", std::nullopt},
        {"studio.local", std::nullopt},
        {"studio.local:", std::nullopt},
        {":8080", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"0", std::nullopt},
        {"http://my host:80", std::nullopt},
        {"http:///v1", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalProviderDiscoveryService::parseAddress(QString::fromUtf8(c.text)), c.expected) << c.text;
    // The parser takes the brackets off an IPv6 host and hostPort puts them back. Without them the
    // port would read as one more group of the address.
    EXPECT_EQ(LocalProviderDiscoveryService::hostPort(u"::1"_s, 1234), u"[::1]:1234"_s);
    EXPECT_EQ(LocalProviderDiscoveryService::hostPort(u"studio.local"_s, 1234), u"studio.local:1234"_s);
}

TEST(LocalProviderAddress, ATypedAddressIsProbedWithoutAKeyAndNamedByWhereItIs)
{
    // The port in the address picks the answer: 8642 refuses, 9999 stays silent, and everything
    // else lists the models.
    const auto answer = [](const QString &url, const auto &) {
        return url.contains(u"8642"_s) ? Result::refused()
            : url.contains(u"9999"_s)  ? Result::none()
                                       : Result::answered(catalog);
    };
    ScriptedProbeTransport transport(answer);
    // The row's path differs from the usual /v1/models, so the address requested shows whether the
    // row was used.
    const LocalProviderDiscoveryService service(transport,
        {{1234, u"openai_compatible"_s, u"LM Studio"_s, u"/api/v0/models"_s, nullptr}});
    const auto probe = [&](LocalServerAddress address) {
        return test::runTask(service.probeAddress(std::move(address), u"openai_compatible"_s, u"Studio"_s));
    };

    // An address outside the table gets scheme, host and port in its id, so the same port on two
    // hosts does not give one id. It is probed at /v1/models.
    const std::optional<DetectedLocalProvider> remote = probe({u"https"_s, u"192.168.1.20"_s, 8443});
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->id, u"openai_compatible-https-192.168.1.20-8443"_s);
    EXPECT_EQ(remote->baseURL, u"https://192.168.1.20:8443"_s);
    EXPECT_EQ(remote->displayName, u"Studio"_s);
    EXPECT_EQ(remote->models, QStringList({u"llama3"_s, u"qwen"_s}));
    EXPECT_EQ(transport.sent.last().url, u"https://192.168.1.20:8443/v1/models"_s);
    EXPECT_EQ(transport.sent.last().bearerToken, std::nullopt);

    // Host and port match a row of the table, so the short id is used, the same one a discovery of
    // that row would give, and the request goes to the row's own path.
    const std::optional<DetectedLocalProvider> known = probe({u"http"_s, u"127.0.0.1"_s, 1234});
    ASSERT_TRUE(known);
    EXPECT_EQ(known->id, u"openai_compatible-1234"_s);
    EXPECT_EQ(transport.sent.last().url, u"http://127.0.0.1:1234/api/v0/models"_s);

    // The id holds the plain host while the base address needs the brackets. The refusal makes
    // this a detection that needs a key, and a typed address offers no stored credentials.
    const std::optional<DetectedLocalProvider> ipv6 = probe({u"http"_s, u"::1"_s, 8642});
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->id, u"openai_compatible-http-::1-8642"_s);
    EXPECT_EQ(ipv6->baseURL, u"http://[::1]:8642"_s);
    EXPECT_TRUE(ipv6->requiresManualKey);
    EXPECT_EQ(ipv6->models, QStringList());
    EXPECT_FALSE(ipv6->supportsLocalCredentialGrant);

    EXPECT_EQ(probe({u"http"_s, u"127.0.0.1"_s, 9999}), std::nullopt);
    // Port 0, an empty host and a host with '@' in it have to be turned down before anything is
    // sent, so the count must not move. In a URL the part before '@' is user information, and the
    // request would go to the host behind it.
    const qsizetype asked = transport.sent.size();
    for (const LocalServerAddress &unusable : {LocalServerAddress{u"http"_s, u"127.0.0.1"_s, 0},
             LocalServerAddress{u"http"_s, u""_s, 80}, LocalServerAddress{u"http"_s, u"user@192.168.1.20"_s, 80}})
        EXPECT_EQ(probe(unusable), std::nullopt) << unusable.host.toStdString();
    EXPECT_EQ(transport.sent.size(), asked);
}

TEST(LocalProviderDefaultEndpoints, ProbesFourWellKnownPortsAndMovesThoseADevelopmentRunNames)
{
    test::GatewayHomeTree home;
    // No folder is granted here, and the table is still complete: building it reads no file, and a
    // source can name its folder without being allowed to open it.
    const QList<Endpoint> table = LocalProviderDiscoveryService::defaultEndpoints(home.files({}));
    // The expected rows carry no credential source while the first two real ones do, and they
    // still compare equal. Equality of rows leaves the source out, which is why the sources are
    // checked one by one below.
    const QList<Endpoint> expected{
        {18789, u"openclaw"_s, u"OpenClaw"_s, u"/v1/models"_s, nullptr},
        {8642, u"hermes"_s, u"Hermes (local relay)"_s, u"/v1/models"_s, nullptr},
        {1234, u"openai_compatible"_s, u"LM Studio"_s, u"/v1/models"_s, nullptr},
        {11434, u"openai_compatible"_s, u"Ollama"_s, u"/v1/models"_s, nullptr},
    };
    EXPECT_EQ(table, expected);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table.at(0).credentialSource->configDirectory(), home.path() + u"/.openclaw"_s);
    EXPECT_EQ(table.at(1).credentialSource->configDirectory(), home.path() + u"/.hermes"_s);
    EXPECT_EQ(table.at(2).credentialSource, nullptr);
    EXPECT_EQ(table.at(3).credentialSource, nullptr);

    // Each entry maps a port of the table to its replacement, with blanks around the numbers
    // allowed. "8642" has no replacement and 70000 is out of range, so those two rows keep their
    // ports.
    const QList<Endpoint> moved = LocalProviderDiscoveryService::defaultEndpoints(home.files({}),
        u"1234=50123, 11434 = 50124,8642,18789=70000"_s);
    QList<int> ports;
    for (const Endpoint &endpoint : moved)
        ports.append(endpoint.port);
    // The rows stay in the order of the table, not in that of the text, which names 1234 first.
    EXPECT_EQ(ports, QList<int>({18789, 8642, 50123, 50124}));

    ScriptedProbeTransport transport([](const QString &, const auto &) { return Result::none(); });
    const LocalProviderDiscoveryService service(transport, table);
    // The lookup goes by the port in the table, and a port that no row has gives nothing.
    EXPECT_EQ(service.provider(8642), u"hermes"_s);
    EXPECT_EQ(service.provider(1234), u"openai_compatible"_s);
    EXPECT_EQ(service.provider(8080), std::nullopt);
}

} // namespace
} // namespace quorell::localproviderdiscoveryservicetest
