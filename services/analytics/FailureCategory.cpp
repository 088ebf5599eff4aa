/*
 * Reduces errors and health-check results to failure categories. An exception is first read into
 * ErrorFacts; its API case then decides whether the HTTP status or the transport code is
 * consulted. Health checks take a separate path that compares status texts. Input that no rule
 * matches ends as unknown.
 */
#include "services/analytics/FailureCategory.h"

#include "services/analytics/ErrorFacts.h"

namespace quorell {

namespace {

using C = AnalyticsFailureCategory;

C categoryForStatus(qint64 status)
{
    if (status == 400 || status == 422)
        return C::invalidConfiguration;
    if (status == 401)
        return C::authRequired;
    if (status == 403)
        return C::permissionRequired;
    if (status == 404)
        return C::notFound;
    // 504 has to be caught before the 5xx range below: 504 gives timeout, while 503 goes on to
    // serverError.
    if (status == 408 || status == 504)
        return C::timeout;
    if (status >= 500 && status <= 599)
        return C::serverError;
    return C::unknown;
}

} // namespace

AnalyticsFailureCategory failureCategoryForTransport(std::optional<net::TransportError::Code> code)
{
    using Code = net::TransportError::Code;
    if (!code)
        return C::unknown;
    switch (*code) {
    case Code::timedOut:
        return C::timeout;
    case Code::notConnectedToInternet:
    case Code::networkConnectionLost:
    case Code::cannotConnectToHost:
    case Code::cannotFindHost:
        return C::network;
    default:
        return C::unknown;
    }
}

AnalyticsFailureCategory failureCategoryForFacts(const ErrorFacts &facts)
{
    using API = ErrorFacts::APICase;
    switch (facts.apiCase) {
    case API::httpError:
        return facts.statusCode ? categoryForStatus(*facts.statusCode) : C::unknown;
    case API::unauthorized:
    case API::noAuthToken:
        return C::authRequired;
    case API::other:
        return C::unknown;
    // Both cases rest on the transport code alone; without one the result is unknown.
    case API::networkError:
    case API::none:
        return failureCategoryForTransport(facts.transportCode);
    }
    return C::unknown;
}

AnalyticsFailureCategory analyticsFailureCategory(const std::exception_ptr &error)
{
    return failureCategoryForFacts(errorFacts(error));
}

AnalyticsFailureCategory failureCategoryForHealthStatus(const QString &status, const TextMap &details)
{
    if (status == QLatin1String("invalid"))
        return C::authRejected;
    // An agent id in the details means that an agent was named but not reached, giving notFound;
    // without one the relay itself counts as offline.
    if (status == QLatin1String("disconnected"))
        return details.value(QStringLiteral("agent_id")).isEmpty() ? C::relayOffline : C::notFound;
    if (status == QLatin1String("quota_exceeded"))
        return C::refused;
    // The status text "unknown" means verificationFailed, whereas an unlisted text, "healthy"
    // included, falls through to the category unknown.
    if (status == QLatin1String("unknown"))
        return C::verificationFailed;
    return C::unknown;
}

} // namespace quorell
