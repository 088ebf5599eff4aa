#pragma once

#include "base/list/ListMark.h"
#include "viewmodels/chat/ChatPart.h"

#include <optional>
#include <span>

namespace quorell {

// Who a composer message is for (the people of the thread, or which agent),
// the route that agent's turn takes, the thread agent's role, and the small
// questions about messages and roles the other parts ask.
class ChatAddressing final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    const std::optional<Role> &currentRole() const { return m_currentRole; }
    const std::optional<QString> &chosenRoleId() const { return m_chosenRoleId; }
    void setChosenRoleId(std::optional<QString> roleId);

    bool isAddressedToPeopleOnly(const QString &text) const;
    std::optional<QString> addressedAgentId(const QString &text, const std::optional<ChatMessage> &replyTarget) const;
    TurnRoute turnRoute(const std::optional<QString> &roleId) const;
    std::optional<Role> sessionRole(const QString &id, const StreamingSession &session) const;
    QCoro::Task<void> loadThreadAgentRole();

    std::optional<QString> knownRoleId(const std::optional<QString> &roleId) const;
    // The agent that wrote an assistant message, if it is one of roles.
    std::optional<QString> agentRoleId(const ChatMessage &message) const;
    // The agent of the newest message that has one. Remembered with the
    // messages' mark and the roles it was found under, so that messages
    // appended, or put in front, are the only ones read again.
    std::optional<QString> lastAgentRoleId() const;
    std::optional<QString> roleName(const QString &roleId) const;
    // The agent a message that names none goes to, as the composer shows it:
    // the thread's agent, else the default wyrle's default agent.
    std::optional<Role> unaddressedRecipient() const;
    bool isFinalAnswer(const ChatMessage &message) const;
    QStringList turnKeys(const ChatMessage &message) const;
    std::optional<QString> metadataString(const ChatMessage &message, const QString &key) const;
    void beginReply(const QString &messageId);
    QHash<QString, QString> recomputedReplyParentPreviews() const;

private:
    // The agent of the newest message of range that has one.
    std::optional<QString> lastAgentRoleIdIn(std::span<const ChatMessage> range) const;

    std::optional<Role> m_currentRole;
    std::optional<QString> m_chosenRoleId;
    struct LastAgentRole
    {
        ListMark messages{};
        QList<Role> roles{};
        std::optional<QString> roleId{};
    };
    mutable std::optional<LastAgentRole> m_lastAgentRole;
};

} // namespace quorell
