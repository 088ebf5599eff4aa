// The model probe of a provider endpoint: what a reply's status, body and
// catalog read as (a table over the pure reading), and the probe against a
// model server on loopback: the request, the byte limit in its forms, an
// unreachable server, refused endpoints and cancellation.

#include "localagent/runtimes/ProviderModelProbe.h"

#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::providermodelprobetest {
namespace {

using fake::Reply;

// Each row calls the static reading directly, with no server behind it. The status is passed
// through but does not decide the catalog: a 404 that holds one is "ok", while a 200 with a stray
// string in "data" is "malformed".
TEST(ProviderProbeResponse, ReadsTheCatalogWhateverTheStatus)
{
    const QString longest(ProviderModelProbe::longestModelIdScalars, u'm');
    // Seven entries go in and three ids come out. " a " is trimmed to "a"; the empty id, the entry
    // without an id and the number 7 are skipped; the second "a" stays, as duplicates are not
    // merged; the id of exactly longestModelIdScalars is kept and the one with one more "m" is
    // dropped.
    const QByteArray catalog = QByteArray(R"({"data":[{"id":" a "},{"id":""},{"name":"b"},{"id":7},{"id":"a"},{"id":")")
        + longest.toUtf8() + R"("},{"id":")" + longest.toUtf8() + R"(m"}]})";
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        bool oversized;
        const char *catalogStatus;
        // nullopt expects the "models" key to be absent, an empty list expects it to be present
        // with nothing in it, so "empty" and "malformed" stay distinguishable.
        std::optional<QStringList> models;
    } cases[] = {
        {"ids trimmed, blank and long ones dropped", catalog, 200, false, "ok", QStringList{u"a"_s, u"a"_s, longest}},
        {"an error page that holds a catalog", R"({"data":[{"id":"llama3"}]})", 404, false, "ok",
            QStringList{u"llama3"_s}},
        {"an empty catalog", R"({"data":[]})", 200, false, "empty", QStringList{}},
        {"only blank ids", R"({"data":[{"id":"  "}]})", 200, false, "empty", QStringList{}},
        {"an error object", R"({"error":{"message":"invalid key"}})", 401, false, "malformed", std::nullopt},
        {"data of another kind", R"({"data":[{"id":"a"},"b"]})", 200, false, "malformed", std::nullopt},
        {"no JSON", "<html>", 502, false, "malformed", std::nullopt},
        {"too large", "", 200, true, "oversized", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject response = ProviderModelProbe::providerProbeResponse(c.body, c.status, c.oversized);
        EXPECT_EQ(response.value(u"outcome"_s), u"http"_s);
        EXPECT_EQ(response.value(u"http_status"_s), c.status);
        EXPECT_EQ(response.value(u"body"_s).toString().toUtf8(), c.body.left(200));
        EXPECT_EQ(response.value(u"catalog_status"_s), QString::fromLatin1(c.catalogStatus));
        EXPECT_EQ(response.contains(u"models"_s), c.models.has_value());
        if (c.models) {
            EXPECT_EQ(response.value(u"models"_s).toVariant().toStringList(), *c.models);
        }
    }
}

TEST(ProviderProbeResponse, TheExcerptIsTheFirst200BytesOnlyWhenTheyAreWholeUTF8)
{
    // The two-byte character takes bytes 200 and 201, so a cut at 200 keeps only its lead byte.
    // The whole excerpt is then given up, not just the broken character.
    const QByteArray cutInsideCharacter = QByteArray(199, 'a') + "\xc3\xa9" + "rest";
    EXPECT_EQ(ProviderModelProbe::providerProbeResponse(cutInsideCharacter, 200, false).value(u"body"_s), u""_s);
    // One "a" fewer puts the character at bytes 199 and 200, and the cut falls right behind it.
    const QByteArray whole = QByteArray(198, 'a') + "\xc3\xa9" + "rest";
    EXPECT_EQ(ProviderModelProbe::providerProbeResponse(whole, 200, false).value(u"body"_s),
        QString(198, u'a') + u"\u00e9"_s);
}

class ProviderModelProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    fake::Route &models() { return backend.on("GET", "/v1/models"); }

    // Runs one probe to its end and returns the task's result. Only a null baseUrl stands for the
    // backend; an empty one is passed on as given, which the refusal test needs. The planted
    // Authorization header goes along with every probe made here, so a test that looks at the sent
    // header also sees whether it could replace the key or stand in for a missing one.
    bool probe(QString baseUrl = {}, std::optional<QString> key = u"sk-local"_s)
    {
        return test::runTask(prober.probeProviderModels(u"req-probe"_s,
            baseUrl.isNull() ? backend.baseUrl().toString() : baseUrl, std::move(key),
            {{u"X-Org"_s, u"lab"_s}, {u"Authorization"_s, u"Bearer planted"_s}}));
    }

    // Needs at least one recorded result, since last() must not be called on an empty list.
    QJsonObject lastResponse() const { return recorder.results().last().value(u"response"_s).toObject(); }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    test::ToolResultRecorder recorder;
    // Declared last because it is built from the transport and the recorder, and members are
    // initialised in the order of their declaration.
    ProviderModelProbe prober{{.transport = transport, .sendToolResult = recorder.resultSender()}};
};

TEST_F(ProviderModelProbeTest, AsksForTheModelListWithTheKeyAndAnswersWhatItFound)
{
    models().once(Reply::json(QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"llama3"_s}}}}}));
    EXPECT_TRUE(probe());
    ASSERT_EQ(recorder.results().size(), 1);
    EXPECT_EQ(recorder.results().first().value(u"status"_s), u"success"_s);
    EXPECT_EQ(lastResponse().value(u"catalog_status"_s), u"ok"_s);
    EXPECT_EQ(lastResponse().value(u"models"_s), QJsonArray{u"llama3"_s});

    const fake::Request sent = backend.requests().first();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.header("Authorization"), "Bearer sk-local");
    EXPECT_EQ(sent.header("X-Org"), "lab");

    // A base path already ending in "v1" is kept as it is.
    backend.on("GET", "/v1/v1/models").once(Reply::json(QJsonObject{{u"data"_s, QJsonArray()}}, 200));
    EXPECT_TRUE(probe(backend.baseUrl().toString() + u"/v1"_s, std::nullopt));
    EXPECT_EQ(backend.requests().last().target, "/v1/v1/models");
    // With no key given, the planted header must not go out in its place either.
    EXPECT_FALSE(backend.requests().last().hasHeader("Authorization"));
    EXPECT_EQ(lastResponse().value(u"catalog_status"_s), u"empty"_s);
}

TEST_F(ProviderModelProbeTest, ReadsAtMost512KiBOfTheBody)
{
    const QByteArray catalog = R"({"data":[{"id":"m"}]})";
    // Trailing spaces are JSON whitespace, so the body is exactly bodyLimit bytes long and still
    // parses as a catalog.
    const QByteArray exact = catalog + QByteArray(ProviderModelProbe::bodyLimit - catalog.size(), ' ');
    // Without a length the body is read up to the limit; a length above it is
    // not read at all.
    auto streamed = [](const QByteArray &body) {
        Reply reply;
        reply.framing = Reply::Framing::chunked;
        for (qsizetype at = 0; at < body.size(); at += 100000)
            reply.parts.append({.data = body.mid(at, 100000)});
        return reply;
    };
    // The replies are used up in this order, one for each probe: at the limit, one byte past it,
    // and far past it with a length. The second differs from the first by a single space, so
    // reading just its first bodyLimit bytes would wrongly give "ok".
    models().once(streamed(exact)).once(streamed(exact + ' ')).once(Reply::text(QByteArray(600000, 'x')));

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(probe());
    const QList<QJsonObject> results = recorder.results();
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].value(u"response"_s).toObject().value(u"catalog_status"_s), u"ok"_s);
    for (const QJsonObject &result : results.mid(1)) {
        const QJsonObject response = result.value(u"response"_s).toObject();
        EXPECT_EQ(response.value(u"catalog_status"_s), u"oversized"_s);
        EXPECT_EQ(response.value(u"body"_s), u""_s);
        EXPECT_FALSE(response.contains(u"models"_s));
    }
}

TEST_F(ProviderModelProbeTest, AServerThatCannotBeReachedIsAFinding)
{
    QTcpServer probeSocket;
    ASSERT_TRUE(probeSocket.listen(QHostAddress::LocalHost));
    // Listening for a moment finds a free port. It has to be read before close(), as a server that
    // no longer listens reports port 0.
    const QString closed = u"http://127.0.0.1:%1"_s.arg(probeSocket.serverPort());
    probeSocket.close();
    // The probe still returns true and reports "success": that the server is unreachable is what
    // it found out, not a failure of the call.
    EXPECT_TRUE(probe(closed));
    EXPECT_EQ(recorder.results().last(),
        (QJsonObject{{u"status"_s, u"success"_s},
            {u"response"_s,
                QJsonObject{{u"outcome"_s, u"unreachable"_s},
                    {u"message"_s, net::TransportError(net::TransportError::Code::cannotConnectToHost).message()}}}}));

    // A reply that breaks off before its announced end counts as unreachable too, not as an "http"
    // outcome with a partial body.
    models().once(Reply::text(QByteArray(1000, 'x')).droppingAfter(10));
    EXPECT_TRUE(probe());
    EXPECT_EQ(lastResponse().value(u"outcome"_s), u"unreachable"_s);
}

TEST_F(ProviderModelProbeTest, RefusesEndpointsTheGuardRefusesWithoutARequest)
{
    // 0177.0.0.1 is an octal spelling of 127.0.0.1. It carries the backend's port, so a request
    // let through to it would show up in the backend's list below.
    for (const QString &url :
        {u"http://models.example.com"_s, u"http://0177.0.0.1:%1"_s.arg(backend.port()), u"not a url"_s, u""_s})
        EXPECT_FALSE(probe(url)) << url.toStdString();
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>(4, {{u"status"_s, u"error"_s}, {u"error"_s, u"Blocked provider probe endpoint"_s}}));
    EXPECT_TRUE(backend.requests().isEmpty());
}

// Left out, a key or header that cannot go out as written would send the
// probe under another identity than the call asked for.
TEST_F(ProviderModelProbeTest, RefusesAKeyOrHeaderThatCannotGoOutAsWritten)
{
    // The null base URL selects the backend, an endpoint the other tests reach, so the key alone
    // can be the reason for the refusal.
    EXPECT_FALSE(probe({}, u"sk\r\nX-Injected: 1"_s));
    EXPECT_FALSE(test::runTask(prober.probeProviderModels(u"req-probe"_s, backend.baseUrl().toString(), u"sk"_s,
        {{u"X-Org"_s, u"lab\r\nX-Injected: 1"_s}})));
    EXPECT_EQ(recorder.results(),
        QList<QJsonObject>(2, {{u"status"_s, u"error"_s}, {u"error"_s, u"Invalid arguments"_s}}));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ProviderModelProbeTest, ACancelledProbeAnswersNothing)
{
    const std::shared_ptr<fake::Gate> gate = models().hold();
    CancellationSource cancellation;
    test::TaskOutcome<bool> outcome;
    auto running = test::collect(
        prober.probeProviderModels(u"req-probe"_s, backend.baseUrl().toString(), {}, {}, cancellation.token()),
        outcome);
    // Cancelling only after the request has arrived makes sure that a probe in flight is
    // interrupted, not one that has yet to start.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    cancellation.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // The cancelled task ends with a plain false, and the empty recorder shows that no error
    // result was sent for it.
    EXPECT_EQ(outcome.value, std::optional<bool>(false));
    EXPECT_TRUE(recorder.results().isEmpty());
}

} // namespace
} // namespace quorell::providermodelprobetest
