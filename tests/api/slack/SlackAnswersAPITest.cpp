/*
 * Checks the Slack answers calls at two levels: first the request specs they build, compared as
 * plain values, then the calls themselves, run through the client against a fake backend. A wire
 * test registers a reply for a route, runs the call and reads back what the backend received.
 * Setting keyFailure makes key lookups fail from that line on, so the order of steps inside a test
 * matters. The key rule differs by call: switching on and renewing need the key, a hold takes it
 * when it can be had, and reads, releases and switching off go without it.
 */
#include "api/slack/SlackAnswersAPI.h"

#include "api/client/APIError.h"
#include "models/slack/SlackAnswers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

using SlackAnswersAPIWire = APIClientFixture;

// False both when there is no error and when the error is of another case, so a call that
// unexpectedly succeeds fails the check instead of dereferencing an empty optional.
template <typename Case>
bool failsAs(const std::optional<APIError> &error)
{
    return error && error->caseAs<Case>();
}

const QJsonObject kAnsweringOn{{QStringLiteral("on"), true},
    {QStringLiteral("expires_at"), QStringLiteral("2026-03-01T10:00:00Z")}};

} // namespace

TEST(SlackAnswersAPI, RequestBuilders)
{
    // The flags go by position: send the key, require the key, let a write go without it. Swapping
    // two of them still compiles, so keep the order in step with the calls below.
    const auto policy = [](bool key, bool keyRequired, bool optionalForWrite, APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true,
            .includeEncryptionKey = key,
            .requiresEncryptionKey = keyRequired,
            .keyOptionalForWrite = optionalForWrite,
            .decodeMode = mode};
    };
    const EndpointPolicy plain = policy(false, false, false, APIDecodeMode::strict);
    const EndpointPolicy keyed = policy(true, true, false, APIDecodeMode::strict);
    const EndpointPolicy list = policy(false, false, false, APIDecodeMode::strictArray);
    using namespace SlackAnswersAPI;
    // Each row pairs a built spec with its path, method and policy. Ids are percent-encoded as one
    // segment, so "w/1 x" becomes w%2F1%20x and its slash cannot add a path level, while
    // unreserved characters such as those in "w-1._~Z9" stay as they are. The é also stays a plain
    // character in the spec's path. For the switch and the holds, the last argument changes the
    // policy along with the method.
    expectSpecCases({
        {slackAnswersSpec(u8("w/1 x"), HTTPMethod::get, false), "/wyrles/w%2F1%20x/slack/answers", HTTPMethod::get,
            plain},
        {slackAnswersSpec(u8("w-1._~Z9"), HTTPMethod::put, true), "/wyrles/w-1._~Z9/slack/answers", HTTPMethod::put,
            keyed},
        {slackAnswersSpec(u8("w1"), HTTPMethod::delete_, false), "/wyrles/w1/slack/answers", HTTPMethod::delete_,
            plain},
        {renewSlackAnswersSpec(u8("w?1")), "/wyrles/w%3F1/slack/answers/renew", HTTPMethod::post, keyed},
        {slackAnswerHoldSpec(u8("w1"), u8("connected_app"), u8("app 1"), true),
            "/wyrles/w1/slack/answers/holds/connected_app/app%201", HTTPMethod::put,
            policy(true, false, true, APIDecodeMode::strict)},
        {slackAnswerHoldSpec(u8("w1"), u8("mcp_server"), u8("a/b"), false),
            "/wyrles/w1/slack/answers/holds/mcp_server/a%2Fb", HTTPMethod::delete_, plain},
        {slackAnswerAgentsSpec(u8("w\u00E9 1")), "/wyrles/w\u00E9%201/slack/answer-agents", HTTPMethod::get, list},
        {slackAnsweringWyrlesSpec(), "/slack/answers", HTTPMethod::get, list},
    });
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(slackAnswersSpec(u8(".."), HTTPMethod::get, false), APIError);
    // The item id is checked like the wyrle id: a missing one would leave the path ending at the
    // kind, which names a different resource.
    EXPECT_THROW(slackAnswerHoldSpec(u8("w1"), u8("connected_app"), QString(), false), APIError);
}

TEST_F(SlackAnswersAPIWire, ReadAndSwitchCarryTheKeyOnlyWhenOn)
{
    // The {w} in a route stands for one segment, so this reply is found only if the slash in "w/1
    // x" reaches the backend encoded.
    backend.on("GET", "/api/v1/wyrles/{w}/slack/answers").always(fake::Reply::json(object(R"({"on":false})")));
    EXPECT_EQ(runTask(SlackAnswersAPI::readSlackAnswers(u8("w/1 x"), u8("uid-1"), *client)), SlackAnswers{});
    EXPECT_EQ(sent().path(), "/api/v1/wyrles/w%2F1%20x/slack/answers");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(sent().body.isEmpty());

    backend.on("PUT", "/api/v1/wyrles/{w}/slack/answers").always(fake::Reply::json(kAnsweringOn));
    backend.on("DELETE", "/api/v1/wyrles/{w}/slack/answers").always(fake::Reply::json(object(R"({"on":false})")));
    // The flag picks the method on one shared path: true sends PUT and false sends DELETE. Both
    // replies decode to the same type, and the returned state comes from the reply.
    EXPECT_TRUE(runTask(SlackAnswersAPI::setSlackAnswering(u8("w1"), true, u8("uid-1"), *client)).on);
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    EXPECT_FALSE(runTask(SlackAnswersAPI::setSlackAnswering(u8("w1"), false, u8("uid-1"), *client)).on);
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));

    // From this line on the key cannot be had. The calls above needed it available, so this has to
    // come after them.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    // Earlier calls have already been recorded, so the check compares counts instead of expecting
    // an empty list.
    const qsizetype before = backend.requests().size();
    EXPECT_TRUE(failsAs<apierror::EncryptionKeyUnavailable>(
        apiErrorOf(SlackAnswersAPI::setSlackAnswering(u8("w1"), true, u8("uid-1"), *client))));
    EXPECT_TRUE(failsAs<apierror::EncryptionKeyUnavailable>(
        apiErrorOf(SlackAnswersAPI::renewSlackAnswers(u8("w1"), u8("uid-1"), *client))));
    EXPECT_EQ(backend.requests().size(), before) << "a switch on or a renewal never goes without the key";
    EXPECT_FALSE(runTask(SlackAnswersAPI::setSlackAnswering(u8("w1"), false, u8("uid-1"), *client)).on)
        << "switching off needs no key";
}

TEST_F(SlackAnswersAPIWire, HoldsSendTheKeyWhenTheyCanAndReleasesNever)
{
    backend.on("PUT", "/api/v1/wyrles/{w}/slack/answers/holds/{kind}/{item}").always(fake::Reply::json(kAnsweringOn));
    backend.on("DELETE", "/api/v1/wyrles/{w}/slack/answers/holds/{kind}/{item}")
        .always(fake::Reply::json(kAnsweringOn));
    // The false argument releases the hold, which is a DELETE on the same kind and item path that
    // a hold PUTs to.
    runTask(SlackAnswersAPI::changeSlackAnswerHold(u8("w1"), u8("connected_app"), u8("app 1"), false, u8("uid-1"),
        *client));
    EXPECT_EQ(sent().method, "DELETE");
    EXPECT_EQ(sent().path(), "/api/v1/wyrles/w1/slack/answers/holds/connected_app/app%201");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    // Stronger than a missing header: a release does not even look the key up, so it cannot be
    // delayed or stopped by a failing lookup.
    EXPECT_TRUE(keyAsked.isEmpty());

    runTask(
        SlackAnswersAPI::changeSlackAnswerHold(u8("w1"), u8("provider_account"), u8("p1"), true, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    // The same hold is repeated with the key gone. Its policy sets keyOptionalForWrite, so the PUT
    // still goes out, only without the header, where switching answers on would fail with
    // EncryptionKeyUnavailable.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    runTask(
        SlackAnswersAPI::changeSlackAnswerHold(u8("w1"), u8("provider_account"), u8("p1"), true, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().method, "PUT") << "a hold goes without the key it cannot have";
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
}

TEST_F(SlackAnswersAPIWire, RepliesThatAreNoAnswersFail)
{
    // The calls that succeed in these tests name uid-1. Naming uid-2 fails before anything is
    // sent, which is why no route needs to be registered first.
    EXPECT_TRUE(
        failsAs<apierror::NoAuthToken>(apiErrorOf(SlackAnswersAPI::readSlackAnswers(u8("w1"), u8("uid-2"), *client))));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";

    // Five ways a reply can fail to be an answer: two without a body, a JSON null, a number where
    // "on" must be a boolean, and an object without "on". The number 1 is not read as true.
    const fake::Reply notAnswers[] = {fake::Reply::empty(204), fake::Reply::empty(200),
        fake::Reply::text("null", "application/json"), fake::Reply::json(object(R"({"on":1})")),
        fake::Reply::json(object(R"({"expires_at":"2026-03-01T10:00:00Z"})"))};
    for (const fake::Reply &reply : notAnswers) {
        backend.on("POST", "/api/v1/wyrles/w1/slack/answers/renew").always(reply);
        // The request count is printed on failure to tell which reply was let through: with one
        // request per call, a count of 3 points to the null body.
        EXPECT_TRUE(failsAs<apierror::DecodingError>(
            apiErrorOf(SlackAnswersAPI::renewSlackAnswers(u8("w1"), u8("uid-1"), *client))))
            << backend.requests().size();
    }
}

TEST_F(SlackAnswersAPIWire, ListsKeepTheReplysOrderAndFailWhole)
{
    // An empty array is a valid result and not an error, unlike the empty bodies refused for a
    // renewal.
    backend.on("GET", "/api/v1/slack/answers").always(fake::Reply::json(QJsonArray{}));
    EXPECT_TRUE(runTask(SlackAnswersAPI::listSlackAnsweringWyrles(u8("uid-1"), *client)).isEmpty());
    backend.on("GET", "/api/v1/wyrles/{w}/slack/answer-agents").always(fake::Reply::json(QJsonArray{}));
    EXPECT_TRUE(runTask(SlackAnswersAPI::listSlackAnswerAgents(u8("w 1"), u8("uid-1"), *client)).isEmpty());
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/wyrles/w%201/slack/answer-agents");

    // The order is chosen so that sorting would show: w2 comes before w1 and "Ops" before "Home",
    // so sorting by id or by name would swap them.
    const QJsonObject ops = object(R"({"wyrle_id":"w2","wyrle_name":"Ops","expires_at":"2026-03-01T10:00:00Z"})");
    const QJsonObject home = object(R"({"wyrle_id":"w1","wyrle_name":"Home","expires_at":"2026-03-02T10:00:00Z"})");
    backend.on("GET", "/api/v1/slack/answers").always(fake::Reply::json(QJsonArray{ops, home}));
    const QList<SlackAnsweringWyrle> wyrles = runTask(SlackAnswersAPI::listSlackAnsweringWyrles(u8("uid-1"), *client));
    ASSERT_EQ(wyrles.size(), 2);
    EXPECT_EQ(wyrles.at(0).wyrleName, u8("Ops"));
    EXPECT_EQ(wyrles.at(1).wyrleName, u8("Home"));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));

    // The second entry has no expires_at. The call fails as a whole and does not return the
    // readable first entry alone, so a caller cannot mistake a partial list for a full one.
    backend.on("GET", "/api/v1/slack/answers")
        .always(fake::Reply::json(QJsonArray{ops, object(R"({"wyrle_id":"w1","wyrle_name":"Home"})")}));
    EXPECT_TRUE(
        failsAs<apierror::DecodingError>(apiErrorOf(SlackAnswersAPI::listSlackAnsweringWyrles(u8("uid-1"), *client))));
    // An id and a name are not enough for an agent, so this entry fails to decode and takes the
    // list with it.
    backend.on("GET", "/api/v1/wyrles/{w}/slack/answer-agents")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"r1","name":"Ada"})")}));
    EXPECT_TRUE(failsAs<apierror::DecodingError>(
        apiErrorOf(SlackAnswersAPI::listSlackAnswerAgents(u8("w1"), u8("uid-1"), *client))));
}
