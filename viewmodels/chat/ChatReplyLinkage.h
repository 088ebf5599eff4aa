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
//
// Each stored link belongs to the identity-service account the screen
// opened for and is read by that account alone; a screen without an account
// keeps none. The links sit, oldest first, as JSON text in the stored
// dictionary's entry "by_account": a value that is not text would make an
// older reader drop the whole dictionary, and a key without ":" is never one
// it looks up ("thread:message"). Links of that older form carry no account:
// they are still read, never added, and each goes once an account stores it
// as its own. Only a change is written.

// The most links the device keeps, all accounts together; the first stored
// go first. Order is the only age the store knows (it keeps no dates), and
// pages load newest first, so the links stored first are the least likely
// to be needed again.
inline constexpr qsizetype storedReplyLinkLimit = 1000;

QList<ChatMessage> applyStoredReplyLinkage(const UserDefaults &defaults, const std::optional<QString> &accountId,
    const QString &threadId, const QList<ChatMessage> &messages);
QList<ChatMessage> carryReplyLinkage(const QList<ChatMessage> &messages, const QList<ChatMessage> &previous,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId);
void persistReplyLinkage(UserDefaults &defaults, const std::optional<QString> &accountId, const QString &threadId,
    const QList<ChatMessage> &messages);
QHash<QString, QString> updatedReplyParentPreviews(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const QHash<QString, QString> &previews);
// One line of a parent's text: at most 100 characters and "…", "message"
// when it has none.
QString replyParentPreviewText(const ChatMessage &parent);

} // namespace quorell
