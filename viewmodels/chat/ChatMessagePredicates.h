#pragma once

#include "models/chat/ChatMessage.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ChatTimelineTurnInput;

// Every run of 2048 or more base64 characters becomes "[redacted large
// payload]"; a longer text is cut to limit − 1 characters and "…".
QString redactLargePayloads(const QString &text, int limit);
bool isLateSteeringMessage(const ChatMessage &message);
// The local notice that the agent's worker was lost.
bool isLostWorkerFailure(const ChatMessage &message);
bool isNonBlankMember(const std::optional<QString> &value, const QSet<QString> &set);
bool isWaitingOnUser(const ChatTimelineTurnInput &turn);
// A final assistant message: not intermediate, not a workspace-event confirmation.
bool isAgentAnswer(const ChatMessage &message);

} // namespace quorell
