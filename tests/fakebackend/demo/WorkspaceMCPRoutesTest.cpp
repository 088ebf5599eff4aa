/*
 * Walks the workspace's tool calls and access keys through their life on one running backend: a
 * waiting call is approved, a key is minted, another gets a scope, and the new one is revoked.
 * Each step builds on the state left by the one before, and the positions checked in the lists
 * depend on that order. After a change, the list is fetched again to see that it took effect.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class WorkspaceMCPRoutesTest : public DemoBackendFixture
{
protected:
    // Fetches a listing anew on every call, so it shows the state after the latest change. EXPECT
    // is used because ASSERT can't return from a function that gives back a value.
    QJsonArray listed(const char *path)
    {
        const net::HTTPResponse reply = call("GET", QString::fromLatin1(path));
        EXPECT_EQ(reply.status, 200);
        return QJsonDocument::fromJson(reply.body).array();
    }
};

TEST_F(WorkspaceMCPRoutesTest, AWaitingCallIsAnsweredOnceAndKeysAreMintedGivenScopesAndRevoked)
{
    serveSignedIn();
    // Ends in a slash so that the verb, approve or reject, can be appended.
    const QString callPath = QStringLiteral("/api/v1/mcp/workspace/tool-calls/demo-tool-call/");
    EXPECT_EQ(listed("/api/v1/mcp/workspace/tool-calls")[0][QStringLiteral("status")].toString(),
        QStringLiteral("approval_pending"));
    EXPECT_EQ(call("POST", callPath + QStringLiteral("approve")).status, 204);
    // The first answer stands: the later reject is a conflict, and the status read next is still
    // approved.
    EXPECT_EQ(call("POST", callPath + QStringLiteral("reject")).status, 409) << "answered already";
    EXPECT_EQ(listed("/api/v1/mcp/workspace/tool-calls")[0][QStringLiteral("status")].toString(),
        QStringLiteral("approved"));
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/mcp/workspace/tool-calls/nope/approve")).status, 404);

    // Borrowed from the key already listed, so that minting names a wyrle the backend knows.
    const QString wyrleId = listed("/api/v1/mcp/workspace/tokens")[0][QStringLiteral("wyrle_id")].toString();
    const net::HTTPResponse minted = call("POST", QStringLiteral("/api/v1/mcp/workspace/tokens"),
        QJsonDocument(
            QJsonObject{{QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("label"), QStringLiteral("CI")}})
            .toJson());
    ASSERT_EQ(minted.status, 200);
    const QJsonObject reply = QJsonDocument::fromJson(minted.body).object();
    EXPECT_TRUE(reply[QStringLiteral("token")].toString().startsWith(QStringLiteral("wmcp_demo_")));
    // The reply holds the token itself at the top level and the listed details under metadata,
    // where the id is.
    const QString newId = reply[QStringLiteral("metadata")][QStringLiteral("id")].toString();
    EXPECT_EQ(listed("/api/v1/mcp/workspace/tokens")[0][QStringLiteral("id")].toString(), newId) << "newest first";
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/mcp/workspace/tokens"), R"({"wyrle_id":"no-such-wyrle"})").status,
        404);

    const QString access = QStringLiteral("/api/v1/mcp/workspace/tokens/demo-mcp-key/access");
    EXPECT_EQ(call("PUT", access, R"({"scope":"write:tasks","enabled":true})").status, 204);
    // The key changed here is at index 1, since the minted key now stands first.
    EXPECT_EQ(listed("/api/v1/mcp/workspace/tokens")[1][QStringLiteral("scopes")].toArray(),
        (QJsonArray{QStringLiteral("tools:github:read"), QStringLiteral("write:tasks")}))
        << "one copy, at the end";
    // The scope alone isn't enough: without enabled the request is refused, not taken as on or
    // off.
    EXPECT_EQ(call("PUT", access, R"({"scope":"write:tasks"})").status, 422);

    // A revoked key stays listed, marked so, as the keys page shows it.
    EXPECT_EQ(call("DELETE", QStringLiteral("/api/v1/mcp/workspace/tokens/") + newId).status, 204);
    const QJsonArray afterRevoke = listed("/api/v1/mcp/workspace/tokens");
    // The seeded key and the minted one. The mint refused for an unknown wyrle added nothing, and
    // revoking removed nothing.
    ASSERT_EQ(afterRevoke.size(), 2);
    EXPECT_EQ(afterRevoke[0][QStringLiteral("status")].toString(), QStringLiteral("revoked"));
    EXPECT_FALSE(afterRevoke[0][QStringLiteral("revoked_at")].toString().isEmpty());
    EXPECT_EQ(call("DELETE", QStringLiteral("/api/v1/mcp/workspace/tokens/no-such-key")).status, 404);

    idToken.clear();
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/mcp/workspace/tokens")).status, 401);
}

} // namespace
} // namespace quorell::fake
