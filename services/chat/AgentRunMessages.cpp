/*
 * Forwards three requests to the turn endpoints over the account's client. The held-back message
 * takes two calls: lateMessage asks for it, then startLateMessageTurn starts a turn from its id.
 */
#include "services/chat/AgentRunMessages.h"

#include "api/client/APIClient.h"
#include "models/chat/TurnRequests.h"

#include <QtCore/QUuid>

#include <utility>

namespace quorell {

QCoro::Task<TurnsAPI::SteeringResponse> AgentRunMessages::steer(QString agentRunId, QString message,
    QString clientMessageId)
{
    co_return co_await TurnsAPI::steerAgentRun(std::move(agentRunId), std::move(message), std::move(clientMessageId),
        m_api);
}

QCoro::Task<TurnsAPI::LateMessageResponse> AgentRunMessages::lateMessage(QString threadId, QString firebaseUserID)
{
    co_return co_await TurnsAPI::fetchLateMessage(std::move(threadId), std::move(firebaseUserID), m_api);
}

QCoro::Task<StartTurnResponse> AgentRunMessages::startLateMessageTurn(QString threadId, QString requestMessageId,
    std::optional<QString> roleId, QString firebaseUserID)
{
    TurnsAPI::StartTurnRequest request;
    request.threadId = std::move(threadId);
    request.roleId = std::move(roleId);
    // Copied, not moved, because the key below is built from the same id.
    request.requestMessageId = requestMessageId;
    // Built from the message id alone, so a repeated start sends the same key, while createUuid
    // gives each attempt a new trace id.
    std::optional<QString> clientMessageId = QStringLiteral("openclaw-late-") + requestMessageId;
    co_return co_await TurnsAPI::startTurn(std::move(request), std::move(clientMessageId), QUuid::createUuid(),
        std::move(firebaseUserID), TurnsAPI::StartErrorDetail::ignored, m_api);
}

} // namespace quorell
