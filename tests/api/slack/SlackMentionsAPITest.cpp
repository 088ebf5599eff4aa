/*
 * Checks the Slack mention calls: listing mentions for one wyrle or for the whole account,
 * answering a mention, and reading the message behind a task. Specs are compared first, then each
 * call runs through the client against a fake backend. An answer takes its wyrle, channel and
 * timestamps from the mention itself, and its "mine" flag decides whether the account key is sent.
 * One JSON mention serves both as a backend reply and as the value the tests compare with or
 * answer.
 */
#include "api/slack/SlackMentionsAPI.h"

#include "api/client/APIError.h"
#include "models/slack/SlackMention.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

using SlackMentionsAPIWire = APIClientFixture;

// Has no sender and no text, so decoding it shows that these fields are optional. The slash in the
// wyrle id makes the answer path prove its encoding.
const QByteArray kMentionJson = R"({"key":"m1","wyrle_id":"w/1","channel_id":"C1","channel_label":"#ops",)"
                                R"("ts":"171.1","thread_ts":"171.0"})";

SlackMention mentionWithoutSender()
{
    return json::decode<SlackMention>(kMentionJson);
}

// False when there is no error at all, so a reply that was wrongly accepted fails the check.
bool failsToDecode(const std::optional<APIError> &error)
{
    return error && error->caseAs<apierror::DecodingError>();
}

} // namespace

TEST(SlackMentionsAPI, RequestBuilders)
{
    const EndpointPolicy plain{.requiresAuth = true, .decodeMode = APIDecodeMode::strict};
    // The key is included but not marked as required. For a POST that is still enough to stop the
    // call when the key cannot be had, as the wire test for answers shows.
    const EndpointPolicy keyed{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict};
    using namespace SlackMentionsAPI;
    // No id selects the account-wide path, and an id selects that wyrle's own path. For an answer
    // the flag changes only the policy: method and path stay the same.
    expectSpecCases({
        {listSpec(std::nullopt), "/slack/mentions", HTTPMethod::get, plain},
        {listSpec(u8("w 1")), "/wyrles/w%201/slack/mentions", HTTPMethod::get, plain},
        {answerSpec(u8("w/1"), true), "/wyrles/w%2F1/slack/mentions", HTTPMethod::post, keyed},
        {answerSpec(u8("w1"), false), "/wyrles/w1/slack/mentions", HTTPMethod::post, plain},
        {taskMessageSpec(u8("t#1")), "/tasks/t%231/slack/message", HTTPMethod::get, plain},
    });
    EXPECT_THROW(listSpec(u8("")), APIError);
    // A "." segment is dropped when a URL is normalized, so the request would reach another path.
    EXPECT_THROW(taskMessageSpec(u8(".")), APIError);
}

TEST_F(SlackMentionsAPIWire, ListsForOneWyrleOrAll)
{
    // The mention is spliced in as raw text, so the list holds the same JSON that
    // mentionWithoutSender decodes. A list marked as not complete is still returned with its
    // mentions, and the flag is passed on to the caller.
    backend.on("GET", "/api/v1/slack/mentions")
        .always(fake::Reply::json(object(R"({"complete":false,"mentions":[)" + kMentionJson + "]}")));
    const SlackMentions all = runTask(SlackMentionsAPI::list(std::nullopt, u8("uid-1"), *client));
    EXPECT_FALSE(all.complete);
    ASSERT_EQ(all.mentions.size(), 1);
    EXPECT_EQ(all.mentions.first(), mentionWithoutSender());
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));

    backend.on("GET", "/api/v1/wyrles/{w}/slack/mentions")
        .always(fake::Reply::json(object(R"({"complete":true,"mentions":[]})")));
    EXPECT_TRUE(runTask(SlackMentionsAPI::list(u8("w 1"), u8("uid-1"), *client)).complete);
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/wyrles/w%201/slack/mentions");

    // This mention has only its key. The list fails even though "complete" is true and readable.
    backend.on("GET", "/api/v1/wyrles/{w}/slack/mentions")
        .always(fake::Reply::json(object(R"({"complete":true,"mentions":[{"key":"m1"}]})")));
    EXPECT_TRUE(failsToDecode(apiErrorOf(SlackMentionsAPI::list(u8("w1"), u8("uid-1"), *client))));
}

TEST_F(SlackMentionsAPIWire, AnswersGoToTheMentionsWyrleWithTheKeyOnlyForMine)
{
    backend.on("POST", "/api/v1/wyrles/{w}/slack/mentions")
        .always(fake::Reply::json(object(R"({"task_id":"t9","other":1})")));
    // No wyrle id is passed: the path comes from the mention, so w/1 turns into w%2F1. The unknown
    // "other" field in the reply is ignored.
    EXPECT_EQ(runTask(SlackMentionsAPI::answer(mentionWithoutSender(), false, u8("uid-1"), *client)), u8("t9"));
    EXPECT_EQ(sent().path(), "/api/v1/wyrles/w%2F1/slack/mentions");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key")) << "Not Mine never sends the key, though it can be had";
    EXPECT_TRUE(keyAsked.isEmpty());
    // Compares the whole body, so the absent sender fields must be left out and not sent as null.
    EXPECT_EQ(sent().json().object(), object(R"({"channel_id":"C1","ts":"171.1","thread_ts":"171.0","mine":false})"));

    SlackMention withSender = mentionWithoutSender();
    withSender.senderId = u8("U1");
    withSender.senderName = u8("Bo");
    withSender.text = u8("never sent back");
    // An object without task_id is a success with no task, which the caller sees as nullopt.
    backend.on("POST", "/api/v1/wyrles/{w}/slack/mentions").always(fake::Reply::json(QJsonObject{}));
    EXPECT_EQ(runTask(SlackMentionsAPI::answer(withSender, true, u8("uid-1"), *client)), std::nullopt);
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    // The sender fields now appear, while the text set above must not.
    EXPECT_EQ(backend.requests().last().json().object(),
        object(R"({"channel_id":"C1","ts":"171.1","thread_ts":"171.0","sender_id":"U1","sender_name":"Bo",)"
               R"("mine":true})"));

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless =
        apiErrorOf(SlackMentionsAPI::answer(mentionWithoutSender(), true, u8("uid-1"), *client));
    EXPECT_TRUE(keyless && keyless->caseAs<apierror::EncryptionKeyUnavailable>());
    // Answers with false on purpose: that path does not need the key, so the key failure set above
    // cannot be the cause and the error comes from the account alone.
    const std::optional<APIError> other =
        apiErrorOf(SlackMentionsAPI::answer(mentionWithoutSender(), false, u8("uid-2"), *client));
    EXPECT_TRUE(other && other->caseAs<apierror::NoAuthToken>());
    EXPECT_EQ(backend.requests().size(), 2) << "neither went out";

    // Unlike the empty object above, these replies hold no object at all and count as decoding
    // errors, not as "no task". The missing key does not matter, since the answers are sent with
    // false.
    for (const fake::Reply &reply :
        {fake::Reply::empty(204), fake::Reply::empty(200), fake::Reply::text("null", "application/json")}) {
        backend.on("POST", "/api/v1/wyrles/{w}/slack/mentions").always(reply);
        EXPECT_TRUE(
            failsToDecode(apiErrorOf(SlackMentionsAPI::answer(mentionWithoutSender(), false, u8("uid-1"), *client))));
    }
}

TEST_F(SlackMentionsAPIWire, ReadsTheSlackMessageOfATask)
{
    // A null text is accepted as long as the status is there, which is how an unavailable message
    // is reported.
    backend.on("GET", "/api/v1/tasks/{t}/slack/message")
        .always(fake::Reply::json(object(R"({"text":null,"status":"unavailable"})")));
    EXPECT_EQ(runTask(SlackMentionsAPI::taskMessage(u8("t/1"), u8("uid-1"), *client)).status, u8("unavailable"));
    EXPECT_EQ(sent().path(), "/api/v1/tasks/t%2F1/slack/message");
    // The reverse case: the text is present but the status is missing, and the reply is refused.
    backend.on("GET", "/api/v1/tasks/{t}/slack/message").always(fake::Reply::json(object(R"({"text":"hi"})")));
    EXPECT_TRUE(failsToDecode(apiErrorOf(SlackMentionsAPI::taskMessage(u8("t1"), u8("uid-1"), *client))));
}
