// The probe request against model servers on loopback: what each answer
// reads as, the body limit in its forms, the bearer header, redirects, a
// silent server, and where a key may travel at all.

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"

#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::httplocalproviderprobetransporttest {
namespace {

using fake::Reply;
using Result = LocalProviderProbeResult;

class HTTPLocalProviderProbeTransportTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    QUrl modelsUrl(const fake::FakeBackend &at) const { return QUrl(at.baseUrl().toString() + u"/v1/models"_s); }

    Result fetch(std::optional<QString> key = std::nullopt, std::optional<QUrl> url = std::nullopt)
    {
        return test::runTask(probe.fetch(url.value_or(modelsUrl(server)), std::move(key)));
    }

    fake::Route &models() { return server.on("GET", "/v1/models"); }

    fake::FakeBackend server;
    net::HTTPTransport transport;
    HTTPLocalProviderProbeTransport probe{transport, 200ms};
};

TEST_F(HTTPLocalProviderProbeTransportTest, ReadsA2xxBodyAndTellsARefusalFromNoAnswer)
{
    const QByteArray catalog = R"({"data":[{"id":"llama3"}]})";
    const struct
    {
        const char *name;
        Reply reply;
        Result expected;
    } cases[] = {
        {"200", Reply::text(catalog, "application/json"), Result::answered(catalog)},
        {"204 without a body", Reply::empty(204), Result::answered({})},
        {"401 with a body", Reply::text("no key", "text/plain", 401), Result::refused()},
        {"403", Reply::empty(403), Result::refused()},
        {"404", Reply::text(catalog, "application/json", 404), Result::none()},
        {"500", Reply::empty(500), Result::none()},
        {"304", Reply::empty(304), Result::none()},
    };
    for (const auto &c : cases) {
        models().once(c.reply);
        EXPECT_EQ(fetch(), c.expected) << c.name;
    }
}

TEST_F(HTTPLocalProviderProbeTransportTest, TakesABodyOfAtMost512KiB)
{
    const QByteArray full(HTTPLocalProviderProbeTransport::bodyLimit, 'x');
    models().once(Reply::text(full));
    EXPECT_EQ(fetch(), Result::answered(full));

    // Declared too long: refused before any of it is read.
    models().once(Reply::text(full + 'y'));
    EXPECT_EQ(fetch(), Result::none());

    Reply unknownLength = Reply::text(full + 'y');
    unknownLength.framing = Reply::Framing::chunked;
    models().once(unknownLength);
    EXPECT_EQ(fetch(), Result::none());

    // A body cut short is no answer either.
    models().once(Reply::text(QByteArray(100, 'x')).droppingAfter(10));
    EXPECT_EQ(fetch(), Result::none());
}

TEST_F(HTTPLocalProviderProbeTransportTest, SendsTheKeyAsABearerTokenAndAnEmptyOneNotAtAll)
{
    models().always(Reply::text("{}"));
    for (const std::optional<QString> &key :
        {std::optional<QString>(u"sk-local"_s), std::optional<QString>(u""_s), std::optional<QString>()}) {
        server.clearRequests();
        EXPECT_EQ(fetch(key), Result::answered("{}"));
        ASSERT_EQ(server.requests().size(), 1);
        const fake::Request &sent = server.requests().first();
        EXPECT_EQ(sent.method, "GET");
        if (key && !key->isEmpty())
            EXPECT_EQ(sent.header("Authorization"), "Bearer sk-local");
        else
            EXPECT_FALSE(sent.hasHeader("Authorization"));
    }
}

TEST_F(HTTPLocalProviderProbeTransportTest, FollowsNoRedirectWithinTheServerOrToAnother)
{
    fake::FakeBackend elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.on("GET", "/v1/models").always(Reply::text("{}"));
    server.on("GET", "/moved").always(Reply::text("{}"));

    models().once(Reply::empty(302).withHeader("Location", "/moved"));
    EXPECT_EQ(fetch(u"sk-local"_s), Result::none());

    models().once(Reply::empty(307).withHeader("Location", modelsUrl(elsewhere).toString().toUtf8()));
    EXPECT_EQ(fetch(u"sk-local"_s), Result::none());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HTTPLocalProviderProbeTransportTest, ASilentOrMissingServerIsNoAnswer)
{
    const std::shared_ptr<fake::Gate> held = models().hold();
    EXPECT_EQ(fetch(), Result::none());
    EXPECT_TRUE(held->hasArrived());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl unused(u"http://127.0.0.1:%1/v1/models"_s.arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(fetch(std::nullopt, unused), Result::none());

    EXPECT_EQ(fetch(std::nullopt, QUrl(u"ftp://127.0.0.1/v1/models"_s)), Result::none());
}

TEST_F(HTTPLocalProviderProbeTransportTest, AKeyGoesOverPlainHttpOnlyToALiteralLoopbackAddress)
{
    models().always(Reply::text("{}"));
    QUrl byName = modelsUrl(server);
    byName.setHost(u"localhost"_s);
    EXPECT_EQ(fetch(u"sk-local"_s, byName), Result::none());
    EXPECT_TRUE(server.requests().isEmpty());
    // Without a key the same address is probed.
    EXPECT_EQ(fetch(std::nullopt, byName), Result::answered("{}"));

    const struct
    {
        const char *url;
        bool carries;
    } cases[] = {
        {"http://127.0.0.1:1234/v1/models", true},
        {"http://127.3.4.5:1234/v1/models", true},
        {"http://[::1]:1234/v1/models", true},
        {"https://models.example.com/v1/models", true},
        {"https://192.168.1.20:8443/v1/models", true},
        {"http://localhost:1234/v1/models", false},
        {"http://192.168.1.20:1234/v1/models", false},
        {"http://[fe80::1]:1234/v1/models", false},
        {"http://127.0.0.1.example.com/v1/models", false},
        {"ws://127.0.0.1:1234/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HTTPLocalProviderProbeTransport::mayCarryKey(QUrl(QString::fromLatin1(c.url))), c.carries) << c.url;
}

} // namespace
} // namespace quorell::httplocalproviderprobetransporttest
