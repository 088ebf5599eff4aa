/*
 * Builds the body that adds a message to a thread: userMessage fills it for a plain user send, and
 * toJson turns it into the object the request carries.
 */
#include "api/messages/CreateMessageRequest.h"

#include "base/json/Writer.h"

namespace quorell::MessagesAPI {

CreateMessageRequest CreateMessageRequest::userMessage(const QString &content,
    const std::optional<QString> &parentMessageId, const QStringList &fileAttachmentIds)
{
    CreateMessageRequest request{.content = content,
        .role = QStringLiteral("user"),
        .parentMessageId = parentMessageId};
    // For ids "a" and "b" the metadata is {"file_attachment_ids": ["a", "b"]}; for an empty list
    // it stays unset, so toJson writes no "metadata" key at all.
    if (!fileAttachmentIds.isEmpty()) {
        AnyCodable::Array ids;
        ids.reserve(fileAttachmentIds.size());
        for (const QString &id : fileAttachmentIds)
            ids.append(AnyCodable{id});
        request.metadata = QMap<QString, AnyCodable>{{QStringLiteral("file_attachment_ids"), AnyCodable{ids}}};
    }
    return request;
}

QJsonObject CreateMessageRequest::toJson() const
{
    json::Writer w;
    w.always("content", content);
    w.always("role", role);
    w.whenPresent("parent_message_id", parentMessageId);
    w.whenPresent("metadata", metadata);
    w.whenPresent("clear_wyrle_draft", clearWyrleDraft);
    return w.object();
}

} // namespace quorell::MessagesAPI
