// Each request of a Hermes agent server sent once through the transport to
// the fake Hermes server on loopback: what the server received (method,
// path under the base URL's own, query, bearer key, extra headers, body).

#include "localagent/runtimes/HermesServerRequests.h"

#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

#include <functional>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermesserverrequeststest {
namespace {

using fake::FakeHermesServer;
using HermesEndpoint = FakeHermesServer::Endpoint;

// Runs one parameterised test over a table of requests. Each case builds its request from an
// endpoint that points at the fake server, sends it through a real transport, and compares what
// arrived with the values in the table. The id here is in upper case, while the expected paths
// hold it in lower case without braces.
const QUuid sessionUuid(u"8F14E45F-CEEA-467F-A9F5-1D2B3C4D5E6F"_s);

struct HermesRequestCase
{
    const char *name;
    // A function and not a finished request, because the base URL comes from the fixture's server,
    // which exists only while a test runs. An empty optional means that no request could be built.
    std::function<std::optional<net::HTTPRequest>(const RuntimeRequestFrame::Endpoint &)> build;
    // Used twice: to script the reply, and to find the request under the endpoint it should have
    // reached.
    HermesEndpoint endpoint;
    QByteArray method;
    // The full path with the query, including the /hermes that comes from the base URL.
    QByteArray target;
    QJsonObject body; // empty: no body at all
};

class HermesServerRequestsTest : public ::testing::TestWithParam<HermesRequestCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    fake::FakeBackend backend;
    FakeHermesServer hermes{backend};
    net::HTTPTransport transport;
};

TEST_P(HermesServerRequestsTest, ReachesTheServerAsBuilt)
{
    const HermesRequestCase &c = GetParam();
    hermes.on(c.endpoint).once(fake::Reply::json(QJsonObject{{u"ok"_s, true}}));
    RuntimeRequestFrame::Endpoint endpoint;
    endpoint.baseUrl = hermes.baseUrl();
    endpoint.apiKey = u"hk-1"_s;
    // An extra header and a key go with each case, so a builder that dropped either one would
    // fail.
    endpoint.headers = {{u"X-Hermes-Profile"_s, u"work"_s}};

    std::optional<net::HTTPRequest> request = c.build(endpoint);
    // Fatal, because the optional is moved from on the next line.
    ASSERT_TRUE(request);
    const net::HTTPResponse response = test::runTask(transport.send(std::move(*request)));
    EXPECT_EQ(response.status, 200);

    const QList<fake::Request> received = hermes.received(c.endpoint);
    // Exactly one request, so a repeated send fails too; fatal because first() needs an element.
    ASSERT_EQ(received.size(), 1);
    const fake::Request &sent = received.first();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.target, c.target);
    EXPECT_EQ(sent.header("Authorization"), "Bearer hk-1");
    EXPECT_EQ(sent.header("X-Hermes-Profile"), "work");
    // A request without a body must not name a content type either, which matters for stop, a POST
    // with nothing to send.
    if (c.body.isEmpty()) {
        EXPECT_EQ(sent.bodySize, 0);
        EXPECT_FALSE(sent.hasHeader("Content-Type"));
    } else {
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_EQ(sent.json().object(), c.body);
    }
}

// These payloads stand at namespace scope so that the lambdas in the table can use them without a
// capture, and the same object is both what is sent and what is expected.
const QJsonObject runPayload{{u"input"_s, u"Plan the week"_s}, {u"session_id"_s, u"s1"_s}};
const QJsonObject approvalBody{{u"choice"_s, u"once"_s}};
// The spaces around the text check that a steer body is not trimmed on its way.
const QJsonObject steerBody{{u"input"_s, u" go on "_s}};

// sessionMessages appears twice. Without an offset the path has no query; with 1000 it asks for a
// page of 500 rows in a fixed order, starting after the first 1000. The last lambda takes each
// test's name from its case, and GoogleTest needs these to be unique.
INSTANTIATE_TEST_SUITE_P(HermesServerRequests, HermesServerRequestsTest,
    ::testing::Values(HermesRequestCase{"createRun",
                          [](const auto &e) { return HermesServerRequests::createRun(e, runPayload); },
                          HermesEndpoint::createRun, "POST", "/hermes/v1/runs", runPayload},
        HermesRequestCase{"runState", [](const auto &e) { return HermesServerRequests::runState(e, u"run_abc"_s); },
            HermesEndpoint::runState, "GET", "/hermes/v1/runs/run_abc", {}},
        HermesRequestCase{"approval",
            [](const auto &e) { return HermesServerRequests::approval(e, u"run_abc"_s, approvalBody); },
            HermesEndpoint::approval, "POST", "/hermes/v1/runs/run_abc/approval", approvalBody},
        HermesRequestCase{"stop", [](const auto &e) { return HermesServerRequests::stop(e, u"run_abc"_s); },
            HermesEndpoint::stop, "POST", "/hermes/v1/runs/run_abc/stop", {}},
        HermesRequestCase{"steer",
            [](const auto &e) { return HermesServerRequests::steer(e, u"run_abc"_s, steerBody); },
            HermesEndpoint::steer, "POST", "/hermes/v1/runs/run_abc/steer", steerBody},
        HermesRequestCase{"runEvents", [](const auto &e) { return HermesServerRequests::runEvents(e, u"run_abc"_s); },
            HermesEndpoint::events, "GET", "/hermes/v1/runs/run_abc/events", {}},
        HermesRequestCase{"sessionMessages",
            [](const auto &e) { return HermesServerRequests::sessionMessages(e, sessionUuid); },
            HermesEndpoint::sessionMessages, "GET",
            "/hermes/api/sessions/8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f/messages", {}},
        HermesRequestCase{"sessionPage",
            [](const auto &e) { return HermesServerRequests::sessionMessages(e, sessionUuid, 1000); },
            HermesEndpoint::sessionMessages, "GET",
            "/hermes/api/sessions/8f14e45f-ceea-467f-a9f5-1d2b3c4d5e6f/messages"
            "?order=oldest&include_compacted=true&limit=500&offset=1000",
            {}}),
    [](const ::testing::TestParamInfo<HermesRequestCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorell::hermesserverrequeststest
