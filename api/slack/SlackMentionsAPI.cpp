/*
 * Lists Slack mentions, answers one of them and looks up the Slack message behind a task. Each
 * coroutine builds its spec first, then awaits the client bound to the expected user. Answering is
 * the one call with a body: the mention is written to JSON by a local type, and a second local
 * type reads back the task id.
 */
#include "api/slack/SlackMentionsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/slack/SlackMention.h"

namespace quorell::SlackMentionsAPI {

namespace {

// The body of an answer: where the message is, who sent it, and the answer.
struct SlackMentionAnswer
{
    // Held by reference, so the body must not outlive the mention; answer() keeps both in its
    // coroutine frame until the reply is in.
    const SlackMention &mention;
    bool mine = false;

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("channel_id", mention.channelId);
        w.always("ts", mention.ts);
        w.always("thread_ts", mention.threadTs);
        // The sender fields are left out when the mention has none, whereas the message's position
        // and the verdict are written every time.
        w.whenPresent("sender_id", mention.senderId);
        w.whenPresent("sender_name", mention.senderName);
        w.always("mine", mine);
        return w.object();
    }
};

struct SlackMentionAnswered
{
    std::optional<QString> taskId{};

    // task_id is read as optional because an answer need not create a task; its absence is a
    // normal reply, not a decoding error.
    static SlackMentionAnswered fromJson(const json::Reader &r) { return {.taskId = r.optional<QString>("task_id")}; }
};

EndpointPolicy mentionsPolicy(bool includeKey = false)
{
    return {.requiresAuth = true, .includeEncryptionKey = includeKey, .decodeMode = APIDecodeMode::strict};
}

QString wyrleMentionsPath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/slack/mentions");
}

} // namespace

APIRequestSpec listSpec(const std::optional<QString> &wyrleId)
{
    // The choice rests on whether the optional is set, not on its text: w1 gives
    // /wyrles/w1/slack/mentions, no value /slack/mentions.
    return {.path = wyrleId ? wyrleMentionsPath(*wyrleId) : QStringLiteral("/slack/mentions"),
        .method = HTTPMethod::get,
        .policy = mentionsPolicy()};
}

APIRequestSpec answerSpec(const QString &wyrleId, bool mine)
{
    return {.path = wyrleMentionsPath(wyrleId), .method = HTTPMethod::post, .policy = mentionsPolicy(mine)};
}

APIRequestSpec taskMessageSpec(const QString &taskId)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/tasks/"), taskId) + QStringLiteral("/slack/message"),
        .method = HTTPMethod::get,
        .policy = mentionsPolicy()};
}

QCoro::Task<SlackMentions> list(std::optional<QString> wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = listSpec(wyrleId);
    co_return co_await client.request<SlackMentions>(spec,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<std::optional<QString>> answer(SlackMention mention, bool mine, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    // The same mine goes into the policy here and into the body below. Keep them one value, since
    // the key is sent only when the policy sees true.
    const APIRequestSpec spec = answerSpec(mention.wyrleId, mine);
    const SlackMentionAnswer body{mention, mine};
    const SlackMentionAnswered answered = co_await client.request<SlackMentionAnswered>(spec, body,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
    co_return answered.taskId;
}

QCoro::Task<SlackTaskMessage> taskMessage(QString taskId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = taskMessageSpec(taskId);
    co_return co_await client.request<SlackTaskMessage>(spec,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

} // namespace quorell::SlackMentionsAPI
