#include "viewmodels/chat/ChatAddressing.h"

namespace quorell {

void ChatAddressing::setChosenRoleId(std::optional<QString> roleId)
{
    publish(m_chosenRoleId, std::move(roleId), ChatViewModel::Field::chosenRoleId);
}

bool ChatAddressing::isAddressedToPeopleOnly(const QString &text) const
{
    return {};
}

std::optional<QString> ChatAddressing::addressedAgentId(const QString &text, const std::optional<ChatMessage> &replyTarget) const
{
    return {};
}

TurnRoute ChatAddressing::turnRoute(const std::optional<QString> &roleId) const
{
    return {};
}

std::optional<Role> ChatAddressing::sessionRole(const QString &id, const StreamingSession &session) const
{
    return {};
}

QCoro::Task<void> ChatAddressing::loadThreadAgentRole()
{
    co_return;
}

std::optional<QString> ChatAddressing::knownRoleId(const std::optional<QString> &roleId) const
{
    return {};
}

std::optional<QString> ChatAddressing::agentRoleId(const ChatMessage &message) const
{
    return {};
}

std::optional<QString> ChatAddressing::lastAgentRoleId() const
{
    return {};
}

std::optional<QString> ChatAddressing::roleName(const QString &roleId) const
{
    return {};
}

bool ChatAddressing::isFinalAnswer(const ChatMessage &message) const
{
    return {};
}

QStringList ChatAddressing::turnKeys(const ChatMessage &message) const
{
    return {};
}

std::optional<QString> ChatAddressing::metadataString(const ChatMessage &message, const QString &key) const
{
    return {};
}

void ChatAddressing::beginReply(const QString &messageId)
{
}

QHash<QString, QString> ChatAddressing::recomputedReplyParentPreviews() const
{
    return {};
}

} // namespace quorell
