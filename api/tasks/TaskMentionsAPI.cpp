#include "api/tasks/TaskMentionsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/tasks/CreateTasksFromSource.h"

namespace quorell::TaskMentionsAPI {

APIRequestSpec createTasksFromThreadSpec(const QString &threadId)
{
    return encodedSegmentPostSpec(QStringLiteral("/threads/"), threadId, QStringLiteral("/actions/create-tasks"));
}

QCoro::Task<CreateTasksFromSourceResponse> createTasksFromThread(QString threadId,
    CreateTasksFromSourceRequest request, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = createTasksFromThreadSpec(threadId);
    APIClient::RequestOptions options;
    co_return co_await client.request<CreateTasksFromSourceResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace quorell::TaskMentionsAPI
