// The shared proposal endpoints: one request per call (path, method, policy,
// headers), the bodies' keys, and the version an answer refers to.

#include "api/proposals/SharedProposalsAPI.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

TEST(SharedProposalsAPI, EachCallHasItsPathMethodAndPolicy)
{
    const EndpointPolicy withKey{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::strict};
    EndpointPolicy listed = withKey;
    listed.decodeMode = APIDecodeMode::strictArray;
    const EndpointPolicy withoutKey{.requiresAuth = true, .decodeMode = APIDecodeMode::strictArray};
    expectSpecCases({
        {SharedProposalsAPI::listSpec(u8("w 1/x-._~")), "/wyrles/w%201%2Fx-._~/proposals", HTTPMethod::get, listed},
        // Letters of any script stay as they are.
        {SharedProposalsAPI::listSpec(u8("caf\u00E9")), "/wyrles/caf\u00E9/proposals", HTTPMethod::get, listed},
        {SharedProposalsAPI::proposalSpec(u8("p/1")), "/proposals/p%2F1", HTTPMethod::get, withKey},
        // The wyrle comes first in the path, though it is the second argument.
        {SharedProposalsAPI::proposalForThreadSpec(u8("t 1"), u8("w1")), "/wyrles/w1/proposals/by-thread/t%201",
            HTTPMethod::get, withKey},
        {SharedProposalsAPI::editSpec(u8("p/1")), "/proposals/p%2F1", HTTPMethod::put, withKey},
        {SharedProposalsAPI::lockSpec(u8("p1")), "/proposals/p1/lock", HTTPMethod::post, withKey},
        {SharedProposalsAPI::withdrawSpec(u8("p1")), "/proposals/p1/withdraw", HTTPMethod::post, withKey},
        {SharedProposalsAPI::respondSpec(u8("p1")), "/proposals/p1/responses", HTTPMethod::post, withKey},
        {SharedProposalsAPI::discussSpec(u8("p1")), "/proposals/p1/discuss", HTTPMethod::post, withKey},
        {SharedProposalsAPI::chooseAgentSpec(u8("p1"), u8("a/1")), "/proposals/p1/assignments/a%2F1/agent",
            HTTPMethod::put, withKey},
        {SharedProposalsAPI::startAgentSpec(u8("p1"), u8("a/1")), "/proposals/p1/assignments/a%2F1/start-agent",
            HTTPMethod::post, withKey},
        {SharedProposalsAPI::pendingSpec(), "/proposals/pending", HTTPMethod::get, withoutKey},
    });

    const APIRequestSpec create = SharedProposalsAPI::createSpec(u8("w1"), u8("Key-1"));
    EXPECT_EQ(create.path, u8("/wyrles/w1/proposals"));
    EXPECT_EQ(create.method, HTTPMethod::post);
    EXPECT_EQ(create.policy, withKey);
    EXPECT_EQ(create.headers, (QMap<QByteArray, QByteArray>{{"Idempotency-Key", "Key-1"}}));

    EXPECT_THROW(SharedProposalsAPI::proposalSpec(u8("..")), APIError) << "an id never addresses another resource";
}

TEST(SharedProposalsAPI, BodiesWriteTheirKeysAndLeaveOutWhatIsAbsent)
{
    SharedProposalsAPI::CreateRequest create;
    create.title = u8("T");
    EXPECT_EQ(create.toJson(), object(R"({"title":"T","summary":"","body":"","assignments":[],"approver_ids":[]})"));
    create.assignments = {{.userId = u8("u2"), .responsibility = u8("Tell sales")}};
    create.approverIds = {u8("u2"), u8("u1")};
    create.sourceThreadId = u8("t1");
    EXPECT_EQ(create.toJson(),
        object(R"({"title":"T","summary":"","body":"","assignments":[{"user_id":"u2","responsibility":"Tell sales"}],)"
               R"("approver_ids":["u2","u1"],"source_thread_id":"t1"})"));

    SharedProposalsAPI::EditRequest edit;
    edit.expectedVersion = 4;
    EXPECT_EQ(edit.toJson(), object(R"({"expected_version":4,"title":"","summary":"","body":"","assignments":[]})"));
    EXPECT_EQ(SharedProposalsAPI::VersionRequest{.expectedVersion = 7}.toJson(), object(R"({"expected_version":7})"));
    EXPECT_EQ(SharedProposalsAPI::ChooseAgentRequest{.agentId = u8("r1")}.toJson(), object(R"({"agent_id":"r1"})"));

    const SharedProposal card = sampleSharedProposal();
    EXPECT_EQ(SharedProposalsAPI::answer(card, u8("approve"), std::nullopt).toJson(),
        object(R"({"stage":"discussion","version":3,"response":"approve"})"));
    EXPECT_EQ(SharedProposalsAPI::answer(card, u8("request_changes"), u8("Shorter")).toJson(),
        object(R"({"stage":"discussion","version":3,"response":"request_changes","comment":"Shorter"})"));
}

TEST(SharedProposalsAPI, AnAnswerInTheFinalStageRefersToTheLockedVersion)
{
    const struct
    {
        const char *stage;
        std::optional<qint64> locked;
        qint64 expected;
    } cases[] = {
        {"final", 7, 7},
        {"final", std::nullopt, 9},
        {"discussion", 7, 9},
        {"Final", 7, 9},
    };
    for (const auto &c : cases) {
        SharedProposal card = sampleSharedProposal();
        card.stage = u8(c.stage);
        card.version = 9;
        card.lockedVersion = c.locked;
        const SharedProposalsAPI::RespondRequest answer = SharedProposalsAPI::answer(card, u8("decline"), std::nullopt);
        EXPECT_EQ(answer.version, c.expected) << c.stage;
        EXPECT_EQ(answer.stage, u8(c.stage));
    }
}

namespace {

using SharedProposalsAPIWire = APIClientFixture;

} // namespace

TEST_F(SharedProposalsAPIWire, ThePendingListAloneGoesWithoutTheAccountKey)
{
    backend.on("GET", "/api/v1/proposals/pending")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"p1","wyrle_id":"w1","stage":"review","version":2})")}));
    const QList<PendingSharedProposal> pending = runTask(SharedProposalsAPI::pending(u8("uid-1"), *client));
    ASSERT_EQ(pending.size(), 1);
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));

    backend.on("GET", "/api/v1/wyrles/{id}/proposals").always(fake::Reply::json(QJsonArray{}));
    runTask(client->requestArray<SharedProposal>(SharedProposalsAPI::listSpec(u8("caf\u00E9"))));
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/wyrles/caf%C3%A9/proposals");
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("GET", "/api/v1/proposals/pending")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"p1","wyrle_id":"w1","stage":"review","version":2})"),
            object(R"({"id":"p2","wyrle_id":"w1","stage":"review"})")}));
    EXPECT_TRUE(apiErrorOf(SharedProposalsAPI::pending(u8("uid-1"), *client))) << "one bad element fails the list";
}
