/*
 * Describes the activity and mark-read requests as specs and sends them through APIClient, each
 * bound to an account by boundTo. The coroutines take ids and the token by value because a task
 * can outlive the caller's variables. The client is only referenced, so it must live until the
 * task ends.
 */
#include "api/activity/ActivityAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/activity/ActivityResponse.h"

namespace quorell::ActivityAPI {

APIRequestSpec activitySpec()
{
    return {.path = QStringLiteral("/activity"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<ActivityResponse> fetchActivity(std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    co_return co_await client.request<ActivityResponse>(activitySpec(), std::move(options), std::move(token));
}

APIRequestSpec markThreadReadSpec(const QString &threadId)
{
    return {.path = QStringLiteral("/threads/") + apiPathSegment(threadId) + QStringLiteral("/read"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<void> markThreadRead(QString threadId, QString accountId, APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    // The decoded reply is dropped, yet decoding still decides success: a reply the strict mode
    // rejects fails the task.
    co_await client.request<MarkThreadReadResponse>(markThreadReadSpec(threadId), std::move(options), std::move(token));
}

} // namespace quorell::ActivityAPI
