#pragma once

#include "models/chat/TokenUsage.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One message of a thread as the backend returns it; content is cipher text
// while isEncrypted is true, plain text once the chat service has opened it.
// Identified by id; equality and hashing cover every field.
struct ChatMessage
{
    QString id{};
    QString threadId{};
    QString role{};
    QString content{};
    std::optional<QMap<QString, AnyCodable>> metadata{};
    std::optional<TokenUsage> tokenUsage{};
    std::optional<QDateTime> createdAt{};
    std::optional<bool> isEncrypted{};
    std::optional<QString> keyFingerprint{};
    std::optional<QString> authorId{};
    std::optional<QString> authorType{};
    std::optional<QString> parentMessageId{};

    static auto jsonFields(); // ChatMessageFields.h
    static ChatMessage fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const ChatMessage &) const = default;

    // Derived from metadata on every call.
    // The entry holds the boolean true (not 1, not "true").
    bool metadataFlag(const QString &key) const;
    // The entry when it holds text; an entry of another type counts as missing.
    std::optional<QString> metadataText(const QString &key) const;
    // "is_intermediate" holds the boolean true.
    bool isIntermediate() const;
    // "turn_id" when it holds text.
    std::optional<QString> turnId() const;
    // An "assistant" message whose "turn_outcome" is exactly "cancelled".
    bool isCancelledTurnOutcome() const;
    // The texts of the "file_attachment_ids" array, in order; others skipped.
    QStringList fileAttachmentIds() const;
    // Who wrote a message through a workspace access key, as
    // accessKeyDisplayName shows it (a label that is not text counts as
    // none); absent without a "via_key" object.
    std::optional<QString> viaKeyDisplayName() const;
};

size_t qHash(const ChatMessage &message, size_t seed = 0);

} // namespace quorell
