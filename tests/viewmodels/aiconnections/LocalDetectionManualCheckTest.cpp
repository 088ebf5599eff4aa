// The manual server check of the first step: the kind suggested by a typed
// port, addresses refused, servers that answer and those that do not (real
// model servers on ephemeral loopback ports), inputs edited mid-check, and
// the provider-setup attempt of each check.

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "platform/net/HTTPTransport.h"
#include "tests/viewmodels/aiconnections/LocalDetectionFixture.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localdetectionmanualchecktest {
namespace {

using test::LocalDetectionModelTest;
using Result = LocalProviderProbeResult;

const QString manualCheckRefusal = u"Enter a port (e.g. 8080), or a host and port (e.g. 127.0.0.1:8080)."_s;

TEST_F(LocalDetectionModelTest, ATypedDefaultPortPicksItsKindAndOtherPortsLeaveTheChoice)
{
    LocalDetectionModel &detection = makeModel();
    const struct
    {
        const char *typed;
        const char *kind;
    } cases[] = {
        {"8642", "hermes"},
        {"127.0.0.1:18789", "openclaw"},
        {"http://localhost:11434/v1", "openai_compatible"},
        {"18789", "openclaw"},
        {"1234", "openai_compatible"},
        {"9000", "openai_compatible"}, // unchanged from the one before
        {"8642", "hermes"},
        {"not an address", "hermes"},
    };
    for (const auto &c : cases) {
        detection.setManualEndpointText(QString::fromUtf8(c.typed));
        EXPECT_EQ(detection.manualEndpointProvider(), QString::fromUtf8(c.kind)) << c.typed;
    }
    detection.setManualEndpointText(u"  "_s);
    EXPECT_FALSE(detection.canCheckManualEndpoint());
}

TEST_F(LocalDetectionModelTest, AnAddressThatCannotBeReadIsRefusedWithoutAProbe)
{
    LocalDetectionModel &detection = makeModel();
    for (const char *typed : {"0", "65536", "localhost:", ":8080", "my host:8080", "[::1]8080"}) {
        SCOPED_TRACE(typed);
        analytics.client.clear();
        detection.setManualEndpointText(QString::fromUtf8(typed));
        detection.checkManualEndpoint();
        ASSERT_TRUE(detection.manualEndpointFailure());
        EXPECT_EQ(detection.manualEndpointFailure()->message, manualCheckRefusal);
        EXPECT_EQ(detection.manualEndpointFailure()->failure.category, AnalyticsFailureCategory::invalidConfiguration);
        EXPECT_FALSE(detection.isCheckingManualEndpoint());
        EXPECT_EQ(analytics.client.names(), (QStringList{u"provider_setup_intent"_s, u"provider_setup_result"_s}));
        const auto result = analytics.client.last(u"provider_setup_result"_s);
        EXPECT_EQ(result[u"outcome"_s], AnalyticsValue(u"failure"_s));
        EXPECT_EQ(result[u"failure_category"_s], AnalyticsValue(u"invalid_configuration"_s));
        detection.manualCheckFailureShown();
        EXPECT_EQ(analytics.client.last(u"provider_setup_error_shown"_s)[u"failure_category"_s],
            AnalyticsValue(u"invalid_configuration"_s));
    }
    EXPECT_TRUE(transport.urls.isEmpty());
    EXPECT_TRUE(detection.detectedLocalProviders().isEmpty());
}

TEST_F(LocalDetectionModelTest, AServerThatAnswersBecomesACardUnderItsNameOrAddressAndReplacesAnEarlierOne)
{
    transport.answers.insert(8080, Result::answered(R"({"data":[{"id":"a"},{"id":"b"}]})"));
    transport.answers.insert(1300, Result::refused());
    LocalDetectionModel &detection = makeModel();
    const auto check = [&](const QString &typed, const QString &name) {
        detection.setManualEndpointText(typed);
        detection.setManualEndpointName(name);
        detection.checkManualEndpoint();
        EXPECT_TRUE(test::pumpUntil([&] { return !detection.isCheckingManualEndpoint(); }));
    };

    check(u"8080"_s, QString());
    ASSERT_EQ(detection.detectedLocalProviders().size(), 1);
    const DetectedLocalProvider first = detection.detectedLocalProviders().first();
    EXPECT_EQ(first.id, u"openai_compatible-8080"_s);
    EXPECT_EQ(first.displayName, u"127.0.0.1:8080"_s);
    EXPECT_EQ(first.baseURL, u"http://127.0.0.1:8080"_s);
    EXPECT_EQ(first.models, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_TRUE(detection.manualEndpointText().isEmpty());
    EXPECT_TRUE(detection.hasRunLocalDetection());
    EXPECT_TRUE(detection.showsAfterDetectionGroup()); // gateways and credentials offered
    EXPECT_FALSE(detection.showsNotFoundLine());
    EXPECT_EQ(detection.localGatewayRows().size(), 2);
    const auto result = analytics.client.last(u"provider_setup_result"_s);
    EXPECT_EQ(result[u"outcome"_s], AnalyticsValue(u"success"_s));
    EXPECT_EQ(result[u"failure_category"_s], AnalyticsValue(u"none"_s));
    EXPECT_EQ(analytics.client.last(u"provider_setup_started"_s)[u"cache_hit"_s], AnalyticsValue(u"none"_s));

    // A refusing server on a lower port counts as found, needs a key, and sorts first.
    detection.setManualEndpointProvider(u"hermes"_s);
    check(u"http://127.0.0.1:1300/anything"_s, u"Relay"_s);
    ASSERT_EQ(detection.detectedLocalProviders().size(), 2);
    EXPECT_EQ(detection.detectedLocalProviders().first().id, u"hermes-1300"_s);
    EXPECT_TRUE(detection.detectedLocalProviders().first().requiresManualKey);
    EXPECT_TRUE(detection.detectedLocalProviders().first().models.isEmpty());
    EXPECT_EQ(analytics.client.last(u"provider_setup_intent"_s)[u"provider"_s], AnalyticsValue(u"hermes"_s));

    // The same address again: one card, the new name.
    detection.setManualEndpointProvider(u"openai_compatible"_s);
    check(u"8080"_s, u"Renamed"_s);
    ASSERT_EQ(detection.detectedLocalProviders().size(), 2);
    EXPECT_EQ(detection.detectedLocalProviders().last().displayName, u"Renamed"_s);
    EXPECT_EQ(analytics.client.last(u"provider_setup_intent"_s)[u"retry_of"_s],
        analytics.sent("provider_setup_intent").at(1)[u"attempt_id"_s]);

    detection.connectServer(u"openai_compatible-8080"_s);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().origin, ProviderSetupOrigin::manual);

    // Other hosts and schemes are named by where they are.
    transport.answers.insert(8443, Result::answered("{}"));
    check(u"https://[::1]:8443"_s, QString());
    EXPECT_EQ(transport.urls.last(), u"https://[::1]:8443/v1/models"_s);
    EXPECT_EQ(detection.detectedLocalProviders().last().id, u"openai_compatible-https-::1-8443"_s);
    EXPECT_EQ(detection.detectedLocalProviders().last().displayName, u"[::1]:8443"_s);
}

TEST_F(LocalDetectionModelTest, NothingAnsweringShowsWhereItLookedAndReportsItOnce)
{
    LocalDetectionModel &detection = makeModel();
    detection.setManualEndpointText(u"localhost:9000/models"_s);
    detection.checkManualEndpoint();
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isCheckingManualEndpoint(); }));
    EXPECT_EQ(transport.urls, QStringList{u"http://localhost:9000/v1/models"_s});
    ASSERT_TRUE(detection.manualEndpointFailure());
    EXPECT_EQ(detection.manualEndpointFailure()->message,
        u"Nothing responded at localhost:9000. Check the server is running and serving an OpenAI-compatible API."_s);
    EXPECT_EQ(detection.manualEndpointText(), u"localhost:9000/models"_s); // kept to correct
    EXPECT_FALSE(detection.hasRunLocalDetection());
    EXPECT_EQ(analytics.client.last(u"provider_setup_result"_s)[u"failure_category"_s], AnalyticsValue(u"not_found"_s));
    detection.manualCheckFailureShown();
    detection.manualCheckFailureShown();
    EXPECT_EQ(analytics.sent("provider_setup_error_shown").size(), 1);

    // A new check clears the line as soon as its address reads.
    transport.holds = true;
    detection.checkManualEndpoint();
    EXPECT_FALSE(detection.manualEndpointFailure());
    EXPECT_TRUE(detection.isCheckingManualEndpoint());
    EXPECT_FALSE(detection.canCheckManualEndpoint());
}

TEST_F(LocalDetectionModelTest, InputsEditedWhileACheckProbesDropItsAnswer)
{
    transport.holds = true;
    LocalDetectionModel &detection = makeModel();
    for (const auto &edit : QList<std::function<void()>>{
             [&] { detection.setManualEndpointText(u"8081"_s); },
             [&] { detection.setManualEndpointName(u"Other"_s); },
             [&] { detection.setManualEndpointProvider(u"openclaw"_s); },
         }) {
        detection.setManualEndpointText(u"8080"_s);
        detection.setManualEndpointName(u"Box"_s);
        detection.setManualEndpointProvider(u"openai_compatible"_s);
        detection.checkManualEndpoint();
        ASSERT_TRUE(detection.isCheckingManualEndpoint());
        detection.checkManualEndpoint(); // one at a time
        edit();
        transport.release(Result::answered("{}"));
        ASSERT_TRUE(test::pumpUntil([&] { return !detection.isCheckingManualEndpoint(); }));
        EXPECT_TRUE(detection.detectedLocalProviders().isEmpty());
        EXPECT_FALSE(detection.manualEndpointFailure());
        const auto result = analytics.client.last(u"provider_setup_result"_s);
        EXPECT_EQ(result[u"outcome"_s], AnalyticsValue(u"cancelled"_s));
        EXPECT_EQ(result[u"failure_category"_s], AnalyticsValue(u"none"_s));
    }
    EXPECT_EQ(analytics.sent("provider_setup_intent").size(), 3);
}

TEST_F(LocalDetectionModelTest, WhatARealServerAnswersDecidesWhetherItIsFound)
{
    const QByteArray oversized =
        R"({"data":[{"id":")" + QByteArray(HTTPLocalProviderProbeTransport::bodyLimit, 'x') + R"("}]})";
    const struct
    {
        const char *what;
        fake::Reply reply;
        bool found;
        QStringList models;
        bool requiresKey;
    } cases[] = {
        {"a model list", fake::Reply::text(R"({"data":[{"id":"llama3"},{"id":"qwen"}]})", "application/json"), true,
            {u"llama3"_s, u"qwen"_s}, false},
        {"an empty list", fake::Reply::text(R"({"data":[]})", "application/json"), true, {}, false},
        {"a refusal", fake::Reply::text("{}", "application/json", 401), true, {}, true},
        {"a server error", fake::Reply::text("oops", "text/plain", 500), false, {}, false},
        {"no JSON", fake::Reply::text("<html>hello</html>", "text/html"), true, {}, false},
        {"an oversized body", fake::Reply::text(oversized, "application/json"), false, {}, false},
    };
    net::HTTPTransport http;
    HTTPLocalProviderProbeTransport realProbe(http);
    const LocalProviderDiscoveryService realAddresses(realProbe, {});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeBackend modelServer;
        ASSERT_TRUE(modelServer.listen());
        modelServer.on("GET", "/v1/models").always(c.reply);
        LocalDetectionModel &detection = makeModelOver(realAddresses);
        detection.setManualEndpointText(QString::number(modelServer.port()));
        detection.checkManualEndpoint();
        ASSERT_TRUE(test::pumpUntil([&] { return !detection.isCheckingManualEndpoint(); }));
        ASSERT_EQ(detection.detectedLocalProviders().size(), c.found ? 1 : 0);
        EXPECT_EQ(detection.manualEndpointFailure().has_value(), !c.found);
        if (c.found) {
            EXPECT_EQ(detection.detectedLocalProviders().first().models, c.models);
            EXPECT_EQ(detection.detectedLocalProviders().first().requiresManualKey, c.requiresKey);
        }
        EXPECT_EQ(modelServer.requests().size(), 1);
        model.reset();
    }
}

} // namespace
} // namespace quorell::localdetectionmanualchecktest
