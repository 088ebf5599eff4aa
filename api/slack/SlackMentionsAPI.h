#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct SlackMention;
struct SlackMentions;
struct SlackTaskMessage;

// Slack messages that mention the user, answered "Mine" (the backend makes a
// task of it) or "Not Mine" (dismissed), and the Slack message behind a task.
// Ids go into paths as one encoded segment each; every call is sent only
// while expectedUserId is signed in.
namespace SlackMentionsAPI {

// GET "/wyrles/{wyrle}/slack/mentions", or "/slack/mentions" for every
// wyrle; strict, no key.
APIRequestSpec listSpec(const std::optional<QString> &wyrleId);
// POST "/wyrles/{wyrle}/slack/mentions", strict; only a "Mine" answer sends
// the account key, and then fails without it.
APIRequestSpec answerSpec(const QString &wyrleId, bool mine);
// GET "/tasks/{task}/slack/message", strict, no key.
APIRequestSpec taskMessageSpec(const QString &taskId);

QCoro::Task<SlackMentions> list(std::optional<QString> wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// Answers the mention in its own wyrle; the id of the task it made, if any.
QCoro::Task<std::optional<QString>> answer(SlackMention mention, bool mine, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<SlackTaskMessage> taskMessage(QString taskId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace SlackMentionsAPI

} // namespace quorell
