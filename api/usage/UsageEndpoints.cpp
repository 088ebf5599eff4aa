#include "api/usage/UsageEndpoints.h"

#include "api/client/APIPath.h"
#include "base/time/Iso8601.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace quorell {

namespace {

EndpointPolicy usagePolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

} // namespace

APIRequestSpec usageSummarySpec(const std::optional<QDateTime> &startDate, const std::optional<QDateTime> &endDate,
    const std::optional<QString> &wyrleId)
{
    QList<QPair<QString, QString>> pairs;
    if (startDate)
        pairs.append({QStringLiteral("start_date"), iso8601::format(*startDate, iso8601::Precision::milliseconds)});
    if (endDate)
        pairs.append({QStringLiteral("end_date"), iso8601::format(*endDate, iso8601::Precision::milliseconds)});
    if (wyrleId && !wyrleId->isEmpty())
        pairs.append({QStringLiteral("wyrle_id"), *wyrleId});
    return {.path = QStringLiteral("/usage/summary") + percentEncodedQuery(pairs),
        .method = HTTPMethod::get,
        .policy = usagePolicy(APIDecodeMode::strict)};
}

APIRequestSpec usageEntriesSpec(int limit, int offset)
{
    const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("offset"), QString::number(offset)},
    };
    return {.path = QStringLiteral("/usage/entries") + percentEncodedQuery(pairs),
        .method = HTTPMethod::get,
        .policy = usagePolicy(APIDecodeMode::strictArray)};
}

} // namespace quorell
