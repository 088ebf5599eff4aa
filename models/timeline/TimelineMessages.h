#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ChatTimelineTurnInput;
struct EnhancedChatMessage;
struct MessageBubbleViewModel;

// What the user reads of a message that could not be opened, in place of its
// sealed text.
QString undecryptableMessageText();

// A message the user can see: text, attachments, images or files; an
// assistant message of the excluded turn never counts.
bool hasVisibleContent(const EnhancedChatMessage &message, const std::optional<QString> &excludedTurnId);

// Whether the last visible user message (or, without one, the thread's start)
// is followed by a visible final assistant answer. Roles are compared trimmed
// and lowercased.
bool hasAnswerAfterLastUserMessage(const QList<EnhancedChatMessage> &messages,
    const std::optional<QString> &excludedTurnId);

// A final assistant message (role exactly "assistant") of the turn: the same
// turn id, or the same agent run while there is live text to show.
bool belongsToLiveTurn(const ChatTimelineTurnInput &turn, const EnhancedChatMessage &message,
    const std::optional<QString> &liveText);

// The bubble of a message. A content override is the live answer of a turn
// still being written: the bubble is then intermediate and shows no tokens.
// A sealed message shows undecryptableMessageText(), never its text.
MessageBubbleViewModel makeMessageBubble(const EnhancedChatMessage &message,
    const std::optional<QString> &contentOverride, bool isStreaming);

} // namespace quorell
