#pragma once

#include "models/chat/ChatMessage.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Which copy of a message wins when it reaches a thread's list more than
// once: under its own id (a later or an undecryptable copy), or under
// another as the backend's stored copy of a message just sent (its server
// echo). Pure; the inputs are not changed.

// The list holds the message's id, thread and role, decrypted, not
// intermediate, with text.
bool hasReadableCopy(const ChatMessage &message, const QList<ChatMessage> &messages);
// Replaces the element of its id (unless that is a readable copy already),
// else inserts it by creation time, else appends it.
QList<ChatMessage> upsertMessage(const ChatMessage &message, const QList<ChatMessage> &messages);
bool isServerEcho(const ChatMessage &candidate, const ChatMessage &pending, const QString &trimmedContent,
    const std::optional<QString> &clientMessageId, const std::optional<QString> &authorId);
bool hasServerEcho(const ChatMessage &pending, const QList<ChatMessage> &messages,
    const std::optional<QString> &currentUserId);
QList<ChatMessage> mergePendingIntoPage(const std::optional<ChatMessage> &pending, const QList<ChatMessage> &page,
    const std::optional<QString> &currentUserId);
QList<ChatMessage> reconcilePendingForDisplay(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId);

} // namespace quorell
