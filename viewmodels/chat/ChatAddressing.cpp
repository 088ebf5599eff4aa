/*
 * Decides which agent, if any, a text goes to, and answers lookups about roles and message authors
 * for the rest of the chat. Agents read from messages count only while their role is in the chat's
 * list, whereas a chosen id is passed on unchecked. The newest agent found in the messages is
 * cached, and a const call may refresh that cache.
 */
#include "viewmodels/chat/ChatAddressing.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/MentionResolution.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatReplyLinkage.h"
#include "viewmodels/chat/UnaddressedRecipient.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <span>

namespace quorell {

namespace {

// The result points into roles, so it lasts only as long as that list stays unchanged; null when
// no role has the id.
const Role *addressingRoleWithId(const QList<Role> &roles, const QString &id)
{
    const auto found = std::find_if(roles.cbegin(), roles.cend(), [&](const Role &role) { return role.id == id; });
    return found == roles.cend() ? nullptr : &*found;
}

// Who wrote an assistant message: its author, or without one the
// "role_id" it names; not yet checked against the roles.
std::optional<QString> assistantWriterOf(const ChatMessage &message)
{
    if (message.role != QLatin1String("assistant"))
        return std::nullopt;
    return message.authorId ? message.authorId : message.metadataText(QStringLiteral("role_id"));
}

} // namespace

void ChatAddressing::setChosenRoleId(std::optional<QString> roleId)
{
    m_notifier.assign(m_chosenRoleId, std::move(roleId), ChatViewModel::Field::chosenRoleId);
}

// Outside a shared wyrle this is false whatever the text says. With other people in the thread, a
// text that mentions no agent is for the people, so a plain "thanks" gives true; without them the
// text must pass mentionsOnlyPeople().
bool ChatAddressing::isAddressedToPeopleOnly(const QString &text) const
{
    if (m_chat.wyrle().wyrleType != WyrleType::shared)
        return false;
    if (m_chat.threadHasOtherPeople())
        return !HumanMentionResolver::firstMentionedAgentId(text, m_chat.wyrleMembers(), m_chat.roles());
    return HumanMentionResolver::mentionsOnlyPeople(text, m_chat.wyrleMembers(), m_chat.roles());
}

// Unless other people share the thread, the first source that names an agent wins: the last
// mention in the text, the chosen role, the agent replied to, the newest agent in the messages,
// then the thread's own agent. With agent A chosen and a reply to agent B, a text that mentions
// nobody goes to A.
std::optional<QString> ChatAddressing::addressedAgentId(const QString &text,
    const std::optional<ChatMessage> &replyTarget) const
{
    const bool shared = m_chat.wyrle().wyrleType == WyrleType::shared;
    // Among other people only an explicit mention of an agent counts.
    if (shared && m_chat.threadHasOtherPeople())
        return HumanMentionResolver::firstMentionedAgentId(text, m_chat.wyrleMembers(), m_chat.roles());
    if (auto mentioned = HumanMentionResolver::lastMentionedAgentId(text, m_chat.wyrleMembers(), m_chat.roles()))
        return mentioned;
    if (m_chosenRoleId)
        return m_chosenRoleId;
    if (replyTarget) {
        if (auto replied = agentRoleId(*replyTarget))
            return replied;
    }
    if (auto latest = lastAgentRoleId())
        return latest;
    const std::optional<QString> &threadAgent = m_chat.thread().agentId;
    // A shared wyrle's thread agent that was deleted names nobody.
    if (shared && threadAgent && !addressingRoleWithId(m_chat.roles(), *threadAgent))
        return std::nullopt;
    return threadAgent;
}

// Without a roleId the thread's agent decides. An id that matches no role passes on no provider,
// and the thread counts as having Claude settings whether they are shown or saved.
TurnRoute ChatAddressing::turnRoute(const std::optional<QString> &roleId) const
{
    const std::optional<QString> id = roleId ? roleId : m_chat.thread().agentId;
    const Role *role = id ? addressingRoleWithId(m_chat.roles(), *id) : nullptr;
    const bool threadHasClaude = m_chat.claude().claude().has_value() || m_chat.claude().savedClaude().has_value();
    return quorell::turnRoute(role ? role->provider : std::nullopt, threadHasClaude);
}

// The chat's roles come first; the session's own list can still supply a role that the chat's list
// lacks.
std::optional<Role> ChatAddressing::sessionRole(const QString &id, const StreamingSession &session) const
{
    const Role *role = addressingRoleWithId(m_chat.roles(), id);
    if (!role)
        role = addressingRoleWithId(session.roles, id);
    return role ? std::optional<Role>(*role) : std::nullopt;
}

// Leaving early, for want of a thread agent or after a failed load, keeps the current role as it
// was; a load that succeeds without finding the agent clears it.
QCoro::Task<void> ChatAddressing::loadThreadAgentRole()
{
    const std::optional<QString> agentId = m_chat.thread().agentId;
    if (!agentId)
        co_return;
    const QPointer<ChatViewModel> self(&m_chat.facade());
    QList<Role> loaded;
    try {
        loaded = co_await guarded(self, m_chat.dependencies().loadRoles(m_chat.wyrle().id));
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        qCInfo(lcChat, "Role metadata load failed.");
        co_return;
    }
    const Role *role = addressingRoleWithId(loaded, *agentId);
    m_notifier.assign(m_currentRole, role ? std::optional<Role>(*role) : std::nullopt,
        ChatViewModel::Field::currentRole);
}

std::optional<QString> ChatAddressing::knownRoleId(const std::optional<QString> &roleId) const
{
    if (!roleId || roleId->isEmpty() || !addressingRoleWithId(m_chat.roles(), *roleId))
        return std::nullopt;
    return roleId;
}

std::optional<QString> ChatAddressing::agentRoleId(const ChatMessage &message) const
{
    return knownRoleId(assistantWriterOf(message));
}

std::optional<QString> ChatAddressing::lastAgentRoleId() const
{
    const ChatMessageList &list = m_chat.messageList();
    const std::span<const ChatMessage> messages(list.messages().constData(), std::size_t(list.messages().size()));
    const ListMark mark = list.mark();
    std::optional<LastAgentRole> &last = m_lastAgentRole;
    // The cached answer is extended only under the same roles, because a changed role list can
    // make any message's agent known or unknown.
    if (last && last->roles == m_chat.roles() && last->messages != mark) {
        const qsizetype front = mark.frontOf(last->messages);
        if (mark.isGrownFrom(last->messages)) {
            // A later message wins if it has an agent. When the list grows from 10 to 12 messages,
            // only indexes 10 and 11 are read, and without an agent there the old id stands.
            if (std::optional<QString> later = lastAgentRoleIdIn(messages.subspan(std::size_t(last->messages.size))))
                last->roleId = std::move(later);
            last->messages = mark;
        } else if (front > 0) {
            // Messages put in front matter only when no agent was found before, since one already
            // found is newer than all of them.
            if (!last->roleId)
                last->roleId = lastAgentRoleIdIn(messages.first(std::size_t(front)));
            last->messages = mark;
        }
    }
    // The first call, changed roles and any other change to the list scan every message again,
    // from the newest back, until an agent turns up.
    if (!last || last->roles != m_chat.roles() || last->messages != mark)
        last = LastAgentRole{.messages = mark, .roles = m_chat.roles(), .roleId = lastAgentRoleIdIn(messages)};
    return last->roleId;
}

std::optional<QString> ChatAddressing::lastAgentRoleIdIn(std::span<const ChatMessage> range) const
{
    for (auto it = range.rbegin(); it != range.rend(); ++it) {
        if (auto known = agentRoleId(*it))
            return known;
    }
    return std::nullopt;
}

std::optional<QString> ChatAddressing::roleName(const QString &roleId) const
{
    const Role *role = addressingRoleWithId(m_chat.roles(), roleId);
    return role ? std::optional<QString>(role->name) : std::nullopt;
}

std::optional<Role> ChatAddressing::unaddressedRecipient() const
{
    return quorell::unaddressedRecipient(m_currentRole, m_chat.roles(), m_chat.wyrle());
}

bool ChatAddressing::isFinalAnswer(const ChatMessage &message) const
{
    return isAgentAnswer(message);
}

QStringList ChatAddressing::turnKeys(const ChatMessage &message) const
{
    QStringList keys;
    for (const QString &key : {QStringLiteral("turn_id"), QStringLiteral("agent_run_id")}) {
        if (auto value = message.metadataText(key))
            keys.append(*value);
    }
    return keys;
}

std::optional<QString> ChatAddressing::metadataString(const ChatMessage &message, const QString &key) const
{
    return message.metadataText(key);
}

void ChatAddressing::beginReply(const QString &messageId)
{
    const QList<ChatMessage> &messages = m_chat.messageList().messages();
    const auto found = std::find_if(messages.cbegin(), messages.cend(),
        [&](const ChatMessage &message) { return message.id == messageId; });
    // An id that is not loaded leaves the reply target as it is.
    if (found != messages.cend())
        m_chat.composer().setReplyingTo(*found);
}

// A parent in the list gets a fresh preview, one outside it keeps the preview already shown, and
// one with neither gets no entry. Previews that no loaded reply refers to drop out.
QHash<QString, QString> ChatAddressing::recomputedReplyParentPreviews() const
{
    const QList<ChatMessage> &messages = m_chat.messageList().messages();
    QHash<QString, const ChatMessage *> byId;
    for (const ChatMessage &message : messages) {
        // With duplicate ids the first message stands for the parent. The map's pointers go into
        // messages, which must not change before the loop below ends.
        if (!byId.contains(message.id))
            byId.insert(message.id, &message);
    }
    const QHash<QString, QString> &shown = m_chat.messageList().replyParentPreviews();
    QHash<QString, QString> previews;
    for (const ChatMessage &message : messages) {
        if (!message.parentMessageId || previews.contains(*message.parentMessageId))
            continue;
        const QString &parentId = *message.parentMessageId;
        if (const ChatMessage *parent = byId.value(parentId))
            previews.insert(parentId, replyParentPreviewText(*parent));
        else if (shown.contains(parentId))
            previews.insert(parentId, shown.value(parentId));
    }
    return previews;
}

} // namespace quorell
