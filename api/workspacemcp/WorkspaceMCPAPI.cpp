#include "api/workspacemcp/WorkspaceMCPAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/workspace/KeyQuestion.h"

namespace quorell::WorkspaceMCPAPI {

namespace {

EndpointPolicy personRequestPolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true, .decodeMode = mode};
}

} // namespace

APIRequestSpec listPersonRequestsSpec()
{
    return {.path = QStringLiteral("/mcp/workspace/person-requests"),
        .method = HTTPMethod::get,
        .policy = personRequestPolicy(APIDecodeMode::strictArray)};
}

QCoro::Task<QList<KeyQuestion>> listPersonRequests(std::optional<QString> expectedUserId, APIClient &client)
{
    co_return co_await client.requestArray<KeyQuestion>(listPersonRequestsSpec(), std::move(expectedUserId));
}

APIRequestSpec answerPersonRequest(const QString &requestId)
{
    return {.path = QStringLiteral("/mcp/workspace/person-requests/") + apiPathSegment(requestId) + QStringLiteral("/answer"),
        .method = HTTPMethod::post,
        .policy = personRequestPolicy(APIDecodeMode::strict)};
}

} // namespace quorell::WorkspaceMCPAPI
