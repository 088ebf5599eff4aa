#pragma once

#include "models/chat/SentStamp.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell::MessagesAPI {

// The body that adds a message to a thread. Optional fields are left out
// when absent.
struct CreateMessageRequest
{
    QString content{};
    QString role{};
    std::optional<QString> parentMessageId{};
    std::optional<QMap<QString, AnyCodable>> metadata{};
    // The wyrle composer draft the server clears with this send.
    std::optional<DraftsAPI::SentStamp::Fields::Clear> clearWyrleDraft{};

    // A user's message: role "user", and "file_attachment_ids" in the
    // metadata only when there are attachments; no draft to clear.
    static CreateMessageRequest userMessage(const QString &content, const std::optional<QString> &parentMessageId,
        const QStringList &fileAttachmentIds);

    QJsonObject toJson() const;
    friend bool operator==(const CreateMessageRequest &, const CreateMessageRequest &) = default;
};

} // namespace quorell::MessagesAPI
