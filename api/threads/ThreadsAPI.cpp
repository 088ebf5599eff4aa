/*
 * Describes and sends the thread requests. The spec builders combine a path made from threadPath
 * or wyrleThreadsPath with a policy, mostly from threadsKeySent or threadsNoKey. Each operation is
 * a coroutine that first builds its spec as a named local, then settles which user the call is
 * bound to, and finally awaits the client. Ids, bodies and tokens are taken by value so that they
 * survive in the coroutine frame, while the client is a reference and must outlive the returned
 * task.
 */
#include "api/threads/ThreadsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/threads/ThreadRequests.h"
#include "base/json/Writer.h"
#include "models/chat/ThreadEvent.h"
#include "models/workspace/Members.h"
#include "models/workspace/Thread.h"

namespace quorell::ThreadsAPI {

namespace {

// The agent hand-off switch; no one outside this namespace sends it.
struct AgentHandoffsRequest
{
    bool enabled = false;

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("enabled", enabled);
        return w.object();
    }
};

// Leaves requiresEncryptionKey at its default, which is why searchThreadsSpec spells out its own
// policy. The default mode suits replies that are a single object; the list builders pass
// strictArray instead.
constexpr EndpointPolicy threadsKeySent(APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

// Never mentions the key, so includeEncryptionKey keeps its default. There is no default mode:
// each builder has to say whether an empty reply body is acceptable.
constexpr EndpointPolicy threadsNoKey(APIDecodeMode mode)
{
    return {.requiresAuth = true, .decodeMode = mode};
}

// Shared by listing and creation, which differ in method and query but not in path.
QString wyrleThreadsPath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/threads");
}

// The operations' requests are described outside their coroutines, where GCC 12
// would destroy the converted members twice.
APIRequestSpec agentHandoffsSpec(const QString &threadId)
{
    return {.path = threadPath(threadId) + QStringLiteral("/agent-handoffs"),
        .method = HTTPMethod::put,
        .policy = threadsNoKey(APIDecodeMode::strict)};
}

APIRequestSpec deleteThreadSpec(const QString &threadId)
{
    // allowEmptyBody matches the EmptyResponse that deleteThread asks for; with strict decoding a
    // successful deletion without a body would count as a failure.
    return {.path = threadPath(threadId),
        .method = HTTPMethod::delete_,
        .policy = threadsNoKey(APIDecodeMode::allowEmptyBody)};
}

} // namespace

// Has external linkage and is declared in the header, so the builders in the unnamed namespace
// above can call it before this definition. Suffixes such as "/events" are added to the encoded
// result: "t1" gives "/threads/t1", then "/threads/t1/events".
QString threadPath(const QString &threadId)
{
    return appendingEncodedPathSegment(QStringLiteral("/threads/"), threadId);
}

APIRequestSpec listThreadsSpec(const QString &wyrleId, bool includeArchived)
{
    // The flag is sent in both cases, as the word "true" or "false", so the request does not
    // depend on what the backend assumes when it is missing.
    const QString archived = includeArchived ? QStringLiteral("true") : QStringLiteral("false");
    return {.path = wyrleThreadsPath(wyrleId) + percentEncodedQuery({{QStringLiteral("include_archived"), archived}}),
        .method = HTTPMethod::get,
        .policy = threadsKeySent(APIDecodeMode::strictArray)};
}

APIRequestSpec createThreadSpec(const QString &wyrleId)
{
    return {.path = wyrleThreadsPath(wyrleId), .method = HTTPMethod::post, .policy = threadsKeySent()};
}

APIRequestSpec getThreadSpec(const QString &threadId)
{
    return {.path = threadPath(threadId), .method = HTTPMethod::get, .policy = threadsKeySent()};
}

APIRequestSpec updateThreadSpec(const QString &threadId)
{
    // Although the method is PUT, the body may be partial: UpdateThreadRequest leaves out the
    // fields that are not to change.
    return {.path = threadPath(threadId), .method = HTTPMethod::put, .policy = threadsNoKey(APIDecodeMode::strict)};
}

APIRequestSpec saveThreadClaudeSpec(const QString &threadId)
{
    return {.path = threadPath(threadId) + QStringLiteral("/claude"),
        .method = HTTPMethod::put,
        .policy = threadsKeySent()};
}

APIRequestSpec listParticipantsSpec(const QString &threadId)
{
    return {.path = threadPath(threadId) + QStringLiteral("/participants"),
        .method = HTTPMethod::get,
        .policy = threadsKeySent(APIDecodeMode::strictArray)};
}

APIRequestSpec addParticipantSpec(const QString &threadId)
{
    return {.path = threadPath(threadId) + QStringLiteral("/participants"),
        .method = HTTPMethod::post,
        .policy = threadsKeySent()};
}

APIRequestSpec searchThreadsSpec()
{
    // requiresEncryptionKey is set on top of includeEncryptionKey: the second attaches the key,
    // the first stops the search when there is none to attach.
    return {.path = QStringLiteral("/threads/search"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = true,
            .requiresEncryptionKey = true,
            .decodeMode = APIDecodeMode::strict}};
}

APIRequestSpec threadEventsSpec(const QString &threadId, qint64 afterSequence)
{
    // The sequence number goes into the query in decimal: for thread "t1" and 41 the path ends up
    // as "/threads/t1/events?after_sequence=41".
    return {.path = threadPath(threadId) + QStringLiteral("/events")
            + percentEncodedQuery({{QStringLiteral("after_sequence"), QString::number(afterSequence)}}),
        .method = HTTPMethod::get,
        .policy = threadsKeySent()};
}

QCoro::Task<Thread> setAgentHandoffs(QString threadId, bool enabled, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = agentHandoffsSpec(threadId);
    AgentHandoffsRequest body;
    body.enabled = enabled;
    // Default options bind the request to no user, so it goes out for whoever is signed in when it
    // is sent.
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<Thread>(std::move(spec), body, std::move(anyUser), std::move(token));
}

QCoro::Task<void> deleteThread(QString threadId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = deleteThreadSpec(threadId);
    // With nullopt the deletion is not tied to a user; with a value the client refuses it while
    // someone else is signed in.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<QList<Thread>> listThreads(QString wyrleId, bool includeArchived, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = listThreadsSpec(wyrleId, includeArchived);
    // requestArray takes the expected user directly, so no RequestOptions are built here. An empty
    // optional leaves the call unbound.
    co_return co_await client.requestArray<Thread, ReplyParser::fast>(std::move(spec), std::move(expectedUserId),
        std::move(token));
}

QCoro::Task<Thread> updateThread(QString threadId, UpdateThreadRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = updateThreadSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // request is passed as an lvalue and remains in the coroutine frame during the await. An
    // update with no field set is still sent, with {} as its body.
    co_return co_await client.request<Thread>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<SearchThreadsResponse> searchThreads(SearchThreadsRequest request, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = searchThreadsSpec();
    // Left unbound on purpose of the signature: there is no expected user to compare with.
    APIClient::RequestOptions options;
    co_return co_await client.request<SearchThreadsResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<Thread> createThread(CreateThreadRequest request, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    // The path takes its wyrle from the request, and toJson writes the same value as "wyrle_id",
    // so the two cannot disagree. The spec is built while request is still intact; request itself
    // is not moved from afterwards.
    APIRequestSpec spec = createThreadSpec(request.wyrleId);
    // expectedUserId is a plain string here, not an optional as in updateThread, so a caller
    // cannot leave the creation unbound by passing nullopt.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Thread>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<Thread> fetchThread(QString threadId, QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = getThreadSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Thread>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<Thread> saveThreadClaude(QString threadId, ThreadClaude settings, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = saveThreadClaudeSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // The settings are the body, but the reply is the whole Thread, so callers can replace their
    // copy with the result.
    co_return co_await client.request<Thread>(std::move(spec), settings, std::move(options), std::move(token));
}

QCoro::Task<QList<ThreadParticipant>> listParticipants(QString threadId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = listParticipantsSpec(threadId);
    // Wrapping the string gives an optional that always holds a value, so this list is always
    // bound to a user, unlike listThreads, where the caller may pass nullopt.
    std::optional<QString> expectedUser = std::move(expectedUserId);
    co_return co_await client.requestArray<ThreadParticipant>(std::move(spec), std::move(expectedUser),
        std::move(token));
}

QCoro::Task<ThreadParticipant> addParticipant(QString threadId, AddThreadParticipantRequest request,
    QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = addParticipantSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // The reply is the added participant alone, not the full list that listParticipants returns
    // from the same path.
    co_return co_await client.request<ThreadParticipant>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<ThreadEventListResponse> fetchThreadEvents(QString threadId, qint64 afterSequence, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = threadEventsSpec(threadId, afterSequence);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // A long thread's whole log comes in one page.
    co_return co_await client.request<ThreadEventListResponse, ReplyParser::fast>(std::move(spec), std::move(options),
        std::move(token));
}

} // namespace quorell::ThreadsAPI
