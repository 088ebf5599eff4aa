/*
 * Builds the Markdown copy of a thread and decides whose name stands over each message. make()
 * prepares lookup tables under lower-cased ids, and author() searches them with ids lowered the
 * same way. The document function then filters the messages, cleans agent text, and puts each
 * author through the heading escape before joining the entries. Message text itself is not
 * escaped, so its own Markdown stays in force.
 */
#include "models/chat/ThreadMarkdownDocument.h"

#include "base/text/Whitespace.h"
#include "models/chat/AgentReply.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadMarkdownExportError.h"
#include "models/text/AgentMarkupSanitizer.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"

#include <QtCore/QStringList>

#include <utility>

namespace quorell {

namespace {

const QString &userRole()
{
    static const QString role = QStringLiteral("user");
    return role;
}

// An id already taken keeps its first name.
void insertFirst(QHash<QString, QString> &names, const QString &id, const QString &name)
{
    if (!names.contains(id))
        names.insert(id, name);
}

// In a shared thread an unknown sender could be anyone, so the exporter's label is used just for
// threads that are not shared.
QString memberFallback(const ThreadMarkdownAttribution &attribution)
{
    return attribution.isShared ? QStringLiteral("Member") : attribution.identity.userLabel;
}

QString userAuthor(const ThreadMarkdownAttribution &attribution, const ChatMessage &message)
{
    const std::optional<QString> sender =
        message.authorId ? message.authorId : message.metadataText(QStringLiteral("sender_id"));
    if (!sender)
        return memberFallback(attribution);
    // The table keys are lower-cased, so an id in its original case could miss its entry.
    const QString folded = sender->toLower();
    // Checked before the member table, so the exporter's own messages carry the user label even
    // when the member list names them too.
    if (attribution.identity.userId && folded == attribution.identity.userId->toLower())
        return attribution.identity.userLabel;
    if (const auto member = attribution.membersById.constFind(folded); member != attribution.membersById.cend())
        return *member;
    return memberFallback(attribution);
}

QString agentAuthor(const ThreadMarkdownAttribution &attribution, const ChatMessage &message)
{
    // A role name stored on the message wins over the role table, so the author stays named even
    // when the role is not in the list; a blank one is passed over.
    if (const std::optional<QString> roleName = message.metadataText(QStringLiteral("role_name"))) {
        if (QString trimmed = text::trimWhitespaceAndNewlines(*roleName); !trimmed.isEmpty())
            return trimmed;
    }
    if (std::optional<QString> viaKey = message.viaKeyDisplayName())
        return std::move(*viaKey);
    const std::optional<QString> agentId =
        message.authorId ? message.authorId : message.metadataText(QStringLiteral("role_id"));
    if (agentId) {
        if (const auto role = attribution.rolesById.constFind(agentId->toLower()); role != attribution.rolesById.cend())
            return *role;
    }
    if (attribution.fallbackAgentName && !attribution.fallbackAgentName->isEmpty())
        return *attribution.fallbackAgentName;
    return QStringLiteral("Agent");
}

} // namespace

ThreadMarkdownAttribution ThreadMarkdownAttribution::make(ThreadMarkdownExportIdentity identity,
    const QList<Role> &roles, const QList<WyrleMember> &members, bool isShared,
    std::optional<QString> fallbackAgentName)
{
    ThreadMarkdownAttribution attribution{.identity = std::move(identity),
        .isShared = isShared,
        .fallbackAgentName = std::move(fallbackAgentName)};
    for (const Role &role : roles)
        insertFirst(attribution.rolesById, role.id.toLower(), role.name);
    for (const WyrleMember &member : members)
        insertFirst(attribution.membersById, member.userId.toLower(), member.displayName());
    return attribution;
}

QString ThreadMarkdownAttribution::author(const ChatMessage &message) const
{
    return message.role == userRole() ? userAuthor(*this, message) : agentAuthor(*this, message);
}

bool isThreadMarkdownReadable(const ChatMessage &message)
{
    if (message.role == userRole())
        return true;
    return isAgentReply(message) && !message.metadataFlag(QStringLiteral("is_error"));
}

QString markdownHeadingText(const QString &text)
{
    // The ampersand is replaced first, or the "&" of a fresh "&lt;" would be escaped again. The
    // backslash precedes the loop for the same reason: the loop adds backslashes that must not be
    // doubled. "a_b & c" becomes "a\_b &amp; c".
    QString result = text::collapsedWhitespace(text);
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // None of these is a backslash or part of an entity, so no pass escapes
    // what an earlier one wrote.
    for (const QChar special : QStringView(u"`*_{}[]()#+-.!|"))
        result.replace(special, QStringLiteral("\\") + special);
    return result.isEmpty() ? QStringLiteral("Untitled") : result;
}

QString threadMarkdownDocument(const Thread &thread, const ThreadMarkdownAttribution &attribution,
    const QList<ChatMessage> &messages)
{
    QStringList entries;
    for (const ChatMessage &message : messages) {
        if (!isThreadMarkdownReadable(message))
            continue;
        // Agent text loses its closed tool-call and thought blocks, nothing else.
        const QString text =
            message.role == userRole() ? message.content : removeClosedAgentMarkupBlocks(message.content);
        // Tested after the markup is removed, so a reply that held nothing but tool calls leaves
        // no bare heading.
        if (text::isBlank(text))
            continue;
        entries.append(QStringLiteral("## ") + markdownHeadingText(attribution.author(message)) + QStringLiteral("\n\n")
            + text);
    }
    // Thrown even when the thread has a title, so a document is never a title alone.
    if (entries.isEmpty())
        throw ThreadMarkdownExportError(ThreadMarkdownExportError::Code::empty);
    // An absent title gets its fallback here, a blank one inside markdownHeadingText.
    return QStringLiteral("# ") + markdownHeadingText(thread.title.value_or(QStringLiteral("Untitled")))
        + QStringLiteral("\n\n") + entries.join(QStringLiteral("\n\n"));
}

} // namespace quorell
