/*
 * Builds and sends the requests that read and change whether a wyrle answers from Slack, and those
 * that list its agents and the answering wyrles. Spec functions fix the path, method and key
 * policy without any I/O; the coroutines build a spec, then await the client with it. Calls that
 * reply with a SlackAnswers state share sendAnswersRequest, while the two lists go through
 * requestArray. No state is kept here, so a caller learns of a change from the returned value.
 */
#include "api/slack/SlackAnswersAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/slack/SlackAnswers.h"

namespace quorell::SlackAnswersAPI {

namespace {

QString slackAnswersPath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/slack/answers");
}

// One flag drives both key fields, so a request either cannot go out without the key or does not
// carry it at all. Holds need a third case and adjust the result themselves.
EndpointPolicy answersPolicy(bool includeKey, APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.requiresAuth = true,
        .includeEncryptionKey = includeKey,
        .requiresEncryptionKey = includeKey,
        .decodeMode = mode};
}

// Binds the request to the expected user in one place, so a state call added here cannot forget
// that check if it goes through this helper.
QCoro::Task<SlackAnswers> sendAnswersRequest(APIRequestSpec spec, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.request<SlackAnswers>(std::move(spec),
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

} // namespace

APIRequestSpec slackAnswersSpec(const QString &wyrleId, HTTPMethod method, bool includeKey)
{
    return {.path = slackAnswersPath(wyrleId), .method = method, .policy = answersPolicy(includeKey)};
}

APIRequestSpec renewSlackAnswersSpec(const QString &wyrleId)
{
    return {.path = slackAnswersPath(wyrleId) + QStringLiteral("/renew"),
        .method = HTTPMethod::post,
        .policy = answersPolicy(true)};
}

APIRequestSpec slackAnswerHoldSpec(const QString &wyrleId, const QString &kind, const QString &itemId, bool holding)
{
    // Starts from the keyless policy so that requiresEncryptionKey stays false in both directions.
    // Holding then turns on sending the key but marks it optional, so a PUT without a key still
    // goes out; releasing leaves all three key fields off. Passing holding to answersPolicy
    // instead would make the PUT fail when no key can be had.
    EndpointPolicy policy = answersPolicy(false);
    policy.includeEncryptionKey = holding;
    policy.keyOptionalForWrite = holding;
    // kind arrives as a plain string, not an enum, so it is encoded like the item id. Item i1 of
    // kind mcp_server in wyrle w1 gives /wyrles/w1/slack/answers/holds/mcp_server/i1.
    return {.path = slackAnswersPath(wyrleId) + QStringLiteral("/holds/") + apiPathSegment(kind) + QLatin1Char('/')
            + apiPathSegment(itemId),
        .method = holding ? HTTPMethod::put : HTTPMethod::delete_,
        .policy = policy};
}

APIRequestSpec slackAnswerAgentsSpec(const QString &wyrleId)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId)
            + QStringLiteral("/slack/answer-agents"),
        .method = HTTPMethod::get,
        .policy = answersPolicy(false, APIDecodeMode::strictArray)};
}

APIRequestSpec slackAnsweringWyrlesSpec()
{
    return {.path = QStringLiteral("/slack/answers"),
        .method = HTTPMethod::get,
        .policy = answersPolicy(false, APIDecodeMode::strictArray)};
}

QCoro::Task<SlackAnswers> readSlackAnswers(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = slackAnswersSpec(wyrleId, HTTPMethod::get, false);
    co_return co_await sendAnswersRequest(spec, std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<SlackAnswers> setSlackAnswering(QString wyrleId, bool on, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    // on picks the method and the key rule together: true is a PUT that requires the key, false a
    // DELETE without it, so switching off works even when the key cannot be had.
    const APIRequestSpec spec = slackAnswersSpec(wyrleId, on ? HTTPMethod::put : HTTPMethod::delete_, on);
    co_return co_await sendAnswersRequest(spec, std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<SlackAnswers> renewSlackAnswers(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = renewSlackAnswersSpec(wyrleId);
    co_return co_await sendAnswersRequest(spec, std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<SlackAnswers> changeSlackAnswerHold(QString wyrleId, QString kind, QString itemId, bool holding,
    QString expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = slackAnswerHoldSpec(wyrleId, kind, itemId, holding);
    co_return co_await sendAnswersRequest(spec, std::move(expectedUserId), client, std::move(token));
}

QCoro::Task<QList<SlackAnswerAgent>> listSlackAnswerAgents(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = slackAnswerAgentsSpec(wyrleId);
    // The reply is a bare array, which is why the spec asks for strictArray and the call skips
    // sendAnswersRequest.
    co_return co_await client.requestArray<SlackAnswerAgent>(spec, std::move(expectedUserId), std::move(token));
}

QCoro::Task<QList<SlackAnsweringWyrle>> listSlackAnsweringWyrles(QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = slackAnsweringWyrlesSpec();
    co_return co_await client.requestArray<SlackAnsweringWyrle>(spec, std::move(expectedUserId), std::move(token));
}

} // namespace quorell::SlackAnswersAPI
