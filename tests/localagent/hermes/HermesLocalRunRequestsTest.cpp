// The requests a relayed Hermes run sends to its server: where they go, the
// bearer key and extra headers, and what is refused before anything leaves.

#include "localagent/hermes/HermesLocalRunRequests.h"

#include "base/json/JSONError.h"
#include "base/json/Reader.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"

#include <gtest/gtest.h>

#include <QtCore/QUrl>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace requests = quorell::HermesLocalRunRequests;

namespace quorell::hermeslocalrunrequeststest {
namespace {

// The four builders accept this endpoint as it stands, so a test can change one field and put the
// outcome down to it. The header map has its own authorization entry in upper case, which competes
// with apiKey, and the session id is in upper case although the expected path has it in lower
// case.
HermesLocalRunEndpoint sampleEndpoint()
{
    return HermesLocalRunEndpoint{
        .runId = u"run_1"_s,
        .baseUrl = u"https://hermes.example/base"_s,
        .apiKey = u"k"_s,
        .headers = {{u"X-Team"_s, u"blue"_s}, {u"AUTHORIZATION"_s, u"Bearer stolen"_s}},
        .sessionId = u"0D5E6F70-8192-4C3B-8A21-7E6C1B2A9F4D"_s,
    };
}

TEST(HermesLocalRunRequests, EachRequestAppendsItsSegmentsWithTheKeyAndHeaders)
{
    struct Case
    {
        // A plain function pointer lets the four builders share one set of checks.
        std::optional<net::HTTPRequest> (*build)(const HermesLocalRunEndpoint &);
        QByteArray method;
        const char *url;
    };
    const Case cases[] = {
        {requests::runStateRequest, "GET", "https://hermes.example/base/v1/runs/run_1"},
        {requests::eventStreamRequest, "GET", "https://hermes.example/base/v1/runs/run_1/events"},
        {requests::stopRequest, "POST", "https://hermes.example/base/v1/runs/run_1/stop"},
        {requests::sessionMessagesRequest, "GET",
            "https://hermes.example/base/api/sessions/0d5e6f70-8192-4c3b-8a21-7e6c1b2a9f4d/messages"},
    };
    for (const Case &c : cases) {
        const std::optional<net::HTTPRequest> request = c.build(sampleEndpoint());
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(request) << c.url;
        EXPECT_EQ(request->method, c.method);
        // The fully encoded form is compared, so a percent-encoded or doubled slash between the
        // base path and the segments would show up.
        EXPECT_EQ(request->url.toString(QUrl::FullyEncoded).toStdString(), c.url);
        // The key has to win over the stored "Bearer stolen", whose name differs only in case;
        // header names are case-insensitive in HTTP.
        EXPECT_EQ(request->headers.value("Authorization"), QByteArray("Bearer k"));
        EXPECT_EQ(request->headers.value("X-Team"), QByteArray("blue"));
        EXPECT_TRUE(request->body.isEmpty());
    }
}

TEST(HermesLocalRunRequests, NothingIsBuiltForAnEndpointThatMustNotBeReached)
{
    struct Case
    {
        const char *name;
        HermesLocalRunEndpoint endpoint;
    };
    HermesLocalRunEndpoint plainPublic = sampleEndpoint();
    plainPublic.baseUrl = u"http://8.8.8.8:8642"_s;
    HermesLocalRunEndpoint octalHost = sampleEndpoint();
    // 0177 is octal for 127, so some parsers read this host as 127.0.0.1. It is refused all the
    // same, while the plain spelling is accepted over http in the next test.
    octalHost.baseUrl = u"http://0177.0.0.1:8642"_s;
    HermesLocalRunEndpoint unparsable = sampleEndpoint();
    unparsable.baseUrl = u"http://[::1"_s;
    HermesLocalRunEndpoint noScheme = sampleEndpoint();
    noScheme.baseUrl = u"hermes.example"_s;
    HermesLocalRunEndpoint badRunId = sampleEndpoint();
    // Put into the path unchanged, the slash and dots would lead to a different resource than the
    // run's.
    badRunId.runId = u"run_../x"_s;
    HermesLocalRunEndpoint keyWithLineBreak = sampleEndpoint();
    // A line break in a value would end the header line and start a second one.
    keyWithLineBreak.apiKey = u"k\r\nX-Injected: 1"_s;
    HermesLocalRunEndpoint headerValueWithLineBreak = sampleEndpoint();
    headerValueWithLineBreak.headers.insert(u"X-Note"_s, u"a\nb"_s);
    HermesLocalRunEndpoint headerNameWithColon = sampleEndpoint();
    headerNameWithColon.headers.insert(u"X-Bad: 1\r\nX-Other"_s, u"v"_s);
    const Case cases[] = {
        {"plain http to a public address", plainPublic},
        {"a numeric host not written as four plain decimals", octalHost},
        {"a base URL that does not parse", unparsable},
        {"a base URL without scheme", noScheme},
        {"an invalid run id", badRunId},
        {"a key with a line break", keyWithLineBreak},
        {"a header value with a line break", headerValueWithLineBreak},
        {"a header name that is no token", headerNameWithColon},
    };
    for (const Case &c : cases) {
        // Refusal covers the whole endpoint, not just the fields a request uses: the session path
        // contains no run id, yet a bad run id blocks that request too.
        EXPECT_FALSE(requests::runStateRequest(c.endpoint)) << c.name;
        EXPECT_FALSE(requests::eventStreamRequest(c.endpoint)) << c.name;
        EXPECT_FALSE(requests::stopRequest(c.endpoint)) << c.name;
        EXPECT_FALSE(requests::sessionMessagesRequest(c.endpoint)) << c.name;
    }
}

TEST(HermesLocalRunRequests, TheSessionRequestNeedsAUuidAndAnEmptyKeySendsNoBearer)
{
    HermesLocalRunEndpoint endpoint = sampleEndpoint();
    endpoint.baseUrl = u"http://127.0.0.1:8642"_s;
    endpoint.apiKey = QString();
    // With the map empty, an Authorization header could come only from the key, and the check that
    // no fields exist also rules out a bare "Bearer".
    endpoint.headers.clear();
    const std::optional<net::HTTPRequest> state = requests::runStateRequest(endpoint);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->headers.contains("Authorization"));
    EXPECT_TRUE(state->headers.fields().isEmpty());

    // No id, a text that is no UUID, and a valid UUID in braces, a form that QUuid itself can
    // parse but that is refused here.
    for (const std::optional<QString> &session : {std::optional<QString>(), std::optional<QString>(u"abc"_s),
             std::optional<QString>(u"{0d5e6f70-8192-4c3b-8a21-7e6c1b2a9f4d}"_s)}) {
        endpoint.sessionId = session;
        EXPECT_FALSE(requests::sessionMessagesRequest(endpoint)) << session.value_or(u"none"_s).toStdString();
    }
}

TEST(HermesLocalRunEndpoint, ReadsAndWritesItsRecordWithOptionalFieldsLeftOut)
{
    const HermesLocalRunEndpoint full = sampleEndpoint();
    EXPECT_EQ(HermesLocalRunEndpoint::fromJson(json::Reader(full.toJson())), full);

    const HermesLocalRunEndpoint bare{.runId = u"run_1"_s, .baseUrl = u"http://localhost"_s};
    const QJsonObject written = bare.toJson();
    // QJsonObject returns its keys sorted, hence this order. The unset key and session id are left
    // out, while headers is written even when empty.
    EXPECT_EQ(written.keys(), (QStringList{u"baseUrl"_s, u"headers"_s, u"runId"_s}));
    EXPECT_EQ(HermesLocalRunEndpoint::fromJson(json::Reader(written)), bare);

    // Because the writer puts headers in every time, a record without it is an error on reading
    // and not an empty map.
    QJsonObject withoutHeaders = written;
    withoutHeaders.remove(u"headers"_s);
    EXPECT_THROW(HermesLocalRunEndpoint::fromJson(json::Reader(withoutHeaders)), json::JSONError);
}

} // namespace
} // namespace quorell::hermeslocalrunrequeststest
