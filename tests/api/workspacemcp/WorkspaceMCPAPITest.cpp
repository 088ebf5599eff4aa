/*
 * Covers the workspace token, tool call and person request endpoints, from the specs and JSON
 * bodies up to whole calls against a fake backend. Spec and body tests need no client. The wire
 * tests use either the API's own call functions or a spec handed to client->request, and read the
 * recorded requests back through sent() or backend.requests().last(). Several tests register
 * routes as they go along, so the number of recorded requests grows within a test and the counts
 * depend on the order of the calls.
 */
#include "api/workspacemcp/WorkspaceMCPAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Document.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// One token's metadata, used both as the single element of the list reply and as the nested
// metadata of the mint reply.
const QByteArray workspaceMCPKeyJson =
    R"({"id":"k1","wyrle_id":"w1","scopes":["tools:github:read"],"status":"active"})";

using WorkspaceMCPAPIWire = APIClientFixture;

} // namespace

TEST(WorkspaceMCPAPI, RequestBuilders)
{
    // All three base policies ask for the key to be included and differ only in how the reply is
    // decoded: as an array, as one object, or with an empty body allowed.
    const EndpointPolicy keyRead{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::strictArray};
    const EndpointPolicy keyWrite{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::strict};
    const EndpointPolicy keyEmpty{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::allowEmptyBody};
    // The person request specs start from the same policies but also mark the key as required, on
    // the GET as well as on the POST. Changing a base policy above changes these copies too.
    EndpointPolicy personList = keyRead;
    personList.requiresEncryptionKey = true;
    EndpointPolicy personAnswer = keyWrite;
    personAnswer.requiresEncryptionKey = true;
    // Ids go in as one percent-encoded path segment, so "k/1" becomes k%2F1 and cannot add a level
    // to the path. For a tool call, the flag picks the last segment: true gives approve, false
    // gives reject.
    expectSpecCases({
        {WorkspaceMCPAPI::listTokensSpec(), "/mcp/workspace/tokens", HTTPMethod::get, keyRead},
        {WorkspaceMCPAPI::mintTokenSpec(), "/mcp/workspace/tokens", HTTPMethod::post, keyWrite},
        {WorkspaceMCPAPI::revokeTokenSpec(u8("k/1")), "/mcp/workspace/tokens/k%2F1", HTTPMethod::delete_, keyEmpty},
        {WorkspaceMCPAPI::setAccessSpec(u8("k 1")), "/mcp/workspace/tokens/k%201/access", HTTPMethod::put, keyEmpty},
        {WorkspaceMCPAPI::listToolCallsSpec(), "/mcp/workspace/tool-calls", HTTPMethod::get, keyRead},
        {WorkspaceMCPAPI::decideToolCallSpec(u8("c/1"), true), "/mcp/workspace/tool-calls/c%2F1/approve",
            HTTPMethod::post, keyEmpty},
        {WorkspaceMCPAPI::decideToolCallSpec(u8("c1"), false), "/mcp/workspace/tool-calls/c1/reject", HTTPMethod::post,
            keyEmpty},
        {WorkspaceMCPAPI::listPersonRequestsSpec(), "/mcp/workspace/person-requests", HTTPMethod::get, personList},
        {WorkspaceMCPAPI::answerPersonRequestSpec(u8("a/b c")), "/mcp/workspace/person-requests/a%2Fb%20c/answer",
            HTTPMethod::post, personAnswer},
    });
    EXPECT_EQ(WorkspaceMCPAPI::tokenPath(u8("k-1")), u8("/mcp/workspace/tokens/k-1"));
    // With no id the path would end after "tokens/" and name no token, so the builder throws and
    // returns no path.
    EXPECT_THROW(WorkspaceMCPAPI::tokenPath(QString()), APIError);
}

TEST(WorkspaceMCPAPI, RequestBodiesWriteOnlyWhatIsSet)
{
    EXPECT_EQ(WorkspaceMCPAPI::MintRequest{.wyrleId = u8("w1")}.toJson(), object(R"({"wyrle_id":"w1"})"));
    // False and an empty list are values in their own right and are written. The request above
    // leaves the same fields unset and sends neither key, so the server can tell "no scopes" from
    // "not specified".
    EXPECT_EQ((WorkspaceMCPAPI::MintRequest{.wyrleId = u8("w1"), .neverExpires = false, .toolScopes = QStringList()}
                      .toJson()),
        object(R"({"wyrle_id":"w1","never_expires":false,"tool_scopes":[]})"));
    // With every field set, each one must appear under its own snake_case key. The enable flags
    // alternate between true and false, so two neighbouring flags swapped by mistake would show
    // up.
    EXPECT_EQ((WorkspaceMCPAPI::MintRequest{.wyrleId = u8("w1"),
                  .threadId = u8("t1"),
                  .label = u8("CI"),
                  .ttlHours = 24,
                  .neverExpires = true,
                  .enableMemoryProposals = true,
                  .enableTaskWrites = false,
                  .enableAssetWrites = true,
                  .enablePersonMessages = false,
                  .agentId = u8("r1"),
                  .toolScopes = QStringList{u8("tools:github:read"), u8("tools:github:write")}}
                      .toJson()),
        object(
            R"({"wyrle_id":"w1","thread_id":"t1","label":"CI","ttl_hours":24,"never_expires":true,)"
            R"("enable_memory_proposals":true,"enable_task_writes":false,"enable_asset_writes":true,)"
            R"("enable_person_messages":false,"agent_id":"r1","tool_scopes":["tools:github:read","tools:github:write"]})"));
    // Switching a scope off depends on "enabled":false being written; a false value must not be
    // treated as unset.
    EXPECT_EQ((WorkspaceMCPAPI::SetAccessRequest{.scope = u8("tools:mcp"), .enabled = false}.toJson()),
        object(R"({"scope":"tools:mcp","enabled":false})"));
}

TEST_F(WorkspaceMCPAPIWire, KeysAreMintedRevokedAndGivenAccess)
{
    backend.on("GET", "/api/v1/mcp/workspace/tokens")
        .always(fake::Reply::json(QJsonArray{object(workspaceMCPKeyJson)}));
    const QList<WorkspaceMCPTokenMetadata> keys = runTask(WorkspaceMCPAPI::listTokens(*client));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/mcp/workspace/tokens")
        .always(fake::Reply::json(QJsonObject{{u8("token"), u8("secret-key")}, {u8("server_url"), u8("https://mcp")},
            {u8("metadata"), object(workspaceMCPKeyJson)}}));
    const MintWorkspaceMCPTokenResponse minted =
        runTask(WorkspaceMCPAPI::mintToken({.wyrleId = u8("w1"), .neverExpires = false}, *client));
    EXPECT_EQ(minted.token, u8("secret-key"));
    // The top level of the reply has no id, so id() has to take "k1" from the nested metadata.
    EXPECT_EQ(minted.id(), u8("k1"));
    // Only the two fields that were set reach the wire, which shows that mintToken sends the
    // request's own toJson form.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"wyrle_id":"w1","never_expires":false})"));

    // The {id} in a route stands for one path segment. The slash in "k/1" is sent as %2F, so the
    // request still matches here, and a 204 without a body counts as success.
    backend.on("DELETE", "/api/v1/mcp/workspace/tokens/{id}").always(fake::Reply::empty(204));
    runTask(WorkspaceMCPAPI::revokeToken(u8("k/1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp/workspace/tokens/k%2F1");

    backend.on("PUT", "/api/v1/mcp/workspace/tokens/{id}/access").always(fake::Reply::empty(204));
    // The token id goes into the path, while the scope and the flag go into the body.
    runTask(WorkspaceMCPAPI::setAccess(u8("k1"), u8("tools:github:write"), false, *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp/workspace/tokens/k1/access");
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"scope":"tools:github:write","enabled":false})"));
    // This write must also carry an installation id.
    EXPECT_FALSE(backend.requests().last().header("X-Installation-Id").isEmpty());
}

TEST_F(WorkspaceMCPAPIWire, WithoutTheKeyWritesFailAndReadsGoWithoutIt)
{
    // From here on every key lookup in this test fails. The list call and the writes below meet
    // the same failure and differ in what they do with it.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    backend.on("GET", "/api/v1/mcp/workspace/tool-calls").always(fake::Reply::json(QJsonArray()));
    // The read is sent without the key, and the empty array decodes to an empty list, not to an
    // error.
    EXPECT_TRUE(runTask(WorkspaceMCPAPI::listToolCalls(*client)).isEmpty());
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    const std::optional<APIError> mint = apiErrorOf(WorkspaceMCPAPI::mintToken({.wyrleId = u8("w1")}, *client));
    ASSERT_TRUE(mint);
    EXPECT_NE(mint->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // A decision has no body to protect, yet it is refused just like minting, because its policy
    // includes the key and it is a write.
    const std::optional<APIError> decide =
        apiErrorOf(client->request<EmptyResponse>(WorkspaceMCPAPI::decideToolCallSpec(u8("c1"), true)));
    ASSERT_TRUE(decide);
    EXPECT_NE(decide->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // The one recorded request is the list call above.
    EXPECT_EQ(backend.requests().size(), 1) << "no write went out";
}

TEST_F(WorkspaceMCPAPIWire, ToolCallsAreDecidedWithoutABody)
{
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/reject").always(fake::Reply::empty(204));
    // The decision lies wholly in the path, so the spec is sent without a body argument and
    // nothing may be put in its place.
    runTask(client->request<EmptyResponse>(WorkspaceMCPAPI::decideToolCallSpec(u8("c/1"), false)));
    EXPECT_EQ(sent().target, "/api/v1/mcp/workspace/tool-calls/c%2F1/reject");
    EXPECT_TRUE(sent().body.isEmpty());
}

TEST_F(WorkspaceMCPAPIWire, PersonRequestsAreListedForTheirAccountAndAnsweredWithABody)
{
    backend.on("GET", "/api/v1/mcp/workspace/person-requests")
        .always(fake::Reply::json(
            QJsonDocument::fromJson(R"([{"id":"q1","wyrle_id":"w","thread_id":"t","question":"Go?","choices":[]}])")
                .array()));
    // The route is ready to answer, so this error can only come from the client: the expected user
    // uid-2 is not the one signed in.
    EXPECT_TRUE(apiErrorOf(WorkspaceMCPAPI::listPersonRequests(u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<KeyQuestion> questions = runTask(WorkspaceMCPAPI::listPersonRequests(u8("uid-1"), *client));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.constFirst().id, u8("q1"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/mcp/workspace/person-requests/{id}/answer")
        .always(fake::Reply::json(object(R"({"status":"answered"})")));
    // Sending through the generic request needs boundTo to tie the answer to an account; the spec
    // itself knows nothing of the user.
    const KeyQuestionAnswerResult result =
        runTask(client->request<KeyQuestionAnswerResult>(WorkspaceMCPAPI::answerPersonRequestSpec(u8("q/1")),
            KeyQuestionAnswer{.choice = u8("Approve")}, APIClient::RequestOptions::boundTo(u8("uid-1"))));
    EXPECT_EQ(result.status, u8("answered"));
    // These are the successful list and the answer. The call for uid-2 was never recorded.
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/mcp/workspace/person-requests/q%2F1/answer");
    // The bytes are compared exactly, so the body must be compact JSON with the choice as its only
    // key.
    EXPECT_EQ(backend.requests().last().body, QByteArray(R"({"choice":"Approve"})"));
}
