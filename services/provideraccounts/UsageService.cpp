/*
 * Turns each usage query into one awaited endpoint call over the shared API client, with no
 * caching or retry at this level.
 */
#include "services/provideraccounts/UsageService.h"

#include "api/usage/UsageEndpoints.h"

namespace quorell {

QCoro::Task<UsageSummaryResponse> UsageService::summary(std::optional<QDateTime> startDate,
    std::optional<QDateTime> endDate, std::optional<QString> wyrleId, CancellationToken token)
{
    // The endpoint functions borrow m_api by reference, so the client must outlive a request that
    // is still running. This object must live until the body has read the member.
    co_return co_await fetchUsageSummary(std::move(startDate), std::move(endDate), std::move(wyrleId), m_api,
        std::move(token));
}

QCoro::Task<QList<UsageEntryResponse>> UsageService::entries(int limit, int offset, CancellationToken token)
{
    co_return co_await fetchUsageEntries(limit, offset, m_api, std::move(token));
}

QCoro::Task<RemainingResponse> UsageService::remaining(QString provider, CancellationToken token)
{
    co_return co_await fetchUsageRemaining(std::move(provider), m_api, std::move(token));
}

} // namespace quorell
