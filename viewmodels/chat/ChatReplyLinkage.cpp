/*
 * Keeps the parent ids of user messages across page loads that arrive without them, and builds the
 * one-line previews of those parents. The links live in one JSON dictionary in UserDefaults: one
 * entry holds the links that name an account, and entries keyed by thread and message hold links
 * without one. A fresh page is filled from this store, then from matching copies among the
 * messages shown before, and the result is saved again. Filling returns a new list and leaves a
 * parent that is already set alone; only persistReplyLinkage writes.
 */
#include "viewmodels/chat/ChatReplyLinkage.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Both strings name data already on the device; changing one would leave the links saved under it
// unread.
const QString replyLinkageDefaultsKey = QStringLiteral("thread_reply_parent_linkage_v1");
const QString accountLinksEntry = QStringLiteral("by_account");

bool takesPartInLinkage(const ChatMessage &message)
{
    return message.role == QLatin1String("user");
}

// The key of a link that carries no account.
QString linkageEntryKey(const QString &threadId, const QString &messageId)
{
    return threadId + QLatin1Char(':') + messageId;
}

// Nothing when absent or unreadable: one value that is not text makes the
// whole dictionary unreadable.
std::optional<QJsonObject> storedLinkageDictionary(const UserDefaults &defaults)
{
    const auto document = defaults.json(replyLinkageDefaultsKey);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject dictionary = document->object();
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    return dictionary;
}

// The member order is also the order of the four stored texts and of the braced lists that build a
// link, so all of them must change together.
struct StoredReplyLink
{
    QString accountId;
    QString threadId;
    QString messageId;
    QString parentId;
};

// Oldest first; none when one of them does not read.
QList<StoredReplyLink> accountReplyLinks(const QJsonObject &dictionary)
{
    // Without this entry the parse gives an empty array, and so no links.
    const QJsonDocument document = QJsonDocument::fromJson(dictionary.value(accountLinksEntry).toString().toUtf8());
    QList<StoredReplyLink> links;
    for (const QJsonValue &value : document.array()) {
        const QJsonArray fields = value.toArray();
        const bool readable = fields.size() == 4
            && std::all_of(fields.begin(), fields.end(), [](const QJsonValue &field) { return field.isString(); });
        if (!readable)
            return {};
        links.append(
            {fields.at(0).toString(), fields.at(1).toString(), fields.at(2).toString(), fields.at(3).toString()});
    }
    return links;
}

QString accountReplyLinksText(const QList<StoredReplyLink> &links)
{
    QJsonArray array;
    for (const StoredReplyLink &link : links)
        array.append(QJsonArray{link.accountId, link.threadId, link.messageId, link.parentId});
    // Stored as text inside the dictionary, because a nested array would make
    // storedLinkageDictionary reject the whole dictionary.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Message id to parent id, for one account's thread.
QHash<QString, QString> threadReplyLinks(const QList<StoredReplyLink> &links, const QString &accountId,
    const QString &threadId)
{
    QHash<QString, QString> found;
    for (const StoredReplyLink &link : links) {
        if (link.accountId == accountId && link.threadId == threadId)
            found.insert(link.messageId, link.parentId);
    }
    return found;
}

// A reply's link found on another copy of the same message: its exact text
// and author.
using ReplyHintKey = std::pair<QString, QString>;

} // namespace

QList<ChatMessage> applyStoredReplyLinkage(const UserDefaults &defaults, const std::optional<QString> &accountId,
    const QString &threadId, const QList<ChatMessage> &messages)
{
    // Without an account nothing is looked up, not even the links that carry no account.
    if (!accountId)
        return messages;
    const std::optional<QJsonObject> dictionary = storedLinkageDictionary(defaults);
    if (!dictionary || dictionary->isEmpty())
        return messages;
    const QHash<QString, QString> links = threadReplyLinks(accountReplyLinks(*dictionary), *accountId, threadId);
    QList<ChatMessage> linked = messages;
    for (ChatMessage &message : linked) {
        if (!takesPartInLinkage(message) || message.parentMessageId)
            continue;
        // The account's own link wins; the entry without an account is consulted only when there
        // is none. A missing key gives an undefined value, which is not a string, so the message
        // stays unlinked.
        if (const auto found = links.constFind(message.id); found != links.constEnd())
            message.parentMessageId = *found;
        else if (const QJsonValue unowned = dictionary->value(linkageEntryKey(threadId, message.id));
                 unowned.isString())
            message.parentMessageId = unowned.toString();
    }
    return linked;
}

QList<ChatMessage> carryReplyLinkage(const QList<ChatMessage> &messages, const QList<ChatMessage> &previous,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId)
{
    // Matching goes by text and author, not by id. When several messages share both, the last link
    // inserted wins, and the pending message goes in last, so its parent takes precedence.
    QHash<ReplyHintKey, QString> hints;
    for (const ChatMessage &message : previous) {
        if (takesPartInLinkage(message) && message.parentMessageId && message.authorId)
            hints.insert({message.content, *message.authorId}, *message.parentMessageId);
    }
    if (pending && pending->parentMessageId) {
        // A pending message without an author is taken as the current user's; if that is unknown
        // too, it gives no hint.
        const std::optional<QString> author = pending->authorId ? pending->authorId : currentUserId;
        if (author)
            hints.insert({pending->content, *author}, *pending->parentMessageId);
    }
    if (hints.isEmpty())
        return messages;
    QList<ChatMessage> linked = messages;
    for (ChatMessage &message : linked) {
        if (!takesPartInLinkage(message) || message.parentMessageId || !message.authorId)
            continue;
        const auto found = hints.constFind({message.content, *message.authorId});
        if (found != hints.constEnd())
            message.parentMessageId = *found;
    }
    return linked;
}

void persistReplyLinkage(UserDefaults &defaults, const std::optional<QString> &accountId, const QString &threadId,
    const QList<ChatMessage> &messages)
{
    if (!accountId)
        return;
    // An unreadable dictionary is treated as empty here, but stored stays unset, so the comparison
    // at the end can tell the two apart.
    const std::optional<QJsonObject> stored = storedLinkageDictionary(defaults);
    QJsonObject dictionary = stored.value_or(QJsonObject{});
    QList<StoredReplyLink> links = accountReplyLinks(dictionary);
    QHash<QString, QString> known = threadReplyLinks(links, *accountId, threadId);
    bool linksChanged = false;
    for (const ChatMessage &message : messages) {
        if (!takesPartInLinkage(message) || !message.parentMessageId)
            continue;
        // The account's own link replaces one that carried no account.
        dictionary.remove(linkageEntryKey(threadId, message.id));
        const QString &parentId = *message.parentMessageId;
        const auto found = known.constFind(message.id);
        if (found != known.constEnd() && *found == parentId)
            continue;
        // A changed parent removes the old link and appends the new one, which moves it to the
        // newest end. An unchanged link keeps its place, so the order follows the last change, not
        // the last time the message was seen.
        if (found != known.constEnd()) {
            links.removeIf([&](const StoredReplyLink &link) {
                return link.accountId == *accountId && link.threadId == threadId && link.messageId == message.id;
            });
        }
        links.append({*accountId, threadId, message.id, parentId});
        known.insert(message.id, parentId);
        linksChanged = true;
    }
    if (linksChanged) {
        // The oldest links are at the front, so with two links over the limit the first two are
        // dropped.
        if (links.size() > storedReplyLinkLimit)
            links.remove(0, links.size() - storedReplyLinkLimit);
        dictionary.insert(accountLinksEntry, accountReplyLinksText(links));
    }
    // Comparing whole dictionaries also catches a removed entry without an account, which
    // linksChanged does not record. With nothing readable stored, an empty result is written only
    // if the key exists, which replaces the unreadable value.
    const bool unchanged =
        stored ? dictionary == *stored : dictionary.isEmpty() && !defaults.contains(replyLinkageDefaultsKey);
    if (!unchanged)
        defaults.setJson(replyLinkageDefaultsKey, QJsonDocument(dictionary));
}

QHash<QString, QString> updatedReplyParentPreviews(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const QHash<QString, QString> &previews)
{
    // Previews already present are kept as they are, even if the parent's text has changed. A
    // parent not found in messages gets no entry, which leaves it for ChatPages to load by id.
    QHash<QString, QString> updated = previews;
    const auto addPreview = [&](const ChatMessage &candidate) {
        if (!candidate.parentMessageId || updated.contains(*candidate.parentMessageId))
            return;
        const QString &parentId = *candidate.parentMessageId;
        for (const ChatMessage &message : messages) {
            if (message.id == parentId) {
                updated.insert(parentId, replyParentPreviewText(message));
                return;
            }
        }
    };
    if (pending)
        addPreview(*pending);
    for (const ChatMessage &message : messages)
        addPreview(message);
    return updated;
}

// Line breaks become spaces before trimming, so breaks at either end vanish as well, and a parent
// with no text left shows as "message". Unlike in redactLargePayloads, the ellipsis comes on top
// of the limit: 130 graphemes become 100 and the ellipsis.
QString replyParentPreviewText(const ChatMessage &parent)
{
    QString line = sanitizeAgentMarkup(parent.content, false);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = text::trimSpacesAndTabs(line);
    constexpr qsizetype maximum = 100;
    if (text::graphemeCount(line) <= maximum)
        return line.isEmpty() ? QStringLiteral("message") : line;
    return text::truncatedToGraphemes(line, maximum) + QStringLiteral("…");
}

} // namespace quorell
