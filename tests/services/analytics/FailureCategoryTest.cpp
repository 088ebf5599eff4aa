#include "base/async/Cancellation.h"
#include "base/error/AreaError.h"
#include "services/analytics/ErrorFacts.h"
#include "services/analytics/FailureCategory.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

using C = AnalyticsFailureCategory;
using API = ErrorFacts::APICase;
using Transport = net::TransportError::Code;

ErrorFacts apiFacts(API apiCase, std::optional<qint64> status = {}, std::optional<Transport> transport = {})
{
    return {QStringLiteral("APIError"), 1, apiCase, status, transport};
}

class LongNamedError final : public AreaError<int>
{
public:
    using AreaError::AreaError;
    QString typeName() const override { return QString(150, QLatin1Char('D')); }
    QString message() const override { return QStringLiteral("secret detail the user typed"); }
};

} // namespace

TEST(FailureCategory, HttpStatusesMapToCategories)
{
    const std::pair<qint64, C> cases[] = {
        {400, C::invalidConfiguration}, {422, C::invalidConfiguration}, {401, C::authRequired},
        {403, C::permissionRequired}, {404, C::notFound}, {408, C::timeout}, {504, C::timeout},
        {500, C::serverError}, {503, C::serverError}, {599, C::serverError}, {409, C::unknown},
        {499, C::unknown}, {600, C::unknown}, {302, C::unknown}, {-1, C::unknown},
    };
    for (const auto &[status, expected] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(failureCategoryForFacts(apiFacts(API::httpError, status)), expected);
    }
}

TEST(FailureCategory, ApiCasesAndTransportFailures)
{
    struct Case
    {
        const char *name;
        ErrorFacts facts;
        C expected;
    };
    const Case cases[] = {
        {"wrapped timeout", apiFacts(API::networkError, {}, Transport::timedOut), C::timeout},
        {"wrapped lost connection", apiFacts(API::networkError, {}, Transport::networkConnectionLost), C::network},
        {"wrapped other transport", apiFacts(API::networkError, {}, Transport::secureConnectionFailed), C::unknown},
        {"wrapped non-transport", apiFacts(API::networkError), C::unknown},
        {"unauthorized", apiFacts(API::unauthorized), C::authRequired},
        {"no token", apiFacts(API::noAuthToken), C::authRequired},
        {"other API case", apiFacts(API::other, 503), C::unknown},
        {"offline", {QStringLiteral("URLError"), -1009, API::none, {}, Transport::notConnectedToInternet}, C::network},
        {"no host", {QStringLiteral("URLError"), -1003, API::none, {}, Transport::cannotFindHost}, C::network},
        {"refused", {QStringLiteral("URLError"), -1004, API::none, {}, Transport::cannotConnectToHost}, C::network},
        {"bad response", {QStringLiteral("URLError"), -1011, API::none, {}, Transport::badServerResponse}, C::unknown},
        {"not a request", {QStringLiteral("SomeError")}, C::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureCategoryForFacts(c.facts), c.expected);
    }
    EXPECT_EQ(failureCategoryForTransport(std::nullopt), C::unknown);
}

TEST(FailureCategory, AnyErrorIsClassifiedAndNeverFails)
{
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(net::TransportError(Transport::timedOut))), C::timeout);
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(net::TransportError(Transport::cannotFindHost))), C::network);
    // Our own abort is a cancellation, not a failure of the network.
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(Cancelled())), C::unknown);
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(std::runtime_error("boom"))), C::unknown);
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(42)), C::unknown);
    EXPECT_EQ(analyticsFailureCategory(std::exception_ptr()), C::unknown);
}

TEST(FailureCategory, HealthStatusOfAProbe)
{
    struct Case
    {
        const char *status;
        TextMap details;
        C expected;
    };
    const Case cases[] = {
        {"invalid", {}, C::authRejected},
        {"disconnected", {{QStringLiteral("agent_id"), QStringLiteral("a1")}}, C::notFound},
        {"disconnected", {{QStringLiteral("agent_id"), QString()}}, C::relayOffline},
        {"disconnected", {}, C::relayOffline},
        {"quota_exceeded", {}, C::refused},
        {"unknown", {}, C::verificationFailed},
        {"Invalid", {}, C::unknown},
        {"healthy", {}, C::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(failureCategoryForHealthStatus(QString::fromUtf8(c.status), c.details), c.expected);
    }
}

TEST(ErrorFacts, DomainCodeAndStatusButNeverTheMessage)
{
    const AnalyticsParameters transport =
        analyticsErrorParameters(std::make_exception_ptr(net::TransportError(Transport::timedOut)));
    EXPECT_EQ(transport, (AnalyticsParameters{{QStringLiteral("error_domain"), QStringLiteral("URLError")},
                             {QStringLiteral("error_code"), -1001}}));

    const AnalyticsParameters longName = analyticsErrorParameters(std::make_exception_ptr(LongNamedError(0)));
    EXPECT_EQ(longName.value(QStringLiteral("error_domain")), AnalyticsValue(QString(100, QLatin1Char('D'))));
    EXPECT_EQ(longName.value(QStringLiteral("error_code")), AnalyticsValue(1));
    for (const AnalyticsValue &value : longName)
        EXPECT_FALSE(value.toPlainText().contains(QStringLiteral("secret")));

    const AnalyticsParameters foreign = analyticsErrorParameters(std::make_exception_ptr(std::runtime_error("token abc")));
    EXPECT_EQ(foreign.value(QStringLiteral("error_domain")), AnalyticsValue(QStringLiteral("UnknownError")));
    EXPECT_FALSE(foreign.contains(QStringLiteral("status_code")));

    EXPECT_EQ(analyticsErrorParameters(apiFacts(API::httpError, 503)).value(QStringLiteral("status_code")), AnalyticsValue(503));
    EXPECT_FALSE(analyticsErrorParameters(apiFacts(API::unauthorized)).contains(QStringLiteral("status_code")));
}
