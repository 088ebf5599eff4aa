// The live workspace MCP manager against the fake backend: each call's
// method, encoded path and body, the "{}" and empty replies that count as
// success, and the failures that reach the screen; the wyrles and agents as
// the root binds them.

#include "services/mcpservers/WorkspaceMCPManager.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <functional>
#include <vector>

using namespace quorell;
using namespace quorell::test;

namespace {

// The agent side of the manager is replaced by lambdas: roles yields two agents for whichever
// wyrle is asked, and visibleRoles keeps the first. A result of one agent therefore shows that the
// filter ran. The calls that go over HTTP use the base fixture's client.
class WorkspaceMCPManagerWire : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        manager = std::make_unique<WorkspaceMCPManager>(WorkspaceMCPManager::Dependencies{
            .api = *client,
            .wyrles = [](CancellationToken) -> QCoro::Task<QList<Wyrle>> { co_return QList<Wyrle>(); },
            .roles = [this](QString wyrleId, CancellationToken) -> QCoro::Task<QList<Role>> {
                // Read on each call, so a test can let one load succeed and the next fail on the
                // same manager. The lambda is a coroutine, so the exception is kept in its task
                // and surfaces where that task is awaited.
                if (rolesFail)
                    throw APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt});
                co_return QList<Role>{Role{.id = u8("r1"), .wyrleId = wyrleId, .name = u8("Ada")},
                    Role{.id = u8("r2"), .wyrleId = wyrleId, .name = u8("Hidden")}};
            },
            .visibleRoles = [](const QList<Role> &roles, const QString &) { return roles.first(1); },
        });
    }

    bool rolesFail = false;
    std::unique_ptr<WorkspaceMCPManager> manager;
};

} // namespace

TEST_F(WorkspaceMCPManagerWire, WritesGoToEncodedPathsWithTheirBodiesAndAcceptEmptyOrEmptyObjectReplies)
{
    // One row per write: the route is the pattern registered with the backend, while target is the
    // exact encoded path that must arrive. The call is stored as a function because each row runs
    // once per reply shape and needs a new task every time.
    struct Case
    {
        const char *name;
        const char *method;
        const char *route;
        std::function<QCoro::Task<void>()> call;
        const char *target;
        const char *body; // nullptr: none at all
    };
    // The ids carry characters that would change the URL if sent raw: a slash would add a segment,
    // a question mark would start the query and a hash would start the fragment. So "k?1" has to
    // arrive as k%3F1 and "c#1" as c%231.
    const std::vector<Case> cases{
        {"revoke", "DELETE", "/api/v1/mcp/workspace/tokens/{id}", [&] { return manager->revokeToken(u8("k/1 ä"), {}); },
            "/api/v1/mcp/workspace/tokens/k%2F1%20%C3%A4", nullptr},
        {"scope on", "PUT", "/api/v1/mcp/workspace/tokens/{id}/access",
            [&] { return manager->setTokenAccess(u8("k?1"), u8("tools:github:write"), true, {}); },
            "/api/v1/mcp/workspace/tokens/k%3F1/access", R"({"scope":"tools:github:write","enabled":true})"},
        {"approve", "POST", "/api/v1/mcp/workspace/tool-calls/{id}/approve",
            [&] { return manager->answerToolCall(u8("c#1"), true, {}); },
            "/api/v1/mcp/workspace/tool-calls/c%231/approve", nullptr},
        {"reject", "POST", "/api/v1/mcp/workspace/tool-calls/{id}/reject",
            [&] { return manager->answerToolCall(u8("c1"), false, {}); }, "/api/v1/mcp/workspace/tool-calls/c1/reject",
            nullptr},
    };
    // Both reply shapes go through all four rows, which makes eight calls. A manager that insisted
    // on a JSON body would fail the 204 round, and one that insisted on no body would fail the
    // other.
    for (const fake::Reply &reply : {fake::Reply::empty(204), fake::Reply::json(QJsonObject())}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // With the record emptied, the request checked below can only be the one this row
            // sent.
            backend.clearRequests();
            backend.on(c.method, c.route).always(reply);
            runTask(c.call());
            EXPECT_EQ(sent().target, c.target);
            // Bodies are compared as parsed objects, so key order and spacing do not matter, but
            // an extra or missing key does. A null body demands that no bytes were sent, not even
            // an empty object.
            if (c.body)
                EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), object(c.body));
            else
                EXPECT_TRUE(sent().body.isEmpty());
            EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
            // These calls carry the account key next to the ID token, so both headers are checked
            // on every write.
            EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
        }
    }
}

TEST_F(WorkspaceMCPManagerWire, ReadsDecodeTheirListsAndAMintLeavesAbsentFieldsOut)
{
    backend.on("GET", "/api/v1/mcp/workspace/tokens")
        .always(fake::Reply::json(QJsonArray{
            object(R"({"id":"k1","wyrle_id":"w1","scopes":["write:messages"],"status":"active"})")}));
    const QList<WorkspaceMCPTokenMetadata> keys = runTask(manager->listTokens({}));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().scopes, QStringList{u8("write:messages")});

    backend.on("GET", "/api/v1/mcp/workspace/tool-calls")
        .always(
            fake::Reply::json(QJsonArray{object(R"({"id":"c1","token_id":"k1","wyrle_id":"w1","tool":"linear.search",
            "status":"approval_pending","argument_names":["query"],"created_at":"2026-12-01T10:00:00Z"})")}));
    const QList<WorkspaceMCPToolCall> calls = runTask(manager->listToolCalls({}));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().status, u8("approval_pending"));

    backend.on("POST", "/api/v1/mcp/workspace/tokens")
        .always(fake::Reply::json(object(R"({"token":"wmcp_secret","server_url":"https://mcp.example.test",
            "metadata":{"id":"k2","wyrle_id":"w1","scopes":[],"status":"active"}})")));
    // Only three fields of the request are set. The comparison below is with the whole object, so
    // an unset field sent as null would fail it.
    const MintWorkspaceMCPTokenResponse minted =
        runTask(manager->mint({.wyrleId = u8("w1"), .ttlHours = 24, .toolScopes = QStringList{u8("tools:mcp")}}, {}));
    EXPECT_EQ(minted.metadata.id, u8("k2"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"wyrle_id":"w1","ttl_hours":24,"tool_scopes":["tools:mcp"]})"));

    // The optional separates two outcomes: a list, which may be empty, and no list because the
    // load failed. Here roles yields Ada and Hidden, and the filter leaves Ada.
    const std::optional<QList<Role>> agents = runTask(manager->agents(u8("w1"), {}));
    ASSERT_TRUE(agents);
    EXPECT_EQ(agents->size(), 1) << "only the agents the user may see";
    rolesFail = true;
    EXPECT_EQ(runTask(manager->agents(u8("w1"), {})), std::nullopt) << "a failed agent load is none, not an error";
}

TEST_F(WorkspaceMCPManagerWire, RefusalsReachTheCallerWithTheirStatusAndNothingIsSentWithoutTheAccountKey)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        int status;
        std::optional<QString> message;
    };
    // The text under "detail" becomes the error's message. The 500 row has no body, so its message
    // must be absent and not an empty string.
    const std::vector<Case> cases{
        {"400 with a message", fake::Reply::json(object(R"({"detail":"Unknown scope"})"), 400), 400,
            u8("Unknown scope")},
        {"404", fake::Reply::json(object(R"({"detail":"Not found"})"), 404), 404, u8("Not found")},
        {"409", fake::Reply::json(object(R"({"detail":"Already decided"})"), 409), 409, u8("Already decided")},
        {"500", fake::Reply::empty(500), 500, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same approval is sent for every row; only the registered reply changes, so a
        // difference in the error comes from the reply alone.
        backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/approve").always(c.reply);
        const std::optional<APIError> error = apiErrorOf(manager->answerToolCall(u8("c1"), true, {}));
        ASSERT_TRUE(error);
        const auto *http = error->caseAs<apierror::HTTPError>();
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->statusCode, c.status);
        EXPECT_EQ(http->message, c.message);
    }
    // A 401 is kept apart from the other refusals: it arrives as its own Unauthorized case and not
    // as an HTTPError with that status.
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/approve").always(fake::Reply::empty(401));
    const std::optional<APIError> unauthorized = apiErrorOf(manager->answerToolCall(u8("c1"), true, {}));
    ASSERT_TRUE(unauthorized);
    EXPECT_NE(unauthorized->caseAs<apierror::Unauthorized>(), nullptr);

    // Emptied here so that the last check of the test covers just the two calls that follow.
    backend.clearRequests();
    signedIn.reset();
    const std::optional<APIError> signedOut = apiErrorOf(manager->listTokens({}));
    ASSERT_TRUE(signedOut);
    EXPECT_NE(signedOut->caseAs<apierror::NoAuthToken>(), nullptr) << "the screen's sign-out reset hangs on this";

    // The user is signed in again so that the missing key is the only reason left for the next
    // call to fail.
    signedIn = u8("uid-1");
    // The fixture's key lookup now fails with KeyNotFound, which the caller must see as
    // EncryptionKeyUnavailable.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless = apiErrorOf(manager->revokeToken(u8("k1"), {}));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    // Both the signed-out read and the keyless write were stopped before a request went out.
    EXPECT_TRUE(backend.requests().isEmpty());
}
