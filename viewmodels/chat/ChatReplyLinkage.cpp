#include "viewmodels/chat/ChatReplyLinkage.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

namespace quorell {

namespace {

const QString replyLinkageDefaultsKey = QStringLiteral("thread_reply_parent_linkage_v1");

bool takesPartInLinkage(const ChatMessage &message)
{
    return message.role == QLatin1String("user");
}

QString linkageEntryKey(const QString &threadId, const QString &messageId)
{
    return threadId + QLatin1Char(':') + messageId;
}

// One value that is not text makes the whole entry unreadable.
QHash<QString, QString> storedReplyLinkage(const UserDefaults &defaults)
{
    const auto document = defaults.json(replyLinkageDefaultsKey);
    if (!document || !document->isObject())
        return {};
    const QJsonObject object = document->object();
    QHash<QString, QString> links;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return {};
        links.insert(it.key(), it.value().toString());
    }
    return links;
}

// A reply's link found on another copy of the same message: its exact text
// and author.
using ReplyHintKey = std::pair<QString, QString>;

} // namespace

QList<ChatMessage> applyStoredReplyLinkage(const UserDefaults &defaults, const QString &threadId,
    const QList<ChatMessage> &messages)
{
    const QHash<QString, QString> links = storedReplyLinkage(defaults);
    if (links.isEmpty())
        return messages;
    QList<ChatMessage> linked = messages;
    for (ChatMessage &message : linked) {
        if (!takesPartInLinkage(message) || message.parentMessageId)
            continue;
        const auto found = links.constFind(linkageEntryKey(threadId, message.id));
        if (found != links.constEnd())
            message.parentMessageId = *found;
    }
    return linked;
}

QList<ChatMessage> carryReplyLinkage(const QList<ChatMessage> &messages, const QList<ChatMessage> &previous,
    const std::optional<ChatMessage> &pending, const std::optional<QString> &currentUserId)
{
    QHash<ReplyHintKey, QString> hints;
    for (const ChatMessage &message : previous) {
        if (takesPartInLinkage(message) && message.parentMessageId && message.authorId)
            hints.insert({message.content, *message.authorId}, *message.parentMessageId);
    }
    if (pending && pending->parentMessageId) {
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

void persistReplyLinkage(UserDefaults &defaults, const QString &threadId, const QList<ChatMessage> &messages)
{
    QHash<QString, QString> links = storedReplyLinkage(defaults);
    for (const ChatMessage &message : messages) {
        if (takesPartInLinkage(message) && message.parentMessageId)
            links.insert(linkageEntryKey(threadId, message.id), *message.parentMessageId);
    }
    QJsonObject object;
    for (auto it = links.constBegin(); it != links.constEnd(); ++it)
        object.insert(it.key(), it.value());
    defaults.setJson(replyLinkageDefaultsKey, QJsonDocument(object));
}

QHash<QString, QString> updatedReplyParentPreviews(const QList<ChatMessage> &messages,
    const std::optional<ChatMessage> &pending, const QHash<QString, QString> &previews)
{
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
