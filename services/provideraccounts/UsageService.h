#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Usage.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// The person's AI usage as the backend counts it: a summary over a date
// range, pages of single entries, and what is left of one provider's budget.
// It keeps nothing: every call is one request, and the client's errors
// (APIError) reach the caller unchanged.
class UsageService final
{
public:
    explicit UsageService(APIClient &api)
        : m_api(api)
    {
    }

    // Dates and the wyrle only when given (an empty wyrle id counts as none).
    QCoro::Task<UsageSummaryResponse> summary(std::optional<QDateTime> startDate, std::optional<QDateTime> endDate,
        std::optional<QString> wyrleId, CancellationToken token = {});
    QCoro::Task<QList<UsageEntryResponse>> entries(int limit, int offset, CancellationToken token = {});
    QCoro::Task<RemainingResponse> remaining(QString provider, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
