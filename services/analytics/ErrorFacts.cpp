/*
 * Turns a caught exception into plain facts and those facts into event parameters, so that callers
 * holding either form end in the same parameter builder.
 */
#include "services/analytics/ErrorFacts.h"

#include "base/error/Error.h"
#include "base/text/Graphemes.h"

namespace quorell {

ErrorFacts errorFacts(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) {
            return ErrorFacts{e.typeName(), e.errorCode(), e.httpStatus()};
        },
        ErrorFacts{QStringLiteral("UnknownError")});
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
    // The key is left out entirely when there is no status.
    if (facts.statusCode)
        parameters.insert(QStringLiteral("status_code"), *facts.statusCode);
    return parameters;
}

} // namespace quorell
