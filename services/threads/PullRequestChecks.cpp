/*
 * Forwards a pull request checks lookup straight to its API call, adding nothing to the result or
 * its errors.
 */
#include "services/threads/PullRequestChecks.h"

#include "api/threads/PullRequestChecksAPI.h"

namespace quorell {

QCoro::Task<PullRequestChecksSummary> PullRequestChecks::summary(QString repo, qint64 pullNumber, QString wyrleId,
    CancellationToken token)
{
    return fetchPullRequestChecks(std::move(repo), pullNumber, std::move(wyrleId), m_api, std::move(token));
}

} // namespace quorell
