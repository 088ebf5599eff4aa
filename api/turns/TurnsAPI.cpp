/*
 * Covers the backend's turn calls in two steps: a plain function builds an APIRequestSpec with
 * path, method, policy and headers, then a coroutine adds the body, the account binding and the
 * cancellation token and awaits the client. Specs made here share the policy of turnsKeySent,
 * which pushTurnFactsSpec tightens, while steerAgentRunSpec takes its own from
 * encodedSegmentPostSpec. No state is kept between calls. Coroutine arguments are taken by value
 * so that they live in the coroutine frame across the suspension; APIClient is held by reference
 * and must outlive the task.
 */
#include "api/turns/TurnsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"
#include "models/chat/TurnStateSnapshot.h"

namespace quorell::TurnsAPI {

namespace {

// The initializers must follow the member order of EndpointPolicy. requiresEncryptionKey keeps its
// default here, so a spec that must insist on the key sets it afterwards, as pushTurnFactsSpec
// does.
constexpr EndpointPolicy turnsKeySent()
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict};
}

// The path must arrive complete, with ids and query values already encoded, since it goes into the
// spec as it is.
APIRequestSpec turnsGet(QString path)
{
    return {.path = std::move(path), .method = HTTPMethod::get, .policy = turnsKeySent()};
}

// Built outside the coroutines, where GCC 12 would destroy the converted
// members twice.
APIRequestSpec turnPost(const QString &turnId, const QString &suffix)
{
    // The suffix is added after the id was encoded, so its slash stays a separator: id "t1" with
    // "/cancel" gives "/turns/t1/cancel".
    return {.path = turnPath(turnId) + suffix, .method = HTTPMethod::post, .policy = turnsKeySent()};
}

// Both kinds of start go through here, so path, headers and policy cannot drift apart; the two
// differ only in the body their coroutines send.
APIRequestSpec startSpec(const std::optional<QString> &clientMessageId, const QUuid &traceId)
{
    return {.path = QStringLiteral("/chat/turns"),
        .method = HTTPMethod::post,
        .policy = turnsKeySent(),
        .headers = turnRequestHeaders(clientMessageId, traceId)};
}

} // namespace

// Only the id is encoded. A caller that needs a longer path appends its literal suffix to the
// result and must not pass it in with the id.
QString turnPath(const QString &turnId)
{
    return appendingEncodedPathSegment(QStringLiteral("/turns/"), turnId);
}

QMap<QByteArray, QByteArray> turnRequestHeaders(const std::optional<QString> &clientMessageId, const QUuid &traceId)
{
    QMap<QByteArray, QByteArray> headers;
    // This header goes out with each start, whether or not there is a client message id.
    // WithoutBraces leaves the 36 character form with hyphens.
    headers.insert("X-Quorell-Trace-ID", traceId.toByteArray(QUuid::WithoutBraces).toLower());
    // A missing id and a blank one end up alike: " m1 " sends the key "m1", while "   " and no id
    // at all send no Idempotency-Key.
    const QString key = clientMessageId.value_or(QString()).trimmed();
    if (!key.isEmpty())
        headers.insert("Idempotency-Key", key.toUtf8());
    return headers;
}

APIRequestSpec startTurnSpec(const std::optional<QString> &clientMessageId, const QUuid &traceId)
{
    return startSpec(clientMessageId, traceId);
}

APIRequestSpec startSteeredTurnSpec(const std::optional<QString> &clientMessageId, const QUuid &traceId)
{
    return startSpec(clientMessageId, traceId);
}

APIRequestSpec activeTurnsSpec(const std::optional<QString> &threadId)
{
    QList<QPair<QString, QString>> query;
    // An empty thread id counts as no filter, so "thread_id=" is never sent without a value.
    if (threadId && !threadId->isEmpty())
        query.append({QStringLiteral("thread_id"), *threadId});
    // percentEncodedQuery brings its own question mark and adds nothing for an empty list, so the
    // path is either "/turns/active" or, for thread "t1", "/turns/active?thread_id=t1".
    return turnsGet(QStringLiteral("/turns/active") + percentEncodedQuery(query));
}

// Both values are always sent, even an empty thread id or an afterId of 0. Thread "t1" after 42
// reads "/turns/activity?thread_id=t1&after_id=42".
APIRequestSpec threadActivitySpec(const QString &threadId, qint64 afterId)
{
    return turnsGet(QStringLiteral("/turns/activity")
        + percentEncodedQuery(
            {{QStringLiteral("thread_id"), threadId}, {QStringLiteral("after_id"), QString::number(afterId)}}));
}

APIRequestSpec lateMessageSpec(const QString &threadId)
{
    return turnsGet(QStringLiteral("/chat/late-message")
        + percentEncodedQuery({{QStringLiteral("thread_id"), threadId}}));
}

// The policy comes from encodedSegmentPostSpec, so a change to turnsKeySent does not reach this
// request.
APIRequestSpec steerAgentRunSpec(const QString &agentRunId)
{
    return encodedSegmentPostSpec(QStringLiteral("/agent-runs/"), agentRunId, QStringLiteral("/steer"));
}

// Here the client message id travels in the body, not as an Idempotency-Key header, and neither
// value is trimmed or checked for being empty.
QJsonObject steerBody(const QString &message, const QString &clientMessageId)
{
    return QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("client_message_id"), clientMessageId}};
}

APIRequestSpec pushTurnFactsSpec(const QString &turnId)
{
    APIRequestSpec spec = turnPost(turnId, QStringLiteral("/facts"));
    // Changes this spec's own copy of the policy; the other turn requests keep theirs.
    spec.policy.requiresEncryptionKey = true;
    return spec;
}

// The array is sent under "events", and an empty one still goes out as an empty list.
QJsonObject turnFactsBody(const QJsonArray &facts)
{
    return QJsonObject{{QStringLiteral("events"), facts}};
}

QCoro::Task<TurnStateSnapshot> fetchTurnState(QString turnId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = turnsGet(turnPath(turnId) + QStringLiteral("/state"));
    // Ties the request to the given account; without an id no particular account is demanded.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<TurnStateSnapshot>(std::move(spec), std::move(options), std::move(token));
}

// The reply is a full TurnStateSnapshot, as it is for resume, answer and fetchTurnState, so a
// caller can handle all four results the same way.
QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId, DevicePlatform platform,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = turnPost(turnId, QStringLiteral("/cancel"));
    // The body is a named local that stays in the coroutine frame until the reply has been
    // decoded.
    CancelTurnRequest body;
    body.platform = platform;
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<TurnStateSnapshot>(std::move(spec), body, std::move(options), std::move(token));
}

QCoro::Task<TurnStateSnapshot> resumeTurn(QString turnId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = turnPost(turnId, QStringLiteral("/resume"));
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<TurnStateSnapshot>(std::move(spec), std::move(options), std::move(token));
}

// The answer is sent exactly as given, so any trimming or check for an empty text belongs to the
// caller.
QCoro::Task<TurnStateSnapshot> answerTurn(QString turnId, QString answer, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = turnPost(turnId, QStringLiteral("/answer"));
    AnswerTurnRequest body;
    body.answer = std::move(answer);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<TurnStateSnapshot>(std::move(spec), body, std::move(options), std::move(token));
}

// Unlike the other answers to a turn, this reply is no TurnStateSnapshot; a caller that wants the
// turn's state afterwards has to fetch it.
QCoro::Task<HermesApprovalResolutionResponse> resolveApproval(QString turnId, TurnApprovalRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = turnPost(turnId, QStringLiteral("/approval"));
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<HermesApprovalResolutionResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<QList<WaitingTurn>> waitingTurns(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = turnsGet(QStringLiteral("/turns/waiting"));
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    const WaitingTurnListResponse reply =
        co_await client.request<WaitingTurnListResponse>(std::move(spec), std::move(options), std::move(token));
    // Unwraps the list from its reply object. Copying a QList only shares its data, so this stays
    // cheap for long lists.
    co_return reply.turns;
}

// Takes no expected user and passes no request options, so a caller that cares which account is
// signed in must check before calling.
QCoro::Task<PushedTurnFactsResponse> pushTurnFacts(QString turnId, QJsonArray facts, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = pushTurnFactsSpec(turnId);
    // Converting the object to a QJsonValue in a named local keeps that conversion out of the
    // co_await expression.
    QJsonValue body = turnFactsBody(facts);
    co_return co_await client.requestJSONObject<PushedTurnFactsResponse>(std::move(spec), std::move(body),
        std::move(token));
}

QCoro::Task<LateMessageResponse> fetchLateMessage(QString threadId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = lateMessageSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<LateMessageResponse>(std::move(spec), std::move(options), std::move(token));
}

// Like pushTurnFacts, this is not bound to an account; the client message id is the only
// identifier the body carries.
QCoro::Task<SteeringResponse> steerAgentRun(QString agentRunId, QString message, QString clientMessageId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = steerAgentRunSpec(agentRunId);
    QJsonValue body = steerBody(message, clientMessageId);
    co_return co_await client.requestJSONObject<SteeringResponse>(std::move(spec), std::move(body), std::move(token));
}

// A retry meant as the same start must pass the same clientMessageId, because the Idempotency-Key
// is made from it.
QCoro::Task<StartTurnResponse> startTurn(StartTurnRequest request, std::optional<QString> clientMessageId,
    QUuid traceId, QString expectedUserId, StartErrorDetail detail, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = startTurnSpec(clientMessageId, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // Only StartErrorDetail::read turns this on. startSteeredTurn leaves the option at its
    // default.
    options.includesDetailError = detail == StartErrorDetail::read;
    co_return co_await client.request<StartTurnResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<StartTurnResponse> startSteeredTurn(SteeredTurnRequest request, std::optional<QString> clientMessageId,
    QUuid traceId, QString expectedUserId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = startSteeredTurnSpec(clientMessageId, traceId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<StartTurnResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

QCoro::Task<ActiveTurnListResponse> fetchActiveTurns(std::optional<QString> threadId, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = activeTurnsSpec(threadId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ActiveTurnListResponse>(std::move(spec), std::move(options), std::move(token));
}

// Makes one request and remembers no position, so a caller that polls must carry afterId forward
// itself.
QCoro::Task<ThreadActivityListResponse> fetchThreadActivity(QString threadId, qint64 afterId, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = threadActivitySpec(threadId, afterId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<ThreadActivityListResponse>(std::move(spec), std::move(options),
        std::move(token));
}

} // namespace quorell::TurnsAPI
