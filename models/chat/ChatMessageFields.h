#pragma once

// The wire fields of the records of ChatMessage.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/ChatMessage.h"

namespace quorell {

inline auto ChatMessage::jsonFields()
{
    // A long thread's messages name the same thread, roles, key and authors
    // again and again: one storage each.
    return json::fields(json::required("id", &ChatMessage::id),
        json::required<json::RepeatedText>("thread_id", &ChatMessage::threadId),
        json::required<json::RepeatedText>("role", &ChatMessage::role),
        json::required("content", &ChatMessage::content), json::optional("metadata", &ChatMessage::metadata),
        json::optional("token_usage", &ChatMessage::tokenUsage), json::optional("created_at", &ChatMessage::createdAt),
        json::optional("is_encrypted", &ChatMessage::isEncrypted),
        json::optional<json::RepeatedText>("key_fingerprint", &ChatMessage::keyFingerprint),
        json::optional<json::RepeatedText>("author_id", &ChatMessage::authorId),
        json::optional<json::RepeatedText>("author_type", &ChatMessage::authorType),
        json::optional("parent_message_id", &ChatMessage::parentMessageId));
}

} // namespace quorell
