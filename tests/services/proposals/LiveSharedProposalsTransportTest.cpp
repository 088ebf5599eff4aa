// The live transport on the wire: each call goes out for exactly the account
// given, with the account key where its endpoint asks for it, the body its
// endpoint takes (or none at all), and the reply decoded as the endpoint says.

#include "services/proposals/LiveSharedProposalsTransport.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// Puts the live transport on top of the base fixture's client and fake backend, so assertions look
// at the requests that were really sent.
class LiveSharedProposalsTransportTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base must be set up first, because the transport is built on its client.
        APIClientFixture::SetUp();
        transport = std::make_unique<LiveSharedProposalsTransport>(*client);
    }

    // Needs at least one recorded request, so use it only after a call that reached the backend.
    const fake::Request &last() const { return backend.requests().last(); }

    // The account the client is signed in as; the last test passes uid-2 to get a mismatch.
    const QString account = u8("uid-1");
    std::unique_ptr<LiveSharedProposalsTransport> transport;
};

const QByteArray transportPendingJson = R"({"id":"p1","wyrle_id":"w1","stage":"initial","version":1})";

} // namespace

TEST_F(LiveSharedProposalsTransportTest, ReadsGoOutWithTheKeyButThePendingListDoesNot)
{
    backend.on("GET", "/api/v1/proposals/pending").always(fake::Reply::json(QJsonArray{object(transportPendingJson)}));
    const QList<PendingSharedProposal> pending = runTask(transport->pending(account));
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().id, u8("p1"));
    // The sign-in token still travels although the key header is left out.
    EXPECT_FALSE(last().hasHeader("X-Wyrle-Key"));
    EXPECT_EQ(last().header("Authorization"), "Bearer id-token-1");

    backend.on("GET", "/api/v1/wyrles/{id}/proposals")
        .always(fake::Reply::json(QJsonArray{object(sharedProposalJson)}));
    const QList<SharedProposal> listed = runTask(transport->list(u8("w/1"), account));
    EXPECT_EQ(listed, QList<SharedProposal>{sampleSharedProposal()});
    // The slash in "w/1" must be escaped as %2F, or the id would split into two path segments and
    // address another endpoint. The space in "p 1" below becomes %20 for a similar reason.
    EXPECT_EQ(last().target, "/api/v1/wyrles/w%2F1/proposals");
    EXPECT_EQ(last().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("GET", "/api/v1/proposals/{id}").always(fake::Reply::json(object(sharedProposalJson)));
    EXPECT_EQ(runTask(transport->fetch(u8("p 1"), account)), sampleSharedProposal());
    EXPECT_EQ(last().target, "/api/v1/proposals/p%201");
    EXPECT_EQ(last().header("X-Wyrle-Key"), key.toLatin1());

    // A read whose key cannot be had goes without it.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    runTask(transport->fetch(u8("p1"), account));
    EXPECT_FALSE(last().hasHeader("X-Wyrle-Key"));
}

TEST_F(LiveSharedProposalsTransportTest, OneBadElementFailsAList)
{
    // The second element has an id but no wyrle_id, stage or version. The good element before it
    // does not rescue the call: the caller gets a decoding error, not a shortened list.
    backend.on("GET", "/api/v1/proposals/pending")
        .always(fake::Reply::json(QJsonArray{object(transportPendingJson), object(R"({"id":"p2"})")}));
    const std::optional<APIError> pendingError = apiErrorOf(transport->pending(account));
    ASSERT_TRUE(pendingError);
    EXPECT_NE(pendingError->caseAs<apierror::DecodingError>(), nullptr);

    backend.on("GET", "/api/v1/wyrles/{id}/proposals")
        .always(fake::Reply::json(QJsonArray{object(sharedProposalJson), object(R"({"id":"p2"})")}));
    EXPECT_TRUE(apiErrorOf(transport->list(u8("w1"), account)));
}

TEST_F(LiveSharedProposalsTransportTest, AThreadWithoutAProposalAnswersNullWhileAnEmptyBodyFails)
{
    // The replies are used in order: a proposal, then the JSON literal null, then an empty body
    // for whatever follows.
    backend.on("GET", "/api/v1/wyrles/{wyrle}/proposals/by-thread/{thread}")
        .once(fake::Reply::json(object(sharedProposalJson)))
        .once(fake::Reply::text("null", "application/json", 200))
        .always(fake::Reply::empty(200));
    EXPECT_EQ(runTask(transport->fetchForThread(u8("t/1"), u8("w1"), account)), sampleSharedProposal());
    EXPECT_EQ(last().target, "/api/v1/wyrles/w1/proposals/by-thread/t%2F1");
    // A literal null is valid JSON and means that the thread has no proposal.
    EXPECT_EQ(runTask(transport->fetchForThread(u8("t1"), u8("w1"), account)), std::nullopt);
    // An empty body is not JSON, so even with status 200 it must fail. Answering null here would
    // make a broken reply look like a thread without a proposal.
    const std::optional<APIError> empty = apiErrorOf(transport->fetchForThread(u8("t1"), u8("w1"), account));
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->caseAs<apierror::DecodingError>(), nullptr);
}

TEST_F(LiveSharedProposalsTransportTest, WritesCarryTheirBodiesOrNoneAtAll)
{
    backend.on("POST", "/api/v1/wyrles/{id}/proposals").always(fake::Reply::json(object(sharedProposalJson)));
    for (const char *action :
        {"/api/v1/proposals/{id}/responses", "/api/v1/proposals/{id}/lock", "/api/v1/proposals/{id}/withdraw"})
        backend.on("POST", action).always(fake::Reply::json(object(sharedProposalJson)));
    backend.on("PUT", "/api/v1/proposals/{id}").always(fake::Reply::json(object(sharedProposalJson)));
    backend.on("PUT", "/api/v1/proposals/{id}/assignments/{a}/agent")
        .always(fake::Reply::json(object(sharedProposalJson)));
    // The two calls that start an agent turn answer with these ids instead of a card.
    const QJsonObject started = object(R"({"thread_id":"t9","turn_id":"r9"})");
    backend.on("POST", "/api/v1/proposals/{id}/discuss").always(fake::Reply::json(started));
    backend.on("POST", "/api/v1/proposals/{id}/assignments/{a}/start-agent").always(fake::Reply::json(started));

    SharedProposalsAPI::CreateRequest create;
    create.title = u8("T");
    runTask(transport->create(u8("w1"), create, u8("Key-1"), account));
    EXPECT_EQ(last().header("Idempotency-Key"), "Key-1");
    EXPECT_EQ(last().json().object(), create.toJson());
    // The comparison above uses toJson() on both sides, so it cannot show whether an unset field
    // is left out. This checks separately that it is absent, not sent as null.
    EXPECT_FALSE(last().json().object().contains(u8("source_thread_id")));
    EXPECT_TRUE(last().hasHeader("X-Request-Id"));

    SharedProposalsAPI::RespondRequest answer;
    answer.stage = u8("initial");
    answer.version = 1;
    answer.response = u8("approve");
    runTask(transport->respond(u8("p1"), answer, account));
    EXPECT_EQ(last().target, "/api/v1/proposals/p1/responses");
    // The expected body is spelled out here, which pins the field names independently of toJson().
    EXPECT_EQ(last().json().object(), object(R"({"stage":"initial","version":1,"response":"approve"})"));

    runTask(transport->lock(u8("p1"), 5, account));
    EXPECT_EQ(last().json().object(), object(R"({"expected_version":5})"));
    runTask(transport->chooseAgent(u8("p1"), u8("a1"), u8("r7"), account));
    EXPECT_EQ(last().method, "PUT");
    // The proposal and assignment ids belong to the path; only the agent id goes in the body.
    EXPECT_EQ(last().json().object(), object(R"({"agent_id":"r7"})"));
    SharedProposalsAPI::EditRequest edit;
    edit.expectedVersion = 3;
    runTask(transport->edit(u8("p1"), edit, account));
    EXPECT_EQ(last().method, "PUT");
    EXPECT_EQ(last().json().object(), edit.toJson());

    runTask(transport->withdraw(u8("p1"), account));
    EXPECT_EQ(last().target, "/api/v1/proposals/p1/withdraw");
    // No body means zero bytes, not an empty JSON object.
    EXPECT_EQ(last().bodySize, 0);
    // This call and startAgent below receive the same JSON; one checks the decoded thread id, the
    // other the turn id.
    EXPECT_EQ(runTask(transport->discuss(u8("p1"), account)).threadId, u8("t9"));
    EXPECT_EQ(last().bodySize, 0);
    EXPECT_EQ(runTask(transport->startAgent(u8("p1"), u8("a1"), account)).turnId, u8("r9"));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().bodySize, 0);
}

TEST_F(LiveSharedProposalsTransportTest, NothingGoesOutForAnotherAccountAndWritesNeedTheKey)
{
    // The route would answer with a valid card, so an error from the withdrawals below has to
    // arise before anything is sent.
    backend.on("POST", "/api/v1/proposals/{id}/withdraw").always(fake::Reply::json(object(sharedProposalJson)));
    const std::optional<APIError> other = apiErrorOf(transport->withdraw(u8("p1"), u8("uid-2")));
    ASSERT_TRUE(other);
    EXPECT_NE(other->caseAs<apierror::NoAuthToken>(), nullptr);
    // Reads are held to the account as well, even the one that needs no key.
    const std::optional<APIError> otherList = apiErrorOf(transport->pending(u8("uid-2")));
    ASSERT_TRUE(otherList);
    EXPECT_NE(otherList->caseAs<apierror::NoAuthToken>(), nullptr);

    // A read goes on without its key, as tested above, but a write must stop with an error of its
    // own.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless = apiErrorOf(transport->withdraw(u8("p1"), account));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // Covers all three calls so far: two for the wrong account and one without a key. It has to
    // stand before the next withdrawal, which does reach the backend.
    EXPECT_TRUE(backend.requests().isEmpty());

    // With the key available again, the request goes out and the refusal comes from the server.
    // The new 403 answer takes the place of the earlier card for this route.
    keyFailure = nullptr;
    backend.on("POST", "/api/v1/proposals/{id}/withdraw")
        .always(fake::Reply::json(object(R"({"detail":"Only the author can withdraw"})"), 403));
    const std::optional<APIError> refused = apiErrorOf(transport->withdraw(u8("p1"), account));
    ASSERT_TRUE(refused);
    const auto *http = refused->caseAs<apierror::HTTPError>();
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->statusCode, 403);
    // The message is taken from the "detail" field of the error body.
    EXPECT_EQ(http->message, u8("Only the author can withdraw"));
}
