#pragma once

// The wire fields of the records of ChatMessage.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/ChatMessage.h"

namespace quorell {

inline auto ChatMessage::jsonFields()
{
    return json::fields(json::required("id", &ChatMessage::id), json::required("thread_id", &ChatMessage::threadId),
        json::required("role", &ChatMessage::role), json::required("content", &ChatMessage::content),
        json::optional("metadata", &ChatMessage::metadata), json::optional("token_usage", &ChatMessage::tokenUsage),
        json::optional("created_at", &ChatMessage::createdAt),
        json::optional("is_encrypted", &ChatMessage::isEncrypted),
        json::optional("key_fingerprint", &ChatMessage::keyFingerprint),
        json::optional("author_id", &ChatMessage::authorId), json::optional("author_type", &ChatMessage::authorType),
        json::optional("parent_message_id", &ChatMessage::parentMessageId));
}

} // namespace quorell
