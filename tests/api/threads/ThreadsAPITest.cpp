/*
 * Checks the thread endpoints at two levels. The first tests compare request specs and encoding
 * helpers as plain values, with no client involved. The ThreadsAPIWire tests then run calls
 * against the fixture's fake backend and look at the request target, headers and body that
 * arrived. Ids with slashes, spaces and question marks run through both levels, since one encoded
 * twice or not at all would reach a different resource. The account key and the signed-in user are
 * checked by what is sent, or by nothing being sent.
 */
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/threads/PullRequestChecksAPI.h"
#include "api/threads/ThreadsAPI.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/PullRequestChecksSummary.h"
#include "models/workspace/Thread.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

TEST(ThreadsAPI, RequestBuilders)
{
    // These four policies differ in the key and in decoding. A sent key goes along when it is
    // available, whereas a required one stops the request when it is not;
    // WaitingTurnsAndTheKeyRule shows both outcomes.
    const EndpointPolicy keySent{.requiresAuth = true, .includeEncryptionKey = true};
    // Thread and participant lists arrive as a bare JSON array, not as an object with a list
    // inside, so their specs need the array mode.
    const EndpointPolicy keySentArray{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::strictArray};
    const EndpointPolicy keyRequired{.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true};
    const EndpointPolicy noKey{.requiresAuth = true};
    // Ids are encoded as one segment: "a/b c?d" becomes "a%2Fb%20c%3Fd", while a plain UUID passes
    // unchanged. Updating a thread goes without the key but saving its claude part sends it. An
    // after_sequence of -1 is written as given and is not clamped to 0.
    expectSpecCases({
        {ThreadsAPI::listThreadsSpec(u8("w 1"), false), "/wyrles/w%201/threads?include_archived=false", HTTPMethod::get,
            keySentArray},
        {ThreadsAPI::listThreadsSpec(u8("w"), true), "/wyrles/w/threads?include_archived=true", HTTPMethod::get,
            keySentArray},
        {ThreadsAPI::createThreadSpec(u8("w/1")), "/wyrles/w%2F1/threads", HTTPMethod::post, keySent},
        {ThreadsAPI::getThreadSpec(u8("a/b c?d")), "/threads/a%2Fb%20c%3Fd", HTTPMethod::get, keySent},
        {ThreadsAPI::getThreadSpec(u8("0b6f3c1e-7d2a-4e55-9c1b-2f5a6d7e8f90")),
            "/threads/0b6f3c1e-7d2a-4e55-9c1b-2f5a6d7e8f90", HTTPMethod::get, keySent},
        {ThreadsAPI::updateThreadSpec(u8("t#1")), "/threads/t%231", HTTPMethod::put, noKey},
        {ThreadsAPI::saveThreadClaudeSpec(u8("t")), "/threads/t/claude", HTTPMethod::put, keySent},
        {ThreadsAPI::listParticipantsSpec(u8("t")), "/threads/t/participants", HTTPMethod::get, keySentArray},
        {ThreadsAPI::addParticipantSpec(u8("t")), "/threads/t/participants", HTTPMethod::post, keySent},
        {ThreadsAPI::searchThreadsSpec(), "/threads/search", HTTPMethod::post, keyRequired},
        {ThreadsAPI::threadEventsSpec(u8("t"), 42), "/threads/t/events?after_sequence=42", HTTPMethod::get, keySent},
        {ThreadsAPI::threadEventsSpec(u8("t"), -1), "/threads/t/events?after_sequence=-1", HTTPMethod::get, keySent},
        {pullRequestChecksSpec(u8("owner/name"), 17, u8("w 1")),
            "/github/pull-request-checks?repo=owner%2Fname&pull_number=17&wyrle_id=w%201", HTTPMethod::get, noKey},
    });
    EXPECT_EQ(ThreadsAPI::threadPath(u8("x y")), u8("/threads/x%20y"));
    // Dots need no percent-encoding, so ".." would pass through encoding intact and "/threads/.."
    // would point above the threads path. It has to be refused instead.
    EXPECT_THROW(ThreadsAPI::threadPath(u8("..")), APIError);
}

TEST(ThreadsAPI, QueryAndSegmentEncoding)
{
    // With no items there is no question mark either, so a path can take the result appended
    // without a check.
    EXPECT_EQ(percentEncodedQuery({}), QString());
    // Each character that has a meaning in a query is encoded: & becomes %26, = becomes %3D and +
    // becomes %2B, as a bare plus is often read back as a space. An empty value keeps its name and
    // equals sign.
    EXPECT_EQ(percentEncodedQuery({{u8("a b"), u8("x&y=z+/#?%")}, {u8("k"), u8("")}}),
        u8("?a%20b=x%26y%3Dz%2B%2F%23%3F%25&k="));
    // Text that is not valid UTF-16 is still encoded, never sent raw.
    EXPECT_EQ(percentEncodedQuery({{u8("k"), QString(QChar(0xD800))}}).indexOf(QChar(0xD800)), -1);
    // Letters of any script stay; a symbol goes as its UTF-8 bytes.
    EXPECT_EQ(appendingEncodedPathSegment(u8("/t/"), u8("é€")), u8("/t/é%E2%82%AC"));

    // Only the middle argument is encoded. The prefix and suffix are taken as path text, so their
    // slashes stay and they must already be valid.
    const APIRequestSpec post = encodedSegmentPostSpec(u8("/threads/"), u8("a/b"), u8("/messages"));
    EXPECT_EQ(post.path, u8("/threads/a%2Fb/messages"));
    EXPECT_EQ(post.method, HTTPMethod::post);
    EXPECT_EQ(post.policy, (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true}));
    // The headers are absent altogether, not an empty map, when the endpoint adds none of its own.
    EXPECT_FALSE(post.headers.has_value());
}

namespace {

// The id is pasted into the JSON without escaping, so it must hold no quotes or backslashes; a
// slash, as in "t/1", is fine.
QJsonObject threadsApiThread(const char *id)
{
    return object(QByteArray(R"({"id": ")") + id
        + R"(", "user_id": "uid-1", "created_at": "2026-01-01T00:00:00Z", "task_open_count": 0,
        "task_in_progress_count": 0, "task_done_count": 0, "decision_open_count": 0,
        "decision_revisiting_count": 0, "decision_decided_count": 0})");
}

} // namespace

using ThreadsAPIWire = APIClientFixture;

TEST_F(ThreadsAPIWire, ListAndEventsGoOutEncoded)
{
    // The reply is a bare array to match requestArray, which the call below uses with the array
    // policy.
    backend.on("GET", "/api/v1/wyrles/{id}/threads").always(fake::Reply::json(QJsonArray{threadsApiThread("t1")}));
    backend.on("GET", "/api/v1/threads/{id}/events")
        .always(fake::Reply::json(object(R"({"events": [], "next_after_sequence": 9})")));

    const QList<Thread> threads = runTask(client->requestArray<Thread>(ThreadsAPI::listThreadsSpec(u8("w/1"), false)));
    ASSERT_EQ(threads.size(), 1);
    // The target is the raw text of the request line, path and query together, so a slash encoded
    // twice would show here as %252F.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/threads?include_archived=false");

    const auto page =
        runTask(client->request<ThreadsAPI::ThreadEventListResponse>(ThreadsAPI::threadEventsSpec(u8("t 1?"), 3)));
    // The cursor is 9 although the page has no events, so it is read from the reply and not worked
    // out from the last event.
    EXPECT_EQ(page.nextAfterSequence, 9);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%201%3F/events?after_sequence=3");
}

TEST_F(ThreadsAPIWire, AgentHandoffsNeverCarryTheKey)
{
    backend.on("PUT", "/api/v1/threads/{id}/agent-handoffs").always(fake::Reply::json(threadsApiThread("t/1")));

    const Thread thread = runTask(ThreadsAPI::setAgentHandoffs(u8("t/1"), true, *client));
    EXPECT_EQ(thread.id, u8("t/1"));
    const fake::Request &put = sent();
    EXPECT_EQ(put.target, "/api/v1/threads/t%2F1/agent-handoffs");
    EXPECT_EQ(object(put.body), object(R"({"enabled": true})"));
    // The request is still signed in: leaving out the account key does not leave out the token.
    EXPECT_EQ(put.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(put.hasHeader("X-Wyrle-Key"));
    // The key was not even looked up, so this call cannot fail or wait because of it.
    EXPECT_TRUE(keyAsked.isEmpty());
}

TEST_F(ThreadsAPIWire, DeleteTakesAnEmptyReplyAndIsBoundToItsUser)
{
    // The first delete is answered with no body at all and the second with JSON. Both must
    // succeed, so the outcome rests on the status and not on what the body says.
    backend.on("DELETE", "/api/v1/threads/{id}")
        .once(fake::Reply::empty(204))
        .always(fake::Reply::json(QJsonObject{{u8("deleted"), true}}));

    runTask(ThreadsAPI::deleteThread(u8("a/b"), u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/a%2Fb");
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    // Without a user id the call is not bound to an account and goes out for whoever is signed in.
    // It also uses the second reply.
    runTask(ThreadsAPI::deleteThread(u8("a"), std::nullopt, *client));

    const auto refused = apiErrorOf(ThreadsAPI::deleteThread(u8("a"), u8("uid-2"), *client));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    // The two deletes above are all that was sent; the one for uid-2 was stopped on this side,
    // where a late delete after an account change could otherwise hit the new account.
    EXPECT_EQ(backend.requests().size(), 2);
}

TEST_F(ThreadsAPIWire, PullRequestChecksQueryInOrder)
{
    backend.on("GET", "/api/v1/github/pull-request-checks")
        .always(fake::Reply::json(object(R"({"state": "failure", "total": 1, "failed": 1})")));

    const auto summary =
        runTask(client->request<PullRequestChecksSummary>(pullRequestChecksSpec(u8("o/r"), 5, u8("w"))));
    EXPECT_EQ(summary, (PullRequestChecksSummary{.state = u8("failure"), .total = 1, .failed = 1}));
    // The target is compared as text, so the order of the query items counts as well as their
    // values. The slash in "o/r" is encoded even though it stands in the query.
    EXPECT_EQ(sent().target, "/api/v1/github/pull-request-checks?repo=o%2Fr&pull_number=5&wyrle_id=w");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
}
