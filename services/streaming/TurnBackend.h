#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/SentStamp.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "services/streaming/TurnSend.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

namespace TurnsAPI {
struct SteeredTurnRequest;
} // namespace TurnsAPI

// What the streaming manager's jobs ask of the backend, one narrow part per
// job, each asked as the account's user unless it names another. The root
// passes one LiveTurnBackend; tests pass a recording double.

// The sender's: the start of a turn, and of one that steers the running turn.
class TurnStarts
{
public:
    virtual ~TurnStarts() = default;
    // The send as the composer made it, with the session's client message id
    // and trace id; sentStamp: the thread's draft sent stamp, taken once per
    // client message id by the send, so a retry sends the same one.
    virtual QCoro::Task<StartTurnResponse> startTurn(TurnSend send, QString clientMessageId, QUuid traceId,
        DraftsAPI::SentStamp sentStamp) = 0;
    // POST "/chat/turns" with a steered-turn request.
    virtual QCoro::Task<StartTurnResponse> startSteeredTurn(TurnsAPI::SteeredTurnRequest request,
        QString clientMessageId, QUuid traceId, CancellationToken token) = 0;
};

// The stopper's: the stop of a turn.
class TurnCancels
{
public:
    virtual ~TurnCancels() = default;
    virtual QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId) = 0;
};

// The rehydrator's: the active turns of one thread or of all, and a turn's
// state as the given user or with no expected user.
class ActiveTurnReads
{
public:
    virtual ~ActiveTurnReads() = default;
    virtual QCoro::Task<TurnsAPI::ActiveTurnListResponse> listActiveTurns(std::optional<QString> threadId) = 0;
    virtual QCoro::Task<TurnStateSnapshot> loadTurnStateAs(QString turnId, QString expectedUserID) = 0;
    virtual QCoro::Task<TurnStateSnapshot> loadTurnState(QString turnId) = 0;
};

// The answerer's: an approval's answer, a question's answer (POST
// /turns/{id}/answer) and the resume of a paused turn (/resume).
class TurnAnswers
{
public:
    virtual ~TurnAnswers() = default;
    virtual QCoro::Task<void> resolveApproval(ApprovalCardAction action) = 0;
    virtual QCoro::Task<TurnStateSnapshot> answerTurn(QString turnId, QString answer) = 0;
    virtual QCoro::Task<TurnStateSnapshot> resumeTurn(QString turnId) = 0;
};

// The four parts, each handed to its job.
struct TurnBackend
{
    TurnStarts &starts;
    TurnCancels &cancels;
    ActiveTurnReads &reads;
    TurnAnswers &answers;
};

} // namespace quorell
