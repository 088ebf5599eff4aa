#include "viewmodels/chat/ChatSteering.h"

namespace quorell {

std::optional<ChatViewModel::SteeringTarget> ChatSteering::steeringTarget(const std::optional<QString> &addressedRoleId) const
{
    return {};
}

std::optional<TurnRoute> ChatSteering::steerableRoute() const
{
    return {};
}

QCoro::Task<bool> ChatSteering::steerRunningTurn(QString text, QString runId, TurnRoute route)
{
    co_return {};
}

void ChatSteering::startReplyFollow()
{
}

} // namespace quorell
