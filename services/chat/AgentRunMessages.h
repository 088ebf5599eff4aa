#pragma once

#include "api/turns/TurnsAPI.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnReplies.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// What a thread screen sends to an agent's run beside its own turns: steering
// a run that is under way, and the message the server held back for a run
// that had ended (asked for, then started as a turn of its own). Each account
// makes one over its client; the endpoints' failures reach the caller.
class AgentRunMessages
{
public:
    explicit AgentRunMessages(APIClient &api)
        : m_api(api)
    {
    }
    AgentRunMessages(const AgentRunMessages &) = delete;
    AgentRunMessages &operator=(const AgentRunMessages &) = delete;

    // The run id always goes in as one encoded path segment: an empty one (or
    // any that cannot be one) fails with invalidPathSegment before anything
    // is sent.
    QCoro::Task<TurnsAPI::SteeringResponse> steer(QString agentRunId, QString message, QString clientMessageId);
    // Sent only while firebaseUserID is signed in.
    QCoro::Task<TurnsAPI::LateMessageResponse> lateMessage(QString threadId, QString firebaseUserID);
    // A turn for a message the server holds: no text of its own, and an
    // idempotency key of that message, so that a second start is the same
    // turn. Sent only while firebaseUserID is signed in.
    QCoro::Task<StartTurnResponse> startLateMessageTurn(QString threadId, QString requestMessageId,
        std::optional<QString> roleId, QString firebaseUserID);

private:
    APIClient &m_api;
};

} // namespace quorell
