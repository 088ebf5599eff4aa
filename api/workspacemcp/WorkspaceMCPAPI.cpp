/*
 * Manages workspace MCP tokens, the tool calls waiting on a decision and the requests put to a
 * person. Spec builders choose path, method and policy, and the coroutines send them and decode
 * the reply. Two policies split the work: tokens and tool calls use keyPolicy, while person
 * requests use personRequestPolicy, which insists on the encryption key. Calls that return no
 * value pair allowEmptyBody with EmptyResponse, and the two must be kept together.
 */
#include "api/workspacemcp/WorkspaceMCPAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Writer.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"

namespace quorell::WorkspaceMCPAPI {

namespace {

// Asks for the key to be sent without setting requiresEncryptionKey, which keeps its default.
EndpointPolicy keyPolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

// Differs from keyPolicy only in requiring the encryption key, for reading the person requests as
// well as for answering them.
EndpointPolicy personRequestPolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true, .decodeMode = mode};
}

// Has no trailing slash because listing and minting use it as it stands; tokenPath adds the slash
// before an id.
const QString tokensPath = QStringLiteral("/mcp/workspace/tokens");

} // namespace

// Only wyrle_id is always written; the rest appear when set. ttl_hours and never_expires are
// written independently, and nothing here checks that they agree.
QJsonObject MintRequest::toJson() const
{
    json::Writer w;
    w.always("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.whenPresent("label", label);
    w.whenPresent("ttl_hours", ttlHours);
    w.whenPresent("never_expires", neverExpires);
    w.whenPresent("enable_memory_proposals", enableMemoryProposals);
    w.whenPresent("enable_task_writes", enableTaskWrites);
    w.whenPresent("enable_asset_writes", enableAssetWrites);
    w.whenPresent("enable_person_messages", enablePersonMessages);
    w.whenPresent("agent_id", agentId);
    w.whenPresent("tool_scopes", toolScopes);
    return w.object();
}

// Carries a single scope and always states enabled, so switching a scope off is an explicit false
// and not a missing field.
QJsonObject SetAccessRequest::toJson() const
{
    json::Writer w;
    w.always("scope", scope);
    w.always("enabled", enabled);
    return w.object();
}

// Shared by revoking and access changes: token "k1" gives "/mcp/workspace/tokens/k1", and
// setAccessSpec adds "/access" after the encoded id.
QString tokenPath(const QString &tokenId)
{
    return appendingEncodedPathSegment(tokensPath + u'/', tokenId);
}

APIRequestSpec listTokensSpec()
{
    return {.path = tokensPath, .method = HTTPMethod::get, .policy = keyPolicy(APIDecodeMode::strictArray)};
}

QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listTokens(APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<WorkspaceMCPTokenMetadata>(listTokensSpec(), std::nullopt, std::move(token));
}

// Same path as listTokensSpec; the method tells them apart, and the decode mode changes because
// minting returns one object and not an array.
APIRequestSpec mintTokenSpec()
{
    return {.path = tokensPath, .method = HTTPMethod::post, .policy = keyPolicy(APIDecodeMode::strict)};
}

QCoro::Task<MintWorkspaceMCPTokenResponse> mintToken(MintRequest request, APIClient &client, CancellationToken token)
{
    // The empty braces are default request options, so no expected account is named.
    co_return co_await client.request<MintWorkspaceMCPTokenResponse>(mintTokenSpec(), request, {}, std::move(token));
}

APIRequestSpec revokeTokenSpec(const QString &tokenId)
{
    return {.path = tokenPath(tokenId),
        .method = HTTPMethod::delete_,
        .policy = keyPolicy(APIDecodeMode::allowEmptyBody)};
}

// The decoded EmptyResponse is dropped, so a normal finish is all the caller learns of success.
QCoro::Task<void> revokeToken(QString tokenId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = revokeTokenSpec(tokenId);
    co_await client.request<EmptyResponse>(spec, {}, std::move(token));
}

APIRequestSpec setAccessSpec(const QString &tokenId)
{
    return {.path = tokenPath(tokenId) + QStringLiteral("/access"),
        .method = HTTPMethod::put,
        .policy = keyPolicy(APIDecodeMode::allowEmptyBody)};
}

// Changes one scope per call. Several scopes take several calls, and nothing here undoes the
// earlier ones when a later one fails.
QCoro::Task<void> setAccess(QString tokenId, QString scope, bool enabled, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = setAccessSpec(tokenId);
    // Named, not a temporary in the co_await: the compiler destroys such a
    // temporary twice.
    const SetAccessRequest body{.scope = std::move(scope), .enabled = enabled};
    co_await client.request<EmptyResponse>(spec, body, {}, std::move(token));
}

APIRequestSpec listToolCallsSpec()
{
    return {.path = QStringLiteral("/mcp/workspace/tool-calls"),
        .method = HTTPMethod::get,
        .policy = keyPolicy(APIDecodeMode::strictArray)};
}

QCoro::Task<QList<WorkspaceMCPToolCall>> listToolCalls(APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<WorkspaceMCPToolCall>(listToolCallsSpec(), std::nullopt, std::move(token));
}

// The decision lies in the path alone and no body is sent: call "c1" with approve true posts to
// "/mcp/workspace/tool-calls/c1/approve", with false to "/mcp/workspace/tool-calls/c1/reject".
APIRequestSpec decideToolCallSpec(const QString &toolCallId, bool approve)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/mcp/workspace/tool-calls/"), toolCallId)
            + (approve ? QStringLiteral("/approve") : QStringLiteral("/reject")),
        .method = HTTPMethod::post,
        .policy = keyPolicy(APIDecodeMode::allowEmptyBody)};
}

// Names no expected account, unlike answerPersonRequest, so the caller has to make sure the
// decision belongs to the account now in use.
QCoro::Task<void> decideToolCall(QString toolCallId, bool approve, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = decideToolCallSpec(toolCallId, approve);
    co_await client.request<EmptyResponse>(spec, {}, std::move(token));
}

APIRequestSpec listPersonRequestsSpec()
{
    return {.path = QStringLiteral("/mcp/workspace/person-requests"),
        .method = HTTPMethod::get,
        .policy = personRequestPolicy(APIDecodeMode::strictArray)};
}

// The expected user is optional for the listing and goes straight to requestArray, which takes no
// options object.
QCoro::Task<QList<KeyQuestion>> listPersonRequests(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.requestArray<KeyQuestion>(listPersonRequestsSpec(), std::move(expectedUserId),
        std::move(token));
}

// Decoded strictly, not with allowEmptyBody, because the answer returns a KeyQuestionAnswerResult
// that the caller reads.
APIRequestSpec answerPersonRequestSpec(const QString &requestId)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/mcp/workspace/person-requests/"), requestId)
            + QStringLiteral("/answer"),
        .method = HTTPMethod::post,
        .policy = personRequestPolicy(APIDecodeMode::strict)};
}

// Here expectedUserId is a plain QString, so the caller must always say which account is
// answering, whereas the listing may leave it out.
QCoro::Task<KeyQuestionAnswerResult> answerPersonRequest(QString requestId, KeyQuestionAnswer answer,
    QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = answerPersonRequestSpec(requestId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<KeyQuestionAnswerResult>(std::move(spec), answer, std::move(options),
        std::move(token));
}

} // namespace quorell::WorkspaceMCPAPI
