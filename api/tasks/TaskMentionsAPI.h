#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct CreateTasksFromSourceRequest;
struct CreateTasksFromSourceResponse;

// Tasks the backend makes for the user from elsewhere: here, the reviewed
// drafts taken from a thread's message.
namespace TaskMentionsAPI {

// POST "/threads/{id}/actions/create-tasks", the id as one encoded segment;
// sends the account key and fails before sending when it cannot be had;
// strict CreateTasksFromSourceResponse.
APIRequestSpec createTasksFromThreadSpec(const QString &threadId);
QCoro::Task<CreateTasksFromSourceResponse> createTasksFromThread(QString threadId,
    CreateTasksFromSourceRequest request, APIClient &client, CancellationToken token = {});

} // namespace TaskMentionsAPI

} // namespace quorell
