#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct CreateTasksFromSourceRequest;
struct CreateTasksFromSourceResponse;
struct TaskMention;
struct TaskMentions;

// Tasks the backend makes for the user from elsewhere: the mentions of the
// user in connected apps, answered "Mine" or "Not Mine", and the reviewed
// drafts taken from a thread's message. Ids go in as one encoded segment
// each; each call is bound to the account the caller captured and is refused
// before sending when another one is signed in. Failures reach the caller
// unchanged.
namespace TaskMentionsAPI {

// GET "/wyrles/{id}/tasks/mentions", or "/tasks/mentions" across every wyrle
// without one; never the account key. Strict TaskMentions.
APIRequestSpec listSpec(const std::optional<QString> &wyrleId);
QCoro::Task<TaskMentions> list(std::optional<QString> wyrleId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// POST "/wyrles/{id}/tasks/mentions" to the wyrle the mention was found in.
// A "Mine" answer sends the account key and fails before sending without it;
// "Not Mine" never sends it. Strict.
APIRequestSpec answerSpec(const TaskMention &mention, bool mine);
// The id of the task the backend made, when it made one.
QCoro::Task<std::optional<QString>> answer(TaskMention mention, bool mine, std::optional<QString> accountId,
    APIClient &client, CancellationToken token = {});

// POST "/threads/{id}/actions/create-tasks"; sends the account key and fails
// before sending when it cannot be had; strict CreateTasksFromSourceResponse.
APIRequestSpec createTasksFromThreadSpec(const QString &threadId);
QCoro::Task<CreateTasksFromSourceResponse> createTasksFromThread(QString threadId, CreateTasksFromSourceRequest request,
    std::optional<QString> accountId, APIClient &client, CancellationToken token = {});

} // namespace TaskMentionsAPI

} // namespace quorell
