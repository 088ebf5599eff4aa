#include "services/analytics/ErrorFacts.h"

#include "base/text/Graphemes.h"

namespace quorell {

namespace {

using Code = net::TransportError::Code;

// The platform's URL error codes, so that reports group the same failure
// under the same number on every platform.
qint64 urlErrorCode(Code code)
{
    switch (code) {
    case Code::timedOut:
        return -1001;
    case Code::cannotConnectToHost:
        return -1004;
    case Code::networkConnectionLost:
        return -1005;
    case Code::cannotFindHost:
        return -1003;
    case Code::secureConnectionFailed:
        return -1200;
    case Code::badServerResponse:
        return -1011;
    case Code::cannotParseResponse:
        return -1017;
    case Code::badURL:
        return -1000;
    case Code::notConnectedToInternet:
        return -1009;
    case Code::userAuthenticationRequired:
        return -1013;
    case Code::unknown:
        return -1;
    }
    return -1;
}

} // namespace

ErrorFacts errorFacts(const std::exception_ptr &error)
{
    const QString unknownDomain = QStringLiteral("UnknownError");
    if (!error)
        return {unknownDomain};
    try {
        std::rethrow_exception(error);
    } catch (const net::TransportError &transport) {
        return {transport.typeName(), urlErrorCode(transport.code()), ErrorFacts::APICase::none, std::nullopt, transport.code()};
    } catch (const Error &areaError) {
        return {areaError.typeName()};
    } catch (...) {
        return {unknownDomain};
    }
}

AnalyticsParameters analyticsErrorParameters(const std::exception_ptr &error)
{
    return analyticsErrorParameters(errorFacts(error));
}

AnalyticsParameters analyticsErrorParameters(const ErrorFacts &facts)
{
    AnalyticsParameters parameters{
        {QStringLiteral("error_domain"), text::truncatedToGraphemes(facts.domain, 100)},
        {QStringLiteral("error_code"), facts.code},
    };
    if (facts.apiCase == ErrorFacts::APICase::httpError && facts.statusCode)
        parameters.insert(QStringLiteral("status_code"), *facts.statusCode);
    return parameters;
}

} // namespace quorell
