#pragma once

#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "viewmodels/chat/ChatPart.h"
#include "viewmodels/chat/TurnSteeringMode.h"

namespace quorell {

// What the thread screen's steering overlay shows while the live turn is
// paused or waits for an answer: the mode, the agent's name and the answer
// the user already gave to the live question. Holds no state.
class ChatLivePrompts final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    std::optional<TurnSteeringMode> turnSteeringMode() const;
    // The session's name for its agent, else its role's, else "the agent";
    // none without a live session.
    std::optional<QString> liveAgentName() const;
    std::optional<RecoveredAnswer> clarificationRecovery() const;
    // The live turn works visibly, so that only its thread's state update is
    // left for the composer to wait on; false without a live session.
    bool onlyThreadStateUpdateLeft() const;
};

} // namespace quorell
