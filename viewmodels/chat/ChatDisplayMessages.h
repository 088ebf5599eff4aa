#pragma once

#include "base/list/GrowingList.h"
#include "base/list/ListMark.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/common/SharedValuePool.h"
#include "models/timeline/MessageHistory.h"
#include "models/turn/StoppedTurn.h"
#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/DisplayMessageMemo.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The messages as the timeline shows them, recomputed at every call from the
// messages, the thread's events, the live session and the stopped-turn
// records: stop lines in place of stopped turns, the pending copy of a sent
// message reconciled with its echo, no system messages, and on each the
// markers only the screen can work out (agent and sender names, Slack
// origin, how a message sent into a running turn fared). Remembers only the
// display forms it made last, so that a message it has seen unchanged is not
// converted again. Equal origins of the display forms it makes are one.
class ChatDisplayMessages final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    // Recomputed at every call: stop lines in place of stopped turns, the
    // pending copy reconciled with its echo, no system messages. The same as
    // a first call gives; unchanged messages keep their display form, and
    // messages appended to the thread, or older ones put in front, grow the
    // list the last call gave.
    MessageHistory timelineMessages();
    // The display form with the agent's name and the markers.
    EnhancedChatMessage enhancedMessage(const ChatMessage &message) const;
    EnhancedChatMessage applyingMessageMarkers(EnhancedChatMessage decorated, const ChatMessage &message) const;
    // Who wrote a user message, when that is not plainly the user: an agent
    // that asked ("Ada asked"), or a member of a shared wyrle.
    std::optional<QString> senderName(const ChatMessage &message) const;

private:
    std::optional<SentIntoRunLate> sentIntoRunLate(const ChatMessage &message) const;
    // What enhancedMessage reads besides its message.
    DisplayMessageMemo::Context displayContext() const;

    // What the shown messages are made of before their conversion.
    struct ShownSources
    {
        // The message list's.
        ListMark messages{};
        QList<StoppedTurn> stoppedTurns{};
        QSet<QString> stoppedByOthers{};
        std::optional<ChatMessage> pending{};
        std::optional<QString> currentUserId{};

        bool operator==(const ShownSources &) const = default;
    };
    // The messages shown grown by those of messages (the list sources mark)
    // appended, or put in front, since the last sources, when nothing else
    // changed; false, with nothing changed, when they must be merged again.
    bool growShown(const ShownSources &sources, const GrowingList<ChatMessage> &messages);

    // The last sources and the messages they gave, so that a layout with the
    // same sources (a streamed fact) neither merges nor compares them again.
    std::optional<ShownSources> m_lastSources;
    GrowingList<ChatMessage> m_lastShown;
    // The last sources hold no stop line and no pending copy shown: messages
    // appended to them, or put in front, are shown or left out each on its
    // own.
    bool m_appendsAlone{false};
    DisplayMessageMemo m_memo;
    // A long thread's messages come from a few authors: their display forms
    // share one origin for each.
    SharedValuePool<MessageOrigin> m_origins;
};

} // namespace quorell
