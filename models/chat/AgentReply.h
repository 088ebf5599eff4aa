#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ChatMessage;

// Whether a thread message is an agent's answer: an "assistant" message with
// text that is neither sealed, a cancelled-turn outcome, an intermediate or
// locally cancelled step, a workspace event confirmation nor a steering reply.
bool isAgentReply(const ChatMessage &message);
// An agent's answer created strictly after date; false when either time is
// absent.
bool isAgentReplyAfter(const ChatMessage &message, const std::optional<QDateTime> &date);
// An agent's answer to turnId: the message's own "turn_id" text, when it has
// one, and messageTurnId must both name turnId. Ids are compared as UUIDs, so
// letter case does not matter and ids that are no UUIDs never match. Without
// a turnId (or a messageTurnId) it falls back to isAgentReplyAfter(since).
bool isAgentReplyToTurn(const ChatMessage &message, const std::optional<QString> &messageTurnId,
    const std::optional<QString> &turnId, const std::optional<QDateTime> &since);

} // namespace quorell
