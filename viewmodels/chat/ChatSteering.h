#pragma once

#include "base/async/TaskHandle.h"
#include "viewmodels/chat/ChatPart.h"

#include <functional>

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
    // The agent of the thread's session, trimmed; none without one.
    std::optional<QString> runningRoleId() const;
    // Asks for the thread's messages again, in a task of its own.
    void requestMessagesRefresh();

    std::optional<TaskHandle> m_replyFollowTask;
};

// The rule behind steeringTarget: whether session's running turn can take a
// message for addressedRoleId (any agent when absent), and by which route.
// findRole finds the session's agent by its trimmed id; threadHasClaude
// takes part in the route; in a shared wyrle only the person who started
// the turn (currentUserId) may steer it.
std::optional<ChatViewModel::SteeringTarget> steeringTargetOf(const StreamingSession &session,
    const std::optional<QString> &addressedRoleId, const std::function<std::optional<Role>(const QString &)> &findRole,
    bool threadHasClaude, WyrleType wyrleType, const std::optional<QString> &currentUserId);

} // namespace quorell
