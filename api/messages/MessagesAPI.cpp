#include "api/messages/MessagesAPI.h"

#include "api/client/APIPath.h"

namespace quorell::MessagesAPI {

APIRequestSpec listMessagesSpec(const QString &threadId, qint64 limit, const std::optional<QString> &before,
    const EndpointPolicy &policy)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QString::number(limit)}};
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

} // namespace quorell::MessagesAPI
