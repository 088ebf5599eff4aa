/*
 * Reads, writes and hashes chat messages, and answers questions about their loosely typed
 * metadata. The accessors go through metadataAs, which yields a value only when the key exists and
 * holds the type asked for, so odd metadata reads as absent instead of failing.
 */
#include "models/chat/ChatMessage.h"

#include "base/json/DescribedRecord.h"
#include "models/chat/ChatMessageFields.h"
#include "models/memory/MemoryProposalAccessKey.h"
#include "models/common/ValueHash.h"

#include <variant>

namespace quorell {

namespace {

// The pointer leads into the message's own map, so it must not outlive the message or a change to
// its metadata.
const AnyCodable *metadataValue(const ChatMessage &message, const QString &key)
{
    if (!message.metadata)
        return nullptr;
    const auto it = message.metadata->constFind(key);
    return it == message.metadata->cend() ? nullptr : &it.value();
}

template <typename T>
const T *metadataAs(const ChatMessage &message, const QString &key)
{
    const AnyCodable *value = metadataValue(message, key);
    // Nothing is converted: the text "true" is not a bool, so metadataFlag gives false for it.
    return value ? std::get_if<T>(&value->value) : nullptr;
}

} // namespace

ChatMessage ChatMessage::fromJson(const json::Reader &r)
{
    return json::readFields<ChatMessage>(r);
}
QJsonObject ChatMessage::toJson() const
{
    return json::writeFields(*this);
}

bool ChatMessage::metadataFlag(const QString &key) const
{
    const bool *flag = metadataAs<bool>(*this, key);
    return flag && *flag;
}

std::optional<QString> ChatMessage::metadataText(const QString &key) const
{
    if (const QString *text = metadataAs<QString>(*this, key))
        return *text;
    return std::nullopt;
}

bool ChatMessage::isIntermediate() const
{
    return metadataFlag(QStringLiteral("is_intermediate"));
}

std::optional<QString> ChatMessage::turnId() const
{
    return metadataText(QStringLiteral("turn_id"));
}

bool ChatMessage::isCancelledTurnOutcome() const
{
    // The role counts as well: a user message that carries this outcome is not one.
    const QString *outcome = metadataAs<QString>(*this, QStringLiteral("turn_outcome"));
    return role == QLatin1String("assistant") && outcome && *outcome == QLatin1String("cancelled");
}

QStringList ChatMessage::fileAttachmentIds() const
{
    QStringList ids;
    if (const auto *elements = metadataAs<AnyCodable::Array>(*this, QStringLiteral("file_attachment_ids"))) {
        for (const AnyCodable &element : *elements) {
            // Elements that are not text are skipped, so "a", 3, "b" gives "a" and "b"; order and
            // duplicates stay.
            if (const QString *text = std::get_if<QString>(&element.value))
                ids.append(*text);
        }
    }
    return ids;
}

std::optional<QString> ChatMessage::viaKeyDisplayName() const
{
    const auto *viaKey = metadataAs<AnyCodable::Object>(*this, QStringLiteral("via_key"));
    if (!viaKey)
        return std::nullopt;
    // Only a missing via_key object ends in none above. A label that is missing or not text still
    // goes to accessKeyDisplayName, as none, and that function decides the name.
    const auto label = viaKey->constFind(QStringLiteral("label"));
    const QString *text = label == viaKey->cend() ? nullptr : std::get_if<QString>(&label->value);
    return accessKeyDisplayName(text ? std::optional<QString>(*text) : std::nullopt);
}

size_t qHash(const ChatMessage &message, size_t seed)
{
    // Content and metadata are hashed along with the id, so a message changed while it is a key in
    // a hash container may no longer be found there.
    return hashing::hashFields(seed, message.id, message.threadId, message.role, message.content, message.metadata,
        message.tokenUsage, message.createdAt, message.isEncrypted, message.keyFingerprint, message.authorId,
        message.authorType, message.parentMessageId);
}

} // namespace quorell
