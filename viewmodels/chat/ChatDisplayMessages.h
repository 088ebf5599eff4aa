#pragma once

#include "models/chat/EnhancedChatMessage.h"
#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// The messages as the timeline shows them, recomputed at every call from the
// messages, the thread's events, the live session and the stopped-turn
// records: stop lines in place of stopped turns, the pending copy of a sent
// message reconciled with its echo, no system messages, and on each the
// markers only the screen can work out (agent and sender names, Slack
// origin, how a message sent into a running turn fared). Keeps no state.
class ChatDisplayMessages final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    // Recomputed at every call: stop lines in place of stopped turns, the
    // pending copy reconciled with its echo, no system messages.
    QList<EnhancedChatMessage> timelineMessages() const;
    // The display form with the agent's name and the markers.
    EnhancedChatMessage enhancedMessage(const ChatMessage &message) const;
    EnhancedChatMessage applyingMessageMarkers(EnhancedChatMessage decorated, const ChatMessage &message) const;
    // Who wrote a user message, when that is not plainly the user: an agent
    // that asked ("Ada asked"), or a member of a shared wyrle.
    std::optional<QString> senderName(const ChatMessage &message) const;

private:
    std::optional<SentIntoRunLate> sentIntoRunLate(const ChatMessage &message) const;
};

} // namespace quorell
