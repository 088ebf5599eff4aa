#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/workspace/DevicePlatform.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct StartTurnResponse;
struct TurnStateSnapshot;

// The backend's turn endpoints. Every request requires auth and is decoded
// strictly; "key sent": the account key goes along when it can be had, and a
// write fails without it. The builders are pure (bodies and replies in
// models/chat/TurnRequests.h and TurnReplies.h).
namespace TurnsAPI {

struct ActiveTurnListResponse;
struct HermesApprovalResolutionResponse;
struct LateMessageResponse;
struct PushedTurnFactsResponse;
struct StartTurnRequest;
struct SteeredTurnRequest;
struct SteeringResponse;
struct ThreadActivityListResponse;
struct TurnApprovalRequest;
struct WaitingTurn;

// "/turns/" and the encoded turn id.
QString turnPath(const QString &turnId);

// "X-Quorell-Trace-ID" (lowercase), and "Idempotency-Key" from the trimmed
// client message id when anything is left of it.
QMap<QByteArray, QByteArray> turnRequestHeaders(const std::optional<QString> &clientMessageId, const QUuid &traceId);

// POST "/chat/turns" with the turn request headers, key sent. Body
// StartTurnRequest (send with includesDetailError) or SteeredTurnRequest;
// reply StartTurnResponse.
APIRequestSpec startTurnSpec(const std::optional<QString> &clientMessageId, const QUuid &traceId);
APIRequestSpec startSteeredTurnSpec(const std::optional<QString> &clientMessageId, const QUuid &traceId);
// How a refused start reads: "detail"."error" as the server's message, or
// the status alone.
enum class StartErrorDetail { read, ignored };
// Sent only while expectedUserId is signed in (so are the reads below).
QCoro::Task<StartTurnResponse> startTurn(StartTurnRequest request, std::optional<QString> clientMessageId,
    QUuid traceId, QString expectedUserId, StartErrorDetail detail, APIClient &client, CancellationToken token = {});
QCoro::Task<StartTurnResponse> startSteeredTurn(SteeredTurnRequest request, std::optional<QString> clientMessageId,
    QUuid traceId, QString expectedUserId, APIClient &client, CancellationToken token = {});
// GET "/turns/active[?thread_id=]", key sent, ActiveTurnListResponse.
APIRequestSpec activeTurnsSpec(const std::optional<QString> &threadId);
QCoro::Task<ActiveTurnListResponse> fetchActiveTurns(std::optional<QString> threadId, QString expectedUserId,
    APIClient &client, CancellationToken token = {});
// GET "/turns/activity?thread_id=&after_id=", key sent, ThreadActivityListResponse.
APIRequestSpec threadActivitySpec(const QString &threadId, qint64 afterId);
QCoro::Task<ThreadActivityListResponse> fetchThreadActivity(QString threadId, qint64 afterId, QString expectedUserId,
    APIClient &client, CancellationToken token = {});
// GET "/chat/late-message?thread_id=", key sent, LateMessageResponse.
APIRequestSpec lateMessageSpec(const QString &threadId);
// Sent only while expectedUserId is signed in.
QCoro::Task<LateMessageResponse> fetchLateMessage(QString threadId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST "/agent-runs/{id}/steer", key sent; body steerBody, sent with
// requestJSONObject; SteeringResponse.
APIRequestSpec steerAgentRunSpec(const QString &agentRunId);
QJsonObject steerBody(const QString &message, const QString &clientMessageId);
QCoro::Task<SteeringResponse> steerAgentRun(QString agentRunId, QString message, QString clientMessageId,
    APIClient &client, CancellationToken token = {});
// POST turn path + "/facts", key required; body turnFactsBody, sent with
// requestJSONObject; PushedTurnFactsResponse.
APIRequestSpec pushTurnFactsSpec(const QString &turnId);
QJsonObject turnFactsBody(const QJsonArray &facts);
QCoro::Task<PushedTurnFactsResponse> pushTurnFacts(QString turnId, QJsonArray facts, APIClient &client,
    CancellationToken token = {});

// GET turn path + "/state", for expectedUserId when given.
QCoro::Task<TurnStateSnapshot> fetchTurnState(QString turnId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// The person's answers to a turn go out for expectedUserId, the account
// they acted in when given: another signed-in account refuses them.
// POST turn path + "/cancel" with the platform.
QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId, DevicePlatform platform,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// POST turn path + "/resume" without a body.
QCoro::Task<TurnStateSnapshot> resumeTurn(QString turnId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST turn path + "/answer" with the answer.
QCoro::Task<TurnStateSnapshot> answerTurn(QString turnId, QString answer, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// POST turn path + "/approval" with the request.
QCoro::Task<HermesApprovalResolutionResponse> resolveApproval(QString turnId, TurnApprovalRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// GET "/turns/waiting", for expectedUserId when given; the listed turns.
QCoro::Task<QList<WaitingTurn>> waitingTurns(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace TurnsAPI

} // namespace quorell
