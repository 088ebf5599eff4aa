// The frame of every runtime request: the path appended to the base URL's
// own, the bearer key, the extra headers that never replace it, the JSON
// body and its content type, and the base URL texts the frame accepts.

#include "localagent/runtimes/RuntimeRequestFrame.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::runtimerequestframetest {
namespace {

using RuntimeRequestFrame::Endpoint;

Endpoint endpointWith(std::optional<QString> apiKey, RuntimeRequestFrame::Headers headers = {})
{
    Endpoint endpoint;
    endpoint.baseUrl = QUrl(u"http://127.0.0.1:8642/hermes/"_s);
    endpoint.apiKey = std::move(apiKey);
    endpoint.headers = std::move(headers);
    return endpoint;
}

std::optional<QByteArray> header(const net::HTTPRequest &request, const char *name)
{
    return request.headers.value(name);
}

// The request the frame builds, for an endpoint it must accept.
net::HTTPRequest built(const Endpoint &endpoint, const QByteArray &method, const QStringList &path,
    const std::optional<QJsonObject> &body = std::nullopt)
{
    std::optional<net::HTTPRequest> request = RuntimeRequestFrame::request(endpoint, method, path, body);
    EXPECT_TRUE(request);
    return request.value_or(net::HTTPRequest{});
}

TEST(RuntimeRequestFrame, AppendsEachSegmentToTheBasePathAndDropsItsQuery)
{
    Endpoint endpoint = endpointWith(std::nullopt);
    endpoint.baseUrl = QUrl(u"http://127.0.0.1:8642/hermes?x=1#f"_s);
    const net::HTTPRequest request = built(endpoint, "GET", {u"v1"_s, u"runs"_s, u"run_a/b"_s});
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), u"http://127.0.0.1:8642/hermes/v1/runs/run_a%2Fb"_s);
    EXPECT_EQ(request.transferTimeout, std::chrono::seconds(60));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_FALSE(header(request, "Content-Type"));

    endpoint.baseUrl = QUrl(u"http://127.0.0.1:8642/"_s);
    EXPECT_EQ(built(endpoint, "GET", {u"v1"_s, u"models"_s}).url.path(), u"/v1/models"_s);
}

TEST(RuntimeRequestFrame, SendsTheKeyAsTheBearerWhateverTheExtraHeadersSay)
{
    const net::HTTPRequest request =
        built(endpointWith(u" sk key "_s,
                  {{u"authorization"_s, u"Bearer other"_s}, {u"X-Trace"_s, u"t1"_s}, {u"X-Empty"_s, u""_s}}),
            "POST", {u"v1"_s, u"runs"_s}, QJsonObject{{u"input"_s, u"hi"_s}});
    EXPECT_EQ(header(request, "Authorization"), QByteArray("Bearer  sk key "));
    EXPECT_EQ(request.headers.fields().count({"Authorization", "Bearer  sk key "}), 1);
    EXPECT_EQ(header(request, "X-Trace"), QByteArray("t1"));
    EXPECT_EQ(header(request, "X-Empty"), QByteArray(""));
    EXPECT_EQ(header(request, "Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), QJsonObject({{u"input"_s, u"hi"_s}}));
}

TEST(RuntimeRequestFrame, LetsAnExtraContentTypeReplaceTheJSONOne)
{
    const net::HTTPRequest request =
        built(endpointWith(u"k"_s, {{u"content-type"_s, u"text/plain"_s}}), "POST", {u"v1"_s}, QJsonObject{});
    EXPECT_EQ(header(request, "Content-Type"), QByteArray("text/plain"));
    EXPECT_EQ(request.headers.fields().size(), 2);
}

TEST(RuntimeRequestFrame, SendsNoAuthorizationWithoutAKey)
{
    const RuntimeRequestFrame::Headers extra{{u"AUTHORIZATION"_s, u"Bearer planted"_s}};
    for (const std::optional<QString> &key : {std::optional<QString>(), std::optional<QString>(u""_s)})
        EXPECT_FALSE(header(built(endpointWith(key, extra), "GET", {u"v1"_s}), "Authorization"));
}

// A line break would end the field and start one of the caller's choosing;
// a key or header left out instead would send the request under another
// identity than the call asked for, or under none. So nothing goes out.
TEST(RuntimeRequestFrame, RefusesAKeyOrHeaderThatCannotBeOneHeaderField)
{
    const struct
    {
        const char *name;
        std::optional<QString> apiKey;
        RuntimeRequestFrame::Headers headers;
    } refused[] = {
        {"a key with a line break", u"sk\r\nX-Injected: 1"_s, {}},
        {"a key with a delete character", u"sk\x7f"_s, {}},
        {"a header name with a line break", u"sk"_s, {{u"X-Bad\r\nX-Injected"_s, u"1"_s}}},
        {"a header name with a colon", u"sk"_s, {{u"X-Bad:"_s, u"1"_s}}},
        {"an empty header name", u"sk"_s, {{u""_s, u"v"_s}}},
        {"a header value with a line feed", std::nullopt, {{u"X-Api-Key"_s, u"a\nX-Injected: 1"_s}}},
        {"a header name beyond ASCII", std::nullopt, {{u"X-\u00e9"_s, u"v"_s}}},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(RuntimeRequestFrame::request(endpointWith(c.apiKey, c.headers), "GET", {u"v1"_s})) << c.name;

    // A tab may stand in a value, and an "Authorization" entry is never sent,
    // whatever it holds.
    const net::HTTPRequest request =
        built(endpointWith(u"sk"_s, {{u"X-Tab"_s, u"a\tb"_s}, {u"authorization"_s, u"x\r\ny"_s}}), "GET", {u"v1"_s});
    EXPECT_EQ(header(request, "X-Tab"), QByteArray("a\tb"));
    EXPECT_EQ(header(request, "Authorization"), QByteArray("Bearer sk"));
    EXPECT_EQ(request.headers.fields().size(), 2);
}

TEST(RuntimeRequestFrame, AcceptsBaseURLTextsThatParseAndPassTheGuard)
{
    EXPECT_EQ(RuntimeRequestFrame::allowedBaseUrl(u"http://127.0.0.1:8642/hermes"_s),
        std::optional<QUrl>(QUrl(u"http://127.0.0.1:8642/hermes"_s)));
    for (const QString &text : {u""_s, u"http://exa mple.com"_s, u"http://[::1"_s})
        EXPECT_FALSE(RuntimeRequestFrame::parsedBaseUrl(text)) << text.toStdString();
    for (const QString &text : {u"http://example.com"_s, u"http://0177.0.0.1:8642"_s, u"ftp://127.0.0.1"_s}) {
        EXPECT_TRUE(RuntimeRequestFrame::parsedBaseUrl(text)) << text.toStdString();
        EXPECT_FALSE(RuntimeRequestFrame::allowedBaseUrl(text)) << text.toStdString();
    }
}

} // namespace
} // namespace quorell::runtimerequestframetest
