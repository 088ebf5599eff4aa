/*
 * Reads usage through three GET endpoints, each a pure spec builder paired with a coroutine that
 * sends its result. The decode mode in the spec has to match the client call: strict goes with
 * request for a single object, strictArray with requestArray for a list. None of the calls names
 * an expected user, and nothing is cached or retried here.
 */
#include "api/usage/UsageEndpoints.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/time/Iso8601.h"
#include "models/workspace/Usage.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace quorell {

namespace {

// The three endpoints differ only in decode mode, so a change to auth or key handling made here
// reaches all of them.
EndpointPolicy usagePolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

} // namespace

APIRequestSpec usageSummarySpec(const std::optional<QDateTime> &startDate, const std::optional<QDateTime> &endDate,
    const std::optional<QString> &wyrleId)
{
    QList<QPair<QString, QString>> pairs;
    // Each date is tested on its own, so a range may be open at either end. The order is not
    // checked: a start later than the end is sent as given.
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

QCoro::Task<UsageSummaryResponse> fetchUsageSummary(std::optional<QDateTime> startDate,
    std::optional<QDateTime> endDate, std::optional<QString> wyrleId, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = usageSummarySpec(startDate, endDate, wyrleId);
    // Default options, so the request is not tied to a given account.
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<UsageSummaryResponse>(std::move(spec), std::move(anyUser), std::move(token));
}

// Neither number is clamped, so zero and negative values go out too. A limit of 50 and an offset
// of 100 give "/usage/entries?limit=50&offset=100".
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

QCoro::Task<QList<UsageEntryResponse>> fetchUsageEntries(int limit, int offset, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = usageEntriesSpec(limit, offset);
    // requestArray takes the expected user directly where request takes options; nullopt names
    // none.
    co_return co_await client.requestArray<UsageEntryResponse>(std::move(spec), std::nullopt, std::move(token));
}

// The provider is always sent, even when empty, unlike the optional filters of the summary.
APIRequestSpec usageRemainingSpec(const QString &provider)
{
    const QList<QPair<QString, QString>> pairs{{QStringLiteral("provider"), provider}};
    return {.path = QStringLiteral("/usage/remaining") + percentEncodedQuery(pairs),
        .method = HTTPMethod::get,
        .policy = usagePolicy(APIDecodeMode::strict)};
}

QCoro::Task<RemainingResponse> fetchUsageRemaining(QString provider, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = usageRemainingSpec(provider);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<RemainingResponse>(std::move(spec), std::move(anyUser), std::move(token));
}

} // namespace quorell
