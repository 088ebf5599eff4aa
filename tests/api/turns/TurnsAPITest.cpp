/*
 * Checks the turn endpoints from spec to wire. Plain tests compare paths, policies, bodies and
 * headers as values; the TurnsAPIWire tests send them through the fixture's client to a fake
 * backend and read back what arrived. Two rules run through the wire tests: a call given a user id
 * is refused before sending when another user is signed in, and an endpoint that requires the
 * account key sends nothing without it. Both are shown by counting requests, so the order and
 * number of calls in a test matter to its later checks.
 */
#include "api/turns/TurnsAPI.h"

#include "api/client/APIError.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnReplies.h"
#include "models/chat/TurnRequests.h"
#include "models/chat/TurnStateSnapshot.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// The letters are upper case on purpose, because the header is expected in lower case and the test
// would prove nothing with a text already in that form.
const QUuid turnsTraceId = QUuid::fromString(QStringLiteral("{0B6F3C1E-7D2A-4E55-9C1B-2F5A6D7E8F90}"));

// The reply names turn "u/1" whichever turn was asked for, so only a call made for "u/1" can
// compare the returned id with its own.
QJsonObject turnsStateReply()
{
    return object(R"({"turn_id":"u/1","thread_id":"t","user_id":"uid-1","version":1,"status":"running","state":{}})");
}

} // namespace

TEST(TurnsAPI, RequestBuilders)
{
    const EndpointPolicy keySent{.requiresAuth = true, .includeEncryptionKey = true};
    const EndpointPolicy keyRequired{.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true};
    // An empty thread id counts as none: both give "/turns/active" with no thread_id item, which
    // would otherwise ask for a thread with an empty name. An after_id of 0 is a real position and
    // is still written. Pushing facts is the one endpoint here that requires the key.
    expectSpecCases({
        {TurnsAPI::activeTurnsSpec(std::nullopt), "/turns/active", HTTPMethod::get, keySent},
        {TurnsAPI::activeTurnsSpec(u8("")), "/turns/active", HTTPMethod::get, keySent},
        {TurnsAPI::activeTurnsSpec(u8("t 1")), "/turns/active?thread_id=t%201", HTTPMethod::get, keySent},
        {TurnsAPI::threadActivitySpec(u8("t&x"), 0), "/turns/activity?thread_id=t%26x&after_id=0", HTTPMethod::get,
            keySent},
        {TurnsAPI::threadActivitySpec(u8("t"), 42), "/turns/activity?thread_id=t&after_id=42", HTTPMethod::get,
            keySent},
        {TurnsAPI::lateMessageSpec(u8("t/1")), "/chat/late-message?thread_id=t%2F1", HTTPMethod::get, keySent},
        {TurnsAPI::steerAgentRunSpec(u8("r/1")), "/agent-runs/r%2F1/steer", HTTPMethod::post, keySent},
        {TurnsAPI::pushTurnFactsSpec(u8("u 1")), "/turns/u%201/facts", HTTPMethod::post, keyRequired},
    });
    EXPECT_EQ(TurnsAPI::turnPath(u8("a/b")), u8("/turns/a%2Fb"));
    EXPECT_EQ(TurnsAPI::steerBody(u8("stop"), u8("c")), object(R"({"message":"stop","client_message_id":"c"})"));
    EXPECT_EQ(TurnsAPI::turnFactsBody(QJsonArray{object(R"({"seq":1})")}), object(R"({"events":[{"seq":1}]})"));

    // A steered start shares path, method and policy with an ordinary one. Their headers are only
    // checked for being present; the next test looks at the contents.
    for (const auto &start :
        {TurnsAPI::startTurnSpec(u8("c"), turnsTraceId), TurnsAPI::startSteeredTurnSpec(u8("c"), turnsTraceId)}) {
        EXPECT_EQ(start.path, u8("/chat/turns"));
        EXPECT_EQ(start.method, HTTPMethod::post);
        EXPECT_EQ(start.policy, keySent);
        EXPECT_TRUE(start.headers.has_value());
    }
}

TEST(TurnsAPI, TurnRequestHeadersTrimTheKeyAndLowercaseTheTrace)
{
    const QByteArray trace = "0b6f3c1e-7d2a-4e55-9c1b-2f5a6d7e8f90";
    // Whitespace around the key goes, so "  msg-1 \n" is sent as "msg-1". A line break left in
    // would not be valid inside a header.
    EXPECT_EQ(TurnsAPI::turnRequestHeaders(u8("  msg-1 \n"), turnsTraceId),
        (QMap<QByteArray, QByteArray>{{"X-Quorell-Trace-ID", trace}, {"Idempotency-Key", "msg-1"}}));
    // No key, an empty one and one of spaces, tabs and line breaks all leave Idempotency-Key out.
    // An empty header would give unrelated turns the same key.
    for (const std::optional<QString> &none :
        {std::optional<QString>(), std::optional(u8("")), std::optional(u8(" \n\t"))})
        EXPECT_EQ(TurnsAPI::turnRequestHeaders(none, turnsTraceId),
            (QMap<QByteArray, QByteArray>{{"X-Quorell-Trace-ID", trace}}));
}

using TurnsAPIWire = APIClientFixture;

TEST_F(TurnsAPIWire, StartSendsBodyAndHeaders)
{
    backend.on("POST", "/api/v1/chat/turns")
        .always(fake::Reply::json(object(R"({"turn_id":"u","thread_id":"t","status":"queued"})")));
    TurnsAPI::StartTurnRequest body;
    body.threadId = u8("t");
    // An empty message is still written to the body, unlike the fields that are left unset.
    body.message = u8("");
    body.requestMessageId = u8("m-9");
    APIClient::RequestOptions options;
    options.includesDetailError = true;
    // The idempotency key and the request's message id are separate values: the header gets the
    // text given to the spec, while the body keeps "m-9".
    runTask(client->request<StartTurnResponse>(TurnsAPI::startTurnSpec(u8("openclaw-late-m-9"), turnsTraceId), body,
        options));
    const fake::Request &post = sent();
    EXPECT_EQ(post.target, "/api/v1/chat/turns");
    // from_composer was not set above and yet is written as false. Any other unset field showing
    // up here would fail the comparison.
    EXPECT_EQ(object(post.body), object(R"({"thread_id":"t","message":"","from_composer":false,
        "request_message_id":"m-9"})"));
    EXPECT_EQ(post.header("Idempotency-Key"), "openclaw-late-m-9");
    EXPECT_EQ(post.header("X-Quorell-Trace-ID"), "0b6f3c1e-7d2a-4e55-9c1b-2f5a6d7e8f90");
    // The key comes from the fixture, sent because the start policy includes it.
    EXPECT_EQ(post.header("X-Wyrle-Key"), key.toUtf8());
}

TEST_F(TurnsAPIWire, TurnOperationsOnTheWire)
{
    // Four operations get the same state in reply, since this test is about what each one sends.
    // Only the approval has a reply of its own.
    backend.on("GET", "/api/v1/turns/{id}/state").always(fake::Reply::json(turnsStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/cancel").always(fake::Reply::json(turnsStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/resume").always(fake::Reply::json(turnsStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/answer").always(fake::Reply::json(turnsStateReply()));
    backend.on("POST", "/api/v1/turns/{id}/approval")
        .always(fake::Reply::json(object(R"({"run_id":"r","status":"ok","resolved":" yes "})")));

    // The slash is encoded in the path, but the id in the result is the plain "u/1" from the
    // reply's body.
    EXPECT_EQ(runTask(TurnsAPI::fetchTurnState(u8("u/1"), u8("uid-1"), *client)).turnId, u8("u/1"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/u%2F1/state");
    EXPECT_EQ(backend.requests().last().method, "GET");

    runTask(TurnsAPI::cancelTurn(u8("u/1"), DevicePlatform::mac, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/u%2F1/cancel");
    EXPECT_EQ(object(backend.requests().last().body), object(R"({"platform":"mac"})"));

    runTask(TurnsAPI::resumeTurn(u8("u"), u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/u/resume");
    EXPECT_EQ(backend.requests().last().method, "POST");
    // Resuming has nothing to say beyond its path, so the body is empty and not an empty JSON
    // object.
    EXPECT_TRUE(backend.requests().last().body.isEmpty());

    // The answer is what the person typed, so "42" stays a string and does not become a number.
    runTask(TurnsAPI::answerTurn(u8("u"), u8("42"), u8("uid-1"), *client));
    EXPECT_EQ(object(backend.requests().last().body), object(R"({"answer":"42"})"));

    // Only the choice and the version are set. The body expected below also has resolve_all as
    // false and the platform, and the version travels under the name expected_evidence_version.
    TurnsAPI::TurnApprovalRequest approval;
    approval.choice = u8("allow");
    approval.expectedVersion = 2;
    const auto resolution = runTask(TurnsAPI::resolveApproval(u8("u"), approval, std::nullopt, *client));
    // The reply gives resolved as the text " yes ", spaces included, and not as a number; it still
    // reads as a count of 1.
    EXPECT_EQ(resolution.resolvedCount, 1);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/u/approval");
    EXPECT_EQ(object(backend.requests().last().body),
        object(R"({"choice":"allow","resolve_all":false,"expected_evidence_version":2,"platform":"mac"})"));

    // Bound to its user: refused before sending while another is signed in.
    const auto refused = apiErrorOf(TurnsAPI::fetchTurnState(u8("u"), u8("uid-2"), *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    // The same approval passed above without a user id, so it is the id uid-2 that stops it here.
    const auto approvalRefused = apiErrorOf(TurnsAPI::resolveApproval(u8("u"), approval, u8("uid-2"), *client));
    ASSERT_TRUE(approvalRefused);
    EXPECT_NE(approvalRefused->caseAs<apierror::NoAuthToken>(), nullptr);
    // The person's other answers to a turn too.
    for (const auto &[name, refusal] : std::initializer_list<std::pair<const char *, std::optional<APIError>>>{
             {"cancel", apiErrorOf(TurnsAPI::cancelTurn(u8("u"), DevicePlatform::mac, u8("uid-2"), *client))},
             {"resume", apiErrorOf(TurnsAPI::resumeTurn(u8("u"), u8("uid-2"), *client))},
             {"answer", apiErrorOf(TurnsAPI::answerTurn(u8("u"), u8("42"), u8("uid-2"), *client))}}) {
        // All three calls have run by the time the loop starts, as they are made while the list is
        // built. The name tells which one was let through.
        ASSERT_TRUE(refusal) << name;
        EXPECT_NE(refusal->caseAs<apierror::NoAuthToken>(), nullptr) << name;
    }
    // The five are the state, cancel, resume, answer and approval sent for the right user. The
    // five refused calls added none.
    EXPECT_EQ(backend.requests().size(), 5);
    // The same approval goes out once the user matches, so the refusal left nothing behind that
    // blocks a later call.
    runTask(TurnsAPI::resolveApproval(u8("u"), approval, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().size(), 6);
}

TEST_F(TurnsAPIWire, WaitingTurnsAndTheKeyRule)
{
    // The first reply has an empty list and the second no list at all, which the two calls below
    // must tell apart.
    backend.on("GET", "/api/v1/turns/waiting")
        .once(fake::Reply::json(object(R"({"turns":[]})")))
        .always(fake::Reply::json(object(R"({})")));
    EXPECT_TRUE(runTask(TurnsAPI::waitingTurns(std::nullopt, *client)).isEmpty());
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/waiting");
    const auto missing = apiErrorOf(TurnsAPI::waitingTurns(std::nullopt, *client));
    // A reply without turns is a failure. Read as an empty list, it would look as if no turn were
    // waiting.
    ASSERT_TRUE(missing);

    // Without the account key a read goes without it; pushed facts never go.
    backend.on("GET", "/api/v1/turns/{id}/state").always(fake::Reply::json(turnsStateReply()));
    keyFailure = std::make_exception_ptr(KeyNotFound{});
    // The state is fetched even though the key lookup now fails: its policy sends the key but does
    // not require it, so the header is just left out.
    runTask(TurnsAPI::fetchTurnState(u8("u"), std::nullopt, *client));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    // The count is taken after the fetch, so the last check measures the pushed facts alone.
    const qsizetype sentBefore = backend.requests().size();
    // The list of facts is empty, yet the call is still refused: the missing key decides, whatever
    // the body holds.
    const auto noKey = apiErrorOf(client->requestJSONObject<TurnsAPI::PushedTurnFactsResponse>(
        TurnsAPI::pushTurnFactsSpec(u8("u")), TurnsAPI::turnFactsBody({})));
    ASSERT_TRUE(noKey);
    EXPECT_NE(noKey->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_EQ(backend.requests().size(), sentBefore);
}
