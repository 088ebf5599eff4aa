#pragma once

#include "models/chat/ChatMessage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class UserDefaults;

// The links from user messages to the messages they reply to: remembered on
// this device (the user default "thread_reply_parent_linkage_v1"), put back
// on copies that lack them, and the one-line previews of the parents.

QList<ChatMessage> applyStoredReplyLinkage(const UserDefaults &defaults, const QString &threadId,
    const QList<ChatMessage> &messages);
QList<ChatMessage> carryReplyLinkage(const QList<ChatMessage> &messages, const QList<ChatMessage> &previous,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId);
void persistReplyLinkage(UserDefaults &defaults, const QString &threadId, const QList<ChatMessage> &messages);
QHash<QString, QString> updatedReplyParentPreviews(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const QHash<QString, QString> &previews);
// One line of a parent's text: at most 100 characters and "…", "message"
// when it has none.
QString replyParentPreviewText(const ChatMessage &parent);

} // namespace quorell
