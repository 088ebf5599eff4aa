#include "services/analytics/FailureCategory.h"

#include "base/error/Error.h"

namespace quorell {

AnalyticsFailureCategory analyticsFailureCategory(const std::exception_ptr &error)
{
    return errorCategory(error);
}

AnalyticsFailureCategory failureCategoryForHealthStatus(const QString &status, const TextMap &details)
{
    using C = AnalyticsFailureCategory;
    if (status == QLatin1String("invalid"))
        return C::authRejected;
    if (status == QLatin1String("disconnected"))
        return details.value(QStringLiteral("agent_id")).isEmpty() ? C::relayOffline : C::notFound;
    if (status == QLatin1String("quota_exceeded"))
        return C::refused;
    if (status == QLatin1String("unknown"))
        return C::verificationFailed;
    return C::unknown;
}

} // namespace quorell
