/*
 * Builds the request for a pull request's checks and sends it, decoding the reply into a
 * PullRequestChecksSummary.
 */
#include "api/threads/PullRequestChecksAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/chat/PullRequestChecksSummary.h"

namespace quorell {

APIRequestSpec pullRequestChecksSpec(const QString &repo, qint64 pullNumber, const QString &wyrleId)
{
    // The helper supplies the leading "?", so the path is joined to the query without one. A
    // pullNumber of 42 becomes "pull_number=42".
    const QString query = percentEncodedQuery({{QStringLiteral("repo"), repo},
        {QStringLiteral("pull_number"), QString::number(pullNumber)}, {QStringLiteral("wyrle_id"), wyrleId}});
    return {.path = QStringLiteral("/github/pull-request-checks") + query,
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<PullRequestChecksSummary> fetchPullRequestChecks(QString repo, qint64 pullNumber, QString wyrleId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = pullRequestChecksSpec(repo, pullNumber, wyrleId);
    // The {} is a default set of request options, which binds the call to no particular account.
    co_return co_await client.request<PullRequestChecksSummary>(std::move(spec), {}, std::move(token));
}

} // namespace quorell
