#pragma once

#include "base/list/GrowingList.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/MessageHistory.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// The display forms of the messages shown last, so that a layout converts
// only the messages that changed since: a message equal to one converted
// before, under the same screen state, takes its display form over.
class DisplayMessageMemo
{
public:
    // Everything of the screen a display form depends on besides its message.
    struct Context
    {
        QList<Role> roles{};
        std::optional<QString> agentName{};
        WyrleType wyrleType{};
        QList<WyrleMember> members{};
        std::optional<QString> currentUserId{};
        std::optional<QString> lateMessageRefusedHere{};

        bool operator==(const Context &) const = default;
    };
    using Convert = std::function<EnhancedChatMessage(const ChatMessage &)>;

    // The display form of each message, in order; convert makes those not
    // remembered. A list equal to the last one gives the last result itself;
    // one known to be the last with messages appended, that result grown by
    // theirs; the last with older messages in front, that result with theirs
    // put in front of it in place.
    MessageHistory converted(const GrowingList<ChatMessage> &messages, const Context &context, const Convert &convert);

private:
    std::optional<Context> m_context;
    GrowingList<ChatMessage> m_sources;
    MessageHistory m_results;
};

} // namespace quorell
