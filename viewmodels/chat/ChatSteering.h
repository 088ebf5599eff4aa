#pragma once

#include "base/async/TaskHandle.h"
#include "viewmodels/chat/ChatPart.h"

namespace quorell {

// Sends a message for the running agent into its run, shown at once as on
// its way until the backend stores it, and follows the reply of Hermes and
// OpenClaw runs with a message refresh every 30 seconds.
class ChatSteering final : public ChatPart
{
public:
    using ChatPart::ChatPart;

    std::optional<ChatViewModel::SteeringTarget> steeringTarget(const std::optional<QString> &addressedRoleId) const;
    std::optional<TurnRoute> steerableRoute() const;
    QCoro::Task<bool> steerRunningTurn(QString text, QString runId, TurnRoute route);
    void startReplyFollow();

private:
    std::optional<TaskHandle> m_replyFollowTask;
};

} // namespace quorell
