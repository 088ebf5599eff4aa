#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

class QDateTime;

namespace quorell {

class APIClient;
struct RemainingResponse;
struct UsageEntryResponse;
struct UsageSummaryResponse;

// How the user's metered usage is read. Each needs the ID token and sends the
// account key when it can be had; the usage service sends them. Failures
// reach the caller unchanged.

// GET "/usage/summary" with "start_date", "end_date" (UTC, milliseconds) and
// "wyrle_id", each only when given (an empty wyrle id counts as none); no
// question mark without them. Strict: a UsageSummaryResponse.
APIRequestSpec usageSummarySpec(const std::optional<QDateTime> &startDate, const std::optional<QDateTime> &endDate,
    const std::optional<QString> &wyrleId);
QCoro::Task<UsageSummaryResponse> fetchUsageSummary(std::optional<QDateTime> startDate,
    std::optional<QDateTime> endDate, std::optional<QString> wyrleId, APIClient &client, CancellationToken token = {});

// GET "/usage/entries?limit=…&offset=…". Strict array of UsageEntryResponse.
APIRequestSpec usageEntriesSpec(int limit, int offset);
QCoro::Task<QList<UsageEntryResponse>> fetchUsageEntries(int limit, int offset, APIClient &client,
    CancellationToken token = {});

// GET "/usage/remaining?provider=…". Strict: a RemainingResponse.
APIRequestSpec usageRemainingSpec(const QString &provider);
QCoro::Task<RemainingResponse> fetchUsageRemaining(QString provider, APIClient &client, CancellationToken token = {});

} // namespace quorell
