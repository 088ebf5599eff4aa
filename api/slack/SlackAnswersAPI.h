#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct SlackAnswers;
struct SlackAnswerAgent;
struct SlackAnsweringWyrle;

// "Answer from Slack": a wyrle's switch, its renewal and what its answers may
// use, for the signed-in user. Ids go into paths as one encoded segment each;
// every call is sent only while expectedUserId is signed in. A switch or hold
// reply is the wyrle's whole new state.
namespace SlackAnswersAPI {

// "/wyrles/{wyrle}/slack/answers" with the given method, strict; includeKey
// both sends and requires the account key. GET reads, PUT switches on (with
// the key), DELETE switches off (without).
APIRequestSpec slackAnswersSpec(const QString &wyrleId, HTTPMethod method, bool includeKey);
// POST "/wyrles/{wyrle}/slack/answers/renew", strict, key required.
APIRequestSpec renewSlackAnswersSpec(const QString &wyrleId);
// "/wyrles/{wyrle}/slack/answers/holds/{kind}/{item}", strict: PUT holds the
// item again (with the key when it can be had, without it otherwise), DELETE
// releases it (never with the key). kind is the raw hold kind:
// "provider_account", "connected_app" or "mcp_server".
APIRequestSpec slackAnswerHoldSpec(const QString &wyrleId, const QString &kind, const QString &itemId, bool holding);
// GET "/wyrles/{wyrle}/slack/answer-agents", strict array.
APIRequestSpec slackAnswerAgentsSpec(const QString &wyrleId);
// GET "/slack/answers", strict array.
APIRequestSpec slackAnsweringWyrlesSpec();

QCoro::Task<SlackAnswers> readSlackAnswers(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SlackAnswers> setSlackAnswering(QString wyrleId, bool on, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SlackAnswers> renewSlackAnswers(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SlackAnswers> changeSlackAnswerHold(QString wyrleId, QString kind, QString itemId, bool holding,
    QString expectedUserId, APIClient &client, CancellationToken token = {});
// The agents in the reply's order.
QCoro::Task<QList<SlackAnswerAgent>> listSlackAnswerAgents(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// The wyrles that answer now, in the reply's order.
QCoro::Task<QList<SlackAnsweringWyrle>> listSlackAnsweringWyrles(QString expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace SlackAnswersAPI

} // namespace quorell
