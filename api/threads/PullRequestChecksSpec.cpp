/*
 * Builds the request for a pull request's checks with the path helper alone, without depending on
 * the client that sends it.
 */
#include "api/threads/PullRequestChecksSpec.h"

#include "api/client/APIPath.h"

namespace quorell {

APIRequestSpec pullRequestChecksSpec(const QString &repo, qint64 pullNumber, const QString &wyrleId)
{
    // Values are percent-encoded here, so callers pass them raw.
    const QString query = percentEncodedQuery({{QStringLiteral("repo"), repo},
        {QStringLiteral("pull_number"), QString::number(pullNumber)}, {QStringLiteral("wyrle_id"), wyrleId}});
    return {.path = QStringLiteral("/github/pull-request-checks") + query,
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

} // namespace quorell
