/*
 * Asks the server for the runs of a wyrle's automations since a given moment, as a spec that can
 * be used alone and a call that sends it for one expected user.
 */
#include "api/wyrles/WyrleAutomationRunsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/time/Iso8601.h"
#include "models/tasks/AutomationRun.h"

#include <utility>

namespace quorell {

APIRequestSpec automationRunsSpec(const QString &wyrleId, const QDateTime &since)
{
    return {.path = WyrlesAPI::wyrlePath(wyrleId) + QStringLiteral("/automation-runs")
            + percentEncodedQuery(
                {{QStringLiteral("since"), iso8601::format(since, iso8601::Precision::milliseconds)}}),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strictArray}};
}

// Not a coroutine: the spec is built during the call, so an exception from encoding the id leaves
// this function directly, not through the returned task.
QCoro::Task<QList<AutomationRun>> fetchAutomationRuns(QString wyrleId, QDateTime since, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    return client.requestArray<AutomationRun>(automationRunsSpec(wyrleId, since),
        std::optional(std::move(expectedUserId)), std::move(token));
}

} // namespace quorell
