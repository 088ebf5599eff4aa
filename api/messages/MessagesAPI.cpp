/*
 * Reads and creates chat messages through the API client. Each operation builds its request spec
 * from the ids given, ties the send to the expected user and awaits the decoded reply. The
 * coroutines take their data by value, so it lives in the coroutine frame across the suspension;
 * client is held by reference and must outlive the task.
 */
#include "api/messages/MessagesAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/messages/CreateMessageRequest.h"
#include "models/chat/ChatMessage.h"

namespace quorell::MessagesAPI {

APIRequestSpec listMessagesSpec(const QString &threadId, qint64 limit, const std::optional<QString> &before,
    const EndpointPolicy &policy)
{
    // The limit is always sent: thread "t1", limit 50 and cursor "m9" give
    // "/threads/t1/messages?limit=50&before=m9".
    QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QString::number(limit)}};
    // An empty cursor counts as none, so no bare "before=" goes out.
    if (before && !before->isEmpty())
        query.append({QStringLiteral("before"), *before});
    return {.path = appendingEncodedPathSegment(QStringLiteral("/threads/"), threadId) + QStringLiteral("/messages")
            + percentEncodedQuery(query),
        .method = HTTPMethod::get,
        .policy = policy};
}

APIRequestSpec getMessageSpec(const QString &messageId)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/messages/"), messageId),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

APIRequestSpec createMessageSpec(const QString &threadId)
{
    return encodedSegmentPostSpec(QStringLiteral("/threads/"), threadId, QStringLiteral("/messages"));
}

QCoro::Task<QList<ChatMessage>> listMessages(QString threadId, qint64 limit, std::optional<QString> before,
    APIDecodeMode mode, QString expectedUserId, APIClient &client, CancellationToken token)
{
    const EndpointPolicy policy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
    APIRequestSpec spec = listMessagesSpec(threadId, limit, before, policy);
    // Wrapping the id always gives an engaged optional, even for an empty string, so the request
    // is never left without a named account.
    std::optional<QString> expectedUser = std::move(expectedUserId);
    co_return co_await client.requestArray<ChatMessage, ReplyParser::fast>(std::move(spec), std::move(expectedUser),
        std::move(token));
}

QCoro::Task<ChatMessage> fetchMessage(QString messageId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = getMessageSpec(messageId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ChatMessage>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<ChatMessage> createMessage(QString threadId, CreateMessageRequest request, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = createMessageSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // The body is passed from the request parameter, which this frame keeps until the reply is in.
    co_return co_await client.request<ChatMessage>(std::move(spec), request, std::move(options), std::move(token));
}

} // namespace quorell::MessagesAPI
