/*
 * Checks how a caught error of unknown type is reduced to an analytics category and to a small set
 * of reportable parameters. Errors travel as std::exception_ptr, built by helpers without being
 * thrown. SampleSyncError stands for an area with its own cases, and its overrides feed both
 * analyticsFailureCategory() and analyticsErrorParameters(). Message texts hold words that look
 * private, and the expectations on parameters make sure that such text does not get through.
 */
#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/AreaError.h"
#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"
#include "base/json/JSONError.h"
#include "platform/net/TransportError.h"
#include "services/analytics/ErrorFacts.h"
#include "services/analytics/FailureCategory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>

using namespace quorell;

namespace {

using C = AnalyticsFailureCategory;
using Transport = net::TransportError::Code;

// An area analytics has never heard of: it answers for itself, and wraps a
// failed transfer the way a request client does.
struct SyncOffline
{
    // May be null; the "wrapped nothing" row relies on that and expects unknown.
    std::exception_ptr cause;
};
struct SyncAnswered
{
    int status;
};
struct SyncSignedOut
{};

// The order of the alternatives is part of what is reported: the code is the position counted from
// 1, so SyncOffline is 1, SyncAnswered 2 and SyncSignedOut 3. Reordering them changes the expected
// codes further down.
class SampleSyncError final : public AreaError<std::variant<SyncOffline, SyncAnswered, SyncSignedOut>>
{
public:
    using AreaError::AreaError;
    QString typeName() const override { return QStringLiteral("SampleSyncError"); }
    QString message() const override { return QStringLiteral("Syncing failed for secret@example.com."); }
    // caseAs() gives a null pointer when another case is held, so only SyncAnswered yields a
    // status and the other cases report none.
    std::optional<int> httpStatus() const override
    {
        if (const auto *answered = caseAs<SyncAnswered>())
            return answered->status;
        return std::nullopt;
    }
    // The visitor has to handle each alternative, or it will not compile. An offline error takes
    // its category from its cause, so a wrapped timeout still counts as a timeout.
    ErrorCategory category() const override
    {
        return std::visit(Overloaded{
                              [](const SyncOffline &c) { return errorCategory(c.cause); },
                              [](const SyncAnswered &c) { return categoryForHttpStatus(c.status); },
                              [](const SyncSignedOut &) { return ErrorCategory::authRequired; },
                          },
            errorCase());
    }
};

std::exception_ptr syncAnswered(int status)
{
    return std::make_exception_ptr(SampleSyncError(SyncAnswered{status}));
}

std::exception_ptr offlineBecause(std::exception_ptr cause)
{
    return std::make_exception_ptr(SampleSyncError(SyncOffline{std::move(cause)}));
}

std::exception_ptr transportFailure(Transport code)
{
    return std::make_exception_ptr(net::TransportError(code));
}

// A single case, so the reported code is 1 although the enumerator's value is 0.
enum class LongNamedCase { only };

// Overrides neither httpStatus() nor category(), so it depends on the defaults of AreaError.
class LongNamedError final : public AreaError<LongNamedCase>
{
public:
    using AreaError::AreaError;
    // At 150 characters this is longer than the 100 that the reported domain may have.
    QString typeName() const override { return QString(150, QLatin1Char('D')); }
    QString message() const override { return QStringLiteral("secret detail the user typed"); }
};

} // namespace

TEST(FailureCategory, HttpStatusesMapToCategories)
{
    // Specific statuses come before the 5xx range: 504 is a timeout, while 500, 503 and 599 are
    // server errors. The range ends at 599, so 600 is unknown, as are 409, 499, a redirect and a
    // negative number.
    const std::pair<int, C> cases[] = {
        {400, C::invalidConfiguration},
        {422, C::invalidConfiguration},
        {401, C::authRequired},
        {403, C::permissionRequired},
        {404, C::notFound},
        {408, C::timeout},
        {504, C::timeout},
        {500, C::serverError},
        {503, C::serverError},
        {599, C::serverError},
        {409, C::unknown},
        {499, C::unknown},
        {600, C::unknown},
        {302, C::unknown},
        {-1, C::unknown},
    };
    for (const auto &[status, expected] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(analyticsFailureCategory(syncAnswered(status)), expected);
    }
}

TEST(FailureCategory, WrappedAndDirectTransportFailures)
{
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        C expected;
    };
    // Only some transport codes have a category: timedOut is a timeout, and lost, missing or
    // refused connections are network. secureConnectionFailed and badServerResponse stay unknown.
    // A wrapper gives the same answer as its cause, so "wrapped timeout" and "timed out" agree.
    const Case cases[] = {
        {"wrapped timeout", offlineBecause(transportFailure(Transport::timedOut)), C::timeout},
        {"wrapped lost connection", offlineBecause(transportFailure(Transport::networkConnectionLost)), C::network},
        {"wrapped other transport", offlineBecause(transportFailure(Transport::secureConnectionFailed)), C::unknown},
        {"wrapped non-transport", offlineBecause(std::make_exception_ptr(json::JSONError::malformed({}))), C::unknown},
        {"wrapped foreign", offlineBecause(std::make_exception_ptr(std::runtime_error("x"))), C::unknown},
        {"wrapped nothing", offlineBecause({}), C::unknown},
        {"signed out", std::make_exception_ptr(SampleSyncError(SyncSignedOut{})), C::authRequired},
        {"offline", transportFailure(Transport::notConnectedToInternet), C::network},
        {"no host", transportFailure(Transport::cannotFindHost), C::network},
        {"refused", transportFailure(Transport::cannotConnectToHost), C::network},
        {"timed out", transportFailure(Transport::timedOut), C::timeout},
        {"bad response", transportFailure(Transport::badServerResponse), C::unknown},
        {"not a request", std::make_exception_ptr(json::JSONError::missingKey(QStringLiteral("id"))), C::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyticsFailureCategory(c.error), c.expected);
    }
}

TEST(FailureCategory, AnyErrorIsClassifiedAndNeverFails)
{
    // Our own abort is a cancellation, not a failure of the network.
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(Cancelled())), C::unknown);
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(std::runtime_error("boom"))), C::unknown);
    // An int is not a std::exception, so catching that base class alone would miss it.
    EXPECT_EQ(analyticsFailureCategory(std::make_exception_ptr(42)), C::unknown);
    // std::rethrow_exception() must not be given a null pointer, so an empty one has to be told
    // apart before any rethrow.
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
    // A disconnected status is split by agent_id: a non-empty id gives notFound, an empty or
    // missing one gives relayOffline. The status "unknown" is a known word and gives
    // verificationFailed, whereas the unmatched "Invalid" gives the category unknown. So does
    // "healthy", which is no failure.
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
    const AnalyticsParameters transport = analyticsErrorParameters(transportFailure(Transport::timedOut));
    // Comparing the whole map also proves that no further key, such as a status, is added. The
    // code is the transport error's own number, not a case position.
    EXPECT_EQ(transport,
        (AnalyticsParameters{{QStringLiteral("error_domain"), QStringLiteral("URLError")},
            {QStringLiteral("error_code"), -1001}}));

    const AnalyticsParameters longName =
        analyticsErrorParameters(std::make_exception_ptr(LongNamedError(LongNamedCase::only)));
    // The domain is cut to its first 100 characters, not dropped or replaced.
    EXPECT_EQ(longName.value(QStringLiteral("error_domain")), AnalyticsValue(QString(100, QLatin1Char('D'))));
    EXPECT_EQ(longName.value(QStringLiteral("error_code")), AnalyticsValue(1));
    // Iterating the map visits its values, so a message leaking under whatever key would be found.
    for (const AnalyticsValue &value : longName)
        EXPECT_FALSE(value.toPlainText().contains(QStringLiteral("secret")));

    const AnalyticsParameters foreign =
        analyticsErrorParameters(std::make_exception_ptr(std::runtime_error("token abc")));
    // An exception from outside the project gets a fixed domain and code, and its text "token abc"
    // appears nowhere.
    EXPECT_EQ(foreign,
        (AnalyticsParameters{{QStringLiteral("error_domain"), QStringLiteral("UnknownError")},
            {QStringLiteral("error_code"), 1}}));
}

TEST(AnalyticsErrorParameters, ANewAreaIsReportedByWhatItSaysOfItself)
{
    // Its case (counted from 1) is its code; only a server's answer adds a
    // status, and a wrapped transfer keeps the area's own domain and code.
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        AnalyticsParameters expected;
    };
    const QString domain = QStringLiteral("error_domain");
    const QString code = QStringLiteral("error_code");
    const QString sync = QStringLiteral("SampleSyncError");
    // SyncAnswered is the second case, so 503 gives code 2 plus status_code 503. The offline row
    // wraps a timeout, yet reports code 1 and not the transport's -1001.
    const Case cases[] = {
        {"answered", syncAnswered(503), {{domain, sync}, {code, 2}, {QStringLiteral("status_code"), 503}}},
        {"signed out", std::make_exception_ptr(SampleSyncError(SyncSignedOut{})), {{domain, sync}, {code, 3}}},
        {"offline", offlineBecause(transportFailure(Transport::timedOut)), {{domain, sync}, {code, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyticsErrorParameters(c.error), c.expected);
    }
    EXPECT_EQ(analyticsFailureCategory(syncAnswered(404)), C::notFound);
}

TEST(FailureCategory, APIErrorsByStatusFamily)
{
    using namespace apierror;
    const auto answered = [](int status) { return std::make_exception_ptr(APIError(HTTPError{status, std::nullopt})); };
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        C expected;
        // Empty when no server answered, as with a missing token or a lost connection.
        std::optional<int> status;
    };
    // NetworkError holds its cause as a shared pointer to a TransportError, not as an
    // exception_ptr like SyncOffline, and the cause still decides the category.
    const Case cases[] = {
        {"bad request", answered(400), C::invalidConfiguration, 400},
        {"signed out on the server", answered(401), C::authRequired, 401},
        {"forbidden", answered(403), C::permissionRequired, 403},
        {"missing", answered(404), C::notFound, 404},
        {"conflict", answered(409), C::unknown, 409},
        {"server failed", answered(500), C::serverError, 500},
        {"gateway timed out", answered(504), C::timeout, 504},
        {"no token", std::make_exception_ptr(APIError(NoAuthToken{})), C::authRequired, std::nullopt},
        {"offline",
            std::make_exception_ptr(
                APIError(NetworkError{std::make_shared<const net::TransportError>(Transport::notConnectedToInternet)})),
            C::network, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyticsFailureCategory(c.error), c.expected);
        const ErrorFacts facts = errorFacts(c.error);
        // The domain stays that of the outer error, even in the offline row where a TransportError
        // is inside.
        EXPECT_EQ(facts.domain, QStringLiteral("APIError"));
        EXPECT_EQ(facts.statusCode, c.status);
    }
}
