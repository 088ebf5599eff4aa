/*
 * Lists the user's task mentions, answers them, and turns a thread's message into tasks. Each
 * operation is a coroutine that builds its spec with the matching public builder, binds the
 * options to the given account and awaits the client. The answer's body and reply types stay
 * private here: callers pass a TaskMention and get back just an optional task id.
 */
#include "api/tasks/TaskMentionsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/tasks/TaskMention.h"

namespace quorell::TaskMentionsAPI {

namespace {

// What an answer sends: the mention as its app knows it, and the answer.
struct MentionAnswer
{
    QString app;
    QString key;
    QString reference;
    bool mine = false;

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("app", app);
        w.always("key", key);
        w.always("reference", reference);
        w.always("mine", mine);
        return w.object();
    }
};

// task_id is read as optional, so a reply without it still decodes and leaves taskId empty.
struct MentionAnswered
{
    std::optional<QString> taskId;

    static MentionAnswered fromJson(const json::Reader &r) { return {.taskId = r.optional<QString>("task_id")}; }
};

QString wyrleMentionsPath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/tasks/mentions");
}

} // namespace

APIRequestSpec listSpec(const std::optional<QString> &wyrleId)
{
    // What counts is whether the optional holds a value, not its text: "w1" gives
    // "/wyrles/w1/tasks/mentions", nullopt gives "/tasks/mentions", and an empty string still
    // takes the wyrle path.
    return {.path = wyrleId ? wyrleMentionsPath(*wyrleId) : QStringLiteral("/tasks/mentions"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<TaskMentions> list(std::optional<QString> wyrleId, std::optional<QString> accountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = listSpec(wyrleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    co_return co_await client.request<TaskMentions>(std::move(spec), std::move(options), std::move(token));
}

APIRequestSpec answerSpec(const TaskMention &mention, bool mine)
{
    return {.path = wyrleMentionsPath(mention.wyrleId),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .includeEncryptionKey = mine, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<std::optional<QString>> answer(TaskMention mention, bool mine, std::optional<QString> accountId,
    APIClient &client, CancellationToken token)
{
    // mine goes into both the spec and the body, and the two have to agree: the first decides
    // whether the account key goes along, the second tells the backend the answer.
    APIRequestSpec spec = answerSpec(mention, mine);
    // The wyrle is not repeated in the body, since it already stands in the path. The body is a
    // local of the coroutine, so it lives until the reply has been decoded.
    const MentionAnswer body{.app = mention.app, .key = mention.key, .reference = mention.reference, .mine = mine};
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    const MentionAnswered answered =
        co_await client.request<MentionAnswered>(std::move(spec), body, std::move(options), std::move(token));
    co_return answered.taskId;
}

APIRequestSpec createTasksFromThreadSpec(const QString &threadId)
{
    // Method and policy come from the shared helper, so a change made there reaches this request
    // too.
    return encodedSegmentPostSpec(QStringLiteral("/threads/"), threadId, QStringLiteral("/actions/create-tasks"));
}

QCoro::Task<CreateTasksFromSourceResponse> createTasksFromThread(QString threadId, CreateTasksFromSourceRequest request,
    std::optional<QString> accountId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = createTasksFromThreadSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    co_return co_await client.request<CreateTasksFromSourceResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace quorell::TaskMentionsAPI
