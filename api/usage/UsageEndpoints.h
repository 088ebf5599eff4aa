#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QString>

#include <optional>

class QDateTime;

namespace quorell {

// How the user's metered usage is read. Both need the ID token and send the
// account key when it can be had; the usage service sends them.

// GET "/usage/summary" with "start_date", "end_date" (UTC, milliseconds) and
// "wyrle_id", each only when given (an empty wyrle id counts as none); no
// question mark without them. Strict: a UsageSummaryResponse.
APIRequestSpec usageSummarySpec(const std::optional<QDateTime> &startDate, const std::optional<QDateTime> &endDate,
    const std::optional<QString> &wyrleId);

// GET "/usage/entries?limit=…&offset=…". Strict array of UsageEntryResponse.
APIRequestSpec usageEntriesSpec(int limit, int offset);

} // namespace quorell
