#include "api/memory/MemoryAPI.h"

#include "api/client/APIError.h"
#include "base/json/Document.h"
#include "models/memory/MemoryProposal.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

const QByteArray memoryApiItemJson =
    R"({"id":"m1","scope":"wyrle","content":"Ship on Fridays","pinned":false,"approved":true,"created_at":"2026-01-01T00:00:00Z"})";
const QByteArray memoryApiProposalJson = R"({"id":"p/1","wyrle_id":"w1","proposed_content":"x","status":"pending"})";

using MemoryAPIWire = APIClientFixture;

} // namespace

TEST(MemoryAPI, RequestBuilders)
{
    const auto policy = [](APIDecodeMode mode, bool requiresKey) {
        return EndpointPolicy{.requiresAuth = true,
            .includeEncryptionKey = true,
            .requiresEncryptionKey = requiresKey,
            .decodeMode = mode};
    };
    expectSpecCases({
        {MemoryAPI::memorySearchSpec(std::nullopt, 100, 0), "/memory/search?limit=100&offset=0", HTTPMethod::get,
            policy(APIDecodeMode::strict, false)},
        {MemoryAPI::memorySearchSpec(u8("w 1"), 20, 40), "/wyrles/w%201/memory/search?limit=20&offset=40",
            HTTPMethod::get, policy(APIDecodeMode::strict, false)},
        {MemoryAPI::createMemorySpec(), "/memory", HTTPMethod::post, policy(APIDecodeMode::strict, false)},
        {MemoryAPI::updateMemorySpec(u8("m/1")), "/memory/m%2F1", HTTPMethod::patch,
            policy(APIDecodeMode::strict, false)},
        {MemoryAPI::deleteMemorySpec(u8("m/1")), "/memory/m%2F1", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody, false)},
        {MemoryAPI::documentEditSpec(u8("m/1")), "/memory/m%2F1/document-edit", HTTPMethod::post,
            policy(APIDecodeMode::strict, true)},
        {MemoryAPI::pendingProposalsSpec(), "/memory/proposals?status_filter=pending", HTTPMethod::get,
            policy(APIDecodeMode::strictArray, true)},
        {MemoryAPI::memoryProposalReviewSpec(u8("p/1")), "/memory/proposals/p%2F1/review", HTTPMethod::post,
            policy(APIDecodeMode::strict, true)},
    });
    EXPECT_THROW(MemoryAPI::memoryPath(u8("..")), APIError) << "an id never addresses another resource";
}

TEST(MemoryAPI, BodiesWriteOnlyWhatIsSet)
{
    EXPECT_EQ((MemoryAPI::CreateMemoryRequest{.scope = MemoryScope::user, .content = u8("x")}.toJson()),
        object(R"({"scope":"user","content":"x","is_pinned":false})"));
    EXPECT_EQ((MemoryAPI::UpdateMemoryRequest{.title = u8("T"), .content = u8("C")}.toJson()),
        object(R"({"title":"T","content":"C"})"));
    EXPECT_EQ((MemoryAPI::DocumentEditRequest{}.toJson()), object(R"({"content":"","base_content":""})"));

    const auto edit = json::decode<MemoryAPI::DocumentEditResult>(R"({"changed":true,"current":"now"})");
    EXPECT_TRUE(edit.changed);
    EXPECT_EQ(edit.current, u8("now"));
    EXPECT_FALSE(edit.memory);
    EXPECT_FALSE(reads<MemoryAPI::DocumentEditResult>(R"({"current":"now"})"));
    EXPECT_FALSE(reads<MemoryAPI::MemorySearchResponse>("{\"chunks\":[" + memoryApiItemJson + "]}"))
        << "total_count is required";
}

TEST_F(MemoryAPIWire, EntriesAreCreatedAndDeletedAndAnEmptyReplyOnlySuitsTheDelete)
{
    backend.on("POST", "/api/v1/memory").always(fake::Reply::json(object(memoryApiItemJson)));
    const Memory created =
        runTask(MemoryAPI::sendCreateMemory({.scope = MemoryScope::wyrle, .content = u8("x")}, u8("uid-1"), *client));
    EXPECT_EQ(created.id, u8("m1"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("DELETE", "/api/v1/memory/{id}").always(fake::Reply::empty(204));
    runTask(MemoryAPI::sendDeleteMemory(u8("m/1"), u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/m%2F1");

    backend.on("PATCH", "/api/v1/memory/{id}").always(fake::Reply::empty(200));
    const std::optional<APIError> update = apiErrorOf(client->request<Memory>(MemoryAPI::updateMemorySpec(u8("m1")),
        MemoryAPI::UpdateMemoryRequest{.title = u8("T")}));
    ASSERT_TRUE(update);
    EXPECT_NE(update->caseAs<apierror::DecodingError>(), nullptr);
}

TEST_F(MemoryAPIWire, ProposalsAreListedAndReviewedOnlyForTheirAccount)
{
    backend.on("GET", "/api/v1/memory/proposals").always(fake::Reply::json(QJsonArray{object(memoryApiProposalJson)}));
    EXPECT_TRUE(apiErrorOf(MemoryAPI::listPendingProposals(u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<MemoryProposal> pending = runTask(MemoryAPI::listPendingProposals(u8("uid-1"), *client));
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(sent().target, "/api/v1/memory/proposals?status_filter=pending");

    backend.on("POST", "/api/v1/memory/proposals/{id}/review")
        .always(
            fake::Reply::json(object(R"({"id":"p/1","wyrle_id":"w1","proposed_content":"x","status":"approved"})")));
    const MemoryProposal reviewed = runTask(MemoryAPI::reviewProposal(u8("p/1"), false, u8("uid-1"), *client));
    EXPECT_EQ(reviewed.status, u8("approved"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/proposals/p%2F1/review");
    EXPECT_EQ(backend.requests().last().body, QByteArray(R"({"action":"reject"})"));

    backend.on("GET", "/api/v1/memory/proposals")
        .always(fake::Reply::json(QJsonArray{object(memoryApiProposalJson), object(R"({"id":"p2"})")}));
    EXPECT_TRUE(apiErrorOf(MemoryAPI::listPendingProposals(u8("uid-1"), *client))) << "one bad proposal fails the list";

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless = apiErrorOf(MemoryAPI::listPendingProposals(u8("uid-1"), *client));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
}

TEST_F(MemoryAPIWire, ChangesSearchesAndDocumentEditsGoOnlyForTheCapturedAccount)
{
    backend.on("PATCH", "/api/v1/memory/{id}").always(fake::Reply::json(object(memoryApiItemJson)));
    backend.on("GET", "/api/v1/wyrles/{id}/memory/search")
        .always(fake::Reply::json(object("{\"chunks\":[" + memoryApiItemJson + "],\"total_count\":9}")));
    backend.on("GET", "/api/v1/memory/search").always(fake::Reply::json(object(R"({"chunks":[],"total_count":0})")));
    backend.on("POST", "/api/v1/memory/{id}/document-edit")
        .always(fake::Reply::json(object(R"({"changed":false,"memory":)" + memoryApiItemJson + "}")));
    backend.on("DELETE", "/api/v1/memory/{id}").always(fake::Reply::empty(204));
    backend.on("POST", "/api/v1/memory").always(fake::Reply::json(object(memoryApiItemJson)));

    for (const std::optional<APIError> &refused : {
             apiErrorOf(MemoryAPI::updateMemory(u8("m1"), {.content = u8("c")}, u8("uid-2"), *client)),
             apiErrorOf(MemoryAPI::searchMemory(u8("w1"), 10, 0, u8("uid-2"), *client)),
             apiErrorOf(MemoryAPI::editDocument(u8("m1"), {}, u8("uid-2"), *client)),
             apiErrorOf(MemoryAPI::sendDeleteMemory(u8("m1"), u8("uid-2"), *client)),
             apiErrorOf(MemoryAPI::sendCreateMemory({.content = u8("x")}, u8("uid-2"), *client)),
         }) {
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    }
    EXPECT_TRUE(backend.requests().isEmpty()) << "nothing goes out for another account";

    EXPECT_EQ(runTask(MemoryAPI::updateMemory(u8("m/1"), {.content = u8("c")}, u8("uid-1"), *client)).id, u8("m1"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/m%2F1");
    EXPECT_EQ(backend.requests().last().body, QByteArray(R"({"content":"c"})"));

    const MemoryAPI::MemorySearchResponse page =
        runTask(MemoryAPI::searchMemory(u8("w 1"), 10, 20, u8("uid-1"), *client));
    EXPECT_EQ(page.chunks.size(), 1);
    EXPECT_EQ(page.totalCount, 9);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%201/memory/search?limit=10&offset=20");

    const MemoryAPI::DocumentEditResult edit = runTask(
        MemoryAPI::editDocument(u8("m/1"), {.content = u8("new"), .baseContent = u8("old")}, u8("uid-1"), *client));
    EXPECT_FALSE(edit.changed);
    ASSERT_TRUE(edit.memory);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/m%2F1/document-edit");
    EXPECT_EQ(object(backend.requests().last().body), object(R"({"content":"new","base_content":"old"})"));

    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless = apiErrorOf(MemoryAPI::editDocument(u8("m1"), {}, u8("uid-1"), *client));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    runTask(MemoryAPI::searchMemory(std::nullopt, 10, 0, u8("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/search?limit=10&offset=0");
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty()) << "a search goes out without the key";
}
