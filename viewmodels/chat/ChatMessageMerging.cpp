/*
 * Decides which copy of a message stays when a list and a locally held message overlap. Copies
 * under the same id are settled by upsertMessage, where a readable copy in the list wins; copies
 * under another id are recognised by isServerEcho, and then the pending one is removed.
 * mergePendingIntoPage may insert the pending message, while reconcilePendingForDisplay only ever
 * removes messages from a list that already shows it. The functions keep no state and return new
 * lists.
 */
#include "viewmodels/chat/ChatMessageMerging.h"

#include "base/text/Whitespace.h"

#include <algorithm>

namespace quorell {

namespace {

const QString mergeClientIdKey = QStringLiteral("client_message_id");
const QString mergeUserRole = QStringLiteral("user");

bool isEncryptedCopy(const ChatMessage &message)
{
    return message.isEncrypted.value_or(false);
}

bool isReadableCopyOf(const ChatMessage &element, const ChatMessage &message)
{
    return element.id == message.id && element.threadId == message.threadId && element.role == message.role
        && !isEncryptedCopy(element) && !element.isIntermediate() && !text::isBlank(element.content);
}

// An empty client id counts as none, so two messages with empty ids are not taken for the same
// send.
std::optional<QString> nonEmptyClientId(const ChatMessage &message)
{
    auto id = message.metadataText(mergeClientIdKey);
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

QList<ChatMessage> withoutMessagesOfId(const QList<ChatMessage> &messages, const QString &id)
{
    QList<ChatMessage> kept = messages;
    kept.removeIf([&](const ChatMessage &m) { return m.id == id; });
    return kept;
}

// The backend's copies of pending that could not be decrypted yet; pending
// itself (its own id) stays.
QList<ChatMessage> withoutEncryptedDuplicates(const QList<ChatMessage> &messages, const ChatMessage &pending,
    const QString &clientMessageId)
{
    QList<ChatMessage> kept = messages;
    kept.removeIf([&](const ChatMessage &m) {
        return m.id != pending.id && m.threadId == pending.threadId && m.role == mergeUserRole && isEncryptedCopy(m)
            && m.metadataText(mergeClientIdKey) == clientMessageId;
    });
    return kept;
}

} // namespace

bool hasReadableCopy(const ChatMessage &message, const QList<ChatMessage> &messages)
{
    return std::any_of(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &element) { return isReadableCopyOf(element, message); });
}

QList<ChatMessage> upsertMessage(const ChatMessage &message, const QList<ChatMessage> &messages)
{
    const auto sameId = std::find_if(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &element) { return element.id == message.id; });
    if (sameId != messages.cend()) {
        // Keeps text that can be read from being overwritten, for instance by an encrypted copy
        // that arrives later.
        if (hasReadableCopy(message, messages))
            return messages;
        QList<ChatMessage> replaced = messages;
        // The iterator points into messages, so its position is used to reach the same element in
        // the copy.
        replaced[sameId - messages.cbegin()] = message;
        return replaced;
    }
    QList<ChatMessage> result = messages;
    // A single undated element makes the order by date unknown, so the message goes to the end.
    // The search below also relies on this check, as it reads every date without testing it.
    const bool allDated = std::all_of(messages.cbegin(), messages.cend(),
        [](const ChatMessage &element) { return element.createdAt.has_value(); });
    if (!message.createdAt || !allDated) {
        result.append(message);
        return result;
    }
    // Strictly later, so equal dates keep their order of arrival: a message of 10:02 put into
    // 10:00, 10:02, 10:05 lands just before 10:05. With none later it goes to the end.
    const auto later = std::find_if(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &element) { return *element.createdAt > *message.createdAt; });
    result.insert(later - messages.cbegin(), message);
    return result;
}

// Expects trimmedContent to be trimmed already, as only the candidate's text is trimmed here.
// Thread, role, text and parent must agree first; then client ids decide if both sides have one,
// and author and time otherwise.
bool isServerEcho(const ChatMessage &candidate, const ChatMessage &pending, const QString &trimmedContent,
    const std::optional<QString> &clientMessageId, const std::optional<QString> &authorId)
{
    if (candidate.id == pending.id || candidate.threadId != pending.threadId || candidate.role != mergeUserRole
        || isEncryptedCopy(candidate))
        return false;
    if (text::trimWhitespaceAndNewlines(candidate.content) != trimmedContent)
        return false;
    // The same text sent as a reply to another message is a different send.
    if (candidate.parentMessageId != pending.parentMessageId)
        return false;

    const auto candidateClientId = nonEmptyClientId(candidate);
    if (clientMessageId && !clientMessageId->isEmpty() && candidateClientId) {
        // Two client ids name two sends, whatever the text and timing.
        if (*candidateClientId != *clientMessageId || !candidate.authorId)
            return false;
        // When the pending message's author is unknown, matching client ids are enough.
        return !authorId || *authorId == *candidate.authorId;
    }

    // Without two client ids to compare, equal text proves little, so a known and equal author and
    // a dated pending message are required.
    if (!authorId || candidate.authorId != authorId || !pending.createdAt)
        return false;
    if (!candidate.createdAt)
        return true;
    // The stored copy may be dated a little before the local one (clock skew)
    // and up to two minutes after it (a slow send).
    const qint64 deltaMs = pending.createdAt->msecsTo(*candidate.createdAt);
    // Both ends count: for a pending message of 12:00:00, copies dated from 11:59:55 to 12:02:00
    // match, and one of 12:02:01 does not.
    return deltaMs >= -5000 && deltaMs <= 120000;
}

bool hasServerEcho(const ChatMessage &pending, const QList<ChatMessage> &messages,
    const std::optional<QString> &currentUserId)
{
    if (pending.role != mergeUserRole)
        return false;
    const QString trimmed = text::trimWhitespaceAndNewlines(pending.content);
    // Without text there is nothing to match on, and blank messages would pass for each other's
    // echo.
    if (trimmed.isEmpty())
        return false;
    // A message just made here may carry no author yet; the current user then stands in.
    const std::optional<QString> authorId = pending.authorId ? pending.authorId : currentUserId;
    const std::optional<QString> clientMessageId = pending.metadataText(mergeClientIdKey);
    return std::any_of(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &element) { return isServerEcho(element, pending, trimmed, clientMessageId, authorId); });
}

QList<ChatMessage> mergePendingIntoPage(const std::optional<ChatMessage> &pending, const QList<ChatMessage> &page,
    const std::optional<QString> &currentUserId)
{
    if (!pending)
        return page;
    // A pending message that is not the user's or has no text is not shown, and a copy under its
    // id is taken out of the page too.
    if (pending->role != mergeUserRole || text::isBlank(pending->content))
        return withoutMessagesOfId(page, pending->id);
    if (hasServerEcho(*pending, page, currentUserId))
        return withoutMessagesOfId(page, pending->id);
    const QList<ChatMessage> merged = upsertMessage(*pending, page);
    const auto clientMessageId = nonEmptyClientId(*pending);
    // An encrypted pending message cannot stand in for the encrypted copies, and without a client
    // id they cannot be told from other messages, so they stay.
    if (isEncryptedCopy(*pending) || !clientMessageId)
        return merged;
    return withoutEncryptedDuplicates(merged, *pending, *clientMessageId);
}

QList<ChatMessage> reconcilePendingForDisplay(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId)
{
    if (!pending)
        return messages;
    // A pending message the list does not show has nothing to reconcile, and it is not inserted
    // here.
    const bool listed = std::any_of(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &element) { return element.id == pending->id; });
    if (!listed)
        return messages;
    if (hasServerEcho(*pending, messages, currentUserId))
        return withoutMessagesOfId(messages, pending->id);
    const auto clientMessageId = nonEmptyClientId(*pending);
    // Encrypted copies are removed only while a readable one is listed, so the message does not
    // vanish from the screen.
    if (pending->role == mergeUserRole && !isEncryptedCopy(*pending) && clientMessageId
        && hasReadableCopy(*pending, messages))
        return withoutEncryptedDuplicates(messages, *pending, *clientMessageId);
    return messages;
}

} // namespace quorell
