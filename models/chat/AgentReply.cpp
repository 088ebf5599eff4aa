/*
 * Decides whether a chat message is an agent's answer, and whether it answers a given turn or came
 * after a given time. Both narrower tests start from isAgentReply, and the turn test falls back on
 * time when an id is lacking.
 */
#include "models/chat/AgentReply.h"

#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/chat/ChatMessage.h"

namespace quorell {

namespace {

// Both texts are UUIDs of the same value.
bool sameUuid(const QString &a, const QString &b)
{
    const std::optional<QString> first = text::normalizedUuid(a, text::LetterCase::lower);
    // The check on first matters: two texts that are no UUIDs both normalize to none, and none
    // equals none.
    return first && first == text::normalizedUuid(b, text::LetterCase::lower);
}

} // namespace

bool isAgentReply(const ChatMessage &message)
{
    // An absent encryption mark or metadata type does not rule a message out.
    return message.role == QLatin1String("assistant") && !text::isBlank(message.content) && !message.isIntermediate()
        && !message.metadataFlag(QStringLiteral("is_local_cancelled")) && !message.isCancelledTurnOutcome()
        && message.isEncrypted != true
        && message.metadataText(QStringLiteral("type")) != QLatin1String("workspace_event_confirmation")
        && !message.metadataFlag(QStringLiteral("steering_reply"));
}

bool isAgentReplyAfter(const ChatMessage &message, const std::optional<QDateTime> &date)
{
    return isAgentReply(message) && message.createdAt && date && *message.createdAt > *date;
}

bool isAgentReplyToTurn(const ChatMessage &message, const std::optional<QString> &messageTurnId,
    const std::optional<QString> &turnId, const std::optional<QDateTime> &since)
{
    if (!isAgentReply(message))
        return false;
    // A matching own id is not enough yet; messageTurnId is still tested below.
    if (const std::optional<QString> ownTurnId = message.turnId()) {
        if (!turnId)
            return isAgentReplyAfter(message, since);
        if (!sameUuid(*ownTurnId, *turnId))
            return false;
    }
    if (!messageTurnId || !turnId)
        return isAgentReplyAfter(message, since);
    return sameUuid(*messageTurnId, *turnId);
}

} // namespace quorell
