#pragma once

#include "services/streaming/TurnBackend.h"

#include <QtCore/QString>

namespace quorell {

class APIClient;
class ChatService;
class Clock;
class TurnStartContext;

// The jobs' backend over the chat service and the API client, every request
// made as userId, the identity-service uid of the account the streaming
// manager serves. A start waits for a pending Claude settings save and takes
// the enabled skills from startContext; a turn state's 404 stands only once
// repeated, on clock. Its requests need only what it was given, so one still
// out when it goes finishes without it.
class LiveTurnBackend final : public TurnStarts, public TurnCancels, public ActiveTurnReads, public TurnAnswers
{
public:
    LiveTurnBackend(ChatService &chat, APIClient &api, Clock &clock, TurnStartContext &startContext, QString userId);

    TurnBackend parts() { return {*this, *this, *this, *this}; }

    QCoro::Task<StartTurnResponse> startTurn(TurnSend send, QString clientMessageId, QUuid traceId,
        DraftsAPI::SentStamp sentStamp) override;
    QCoro::Task<StartTurnResponse> startSteeredTurn(TurnsAPI::SteeredTurnRequest request, QString clientMessageId,
        QUuid traceId, CancellationToken token) override;
    QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId) override;
    QCoro::Task<TurnsAPI::ActiveTurnListResponse> listActiveTurns(std::optional<QString> threadId) override;
    QCoro::Task<TurnStateSnapshot> loadTurnStateAs(QString turnId, QString expectedUserID) override;
    QCoro::Task<TurnStateSnapshot> loadTurnState(QString turnId) override;
    QCoro::Task<void> resolveApproval(ApprovalCardAction action) override;
    QCoro::Task<TurnStateSnapshot> answerTurn(QString turnId, QString answer) override;
    QCoro::Task<TurnStateSnapshot> resumeTurn(QString turnId) override;

private:
    ChatService &m_chat;
    APIClient &m_api;
    Clock &m_clock;
    TurnStartContext &m_startContext;
    const QString m_userId;
};

} // namespace quorell
