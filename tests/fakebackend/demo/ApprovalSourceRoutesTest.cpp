/*
 * Drives the routes for memory proposals and Slack drafts over HTTP, against a backend the fixture
 * starts itself. Registering the routes gives back a sources object; a test puts its proposals or
 * drafts straight into it, then reviews, approves or declines them by request and reads the lists
 * again. The requests carry a token for the first demo user.
 */
#include "platform/net/HTTPTransport.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/ApprovalSourceRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"

#include "tests/support/Async.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::fake::demo {
namespace {

class ApprovalSourceRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The routes are registered before the backend listens, and the token below is issued by
        // the identity of the same store they were given.
        sources = serveApprovalSourceRoutes(backend, store);
        // A fatal failure in SetUp keeps gtest from running the test body, so no request goes to a
        // backend that isn't listening.
        ASSERT_TRUE(backend.listen());
        const QString uid =
            fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0][QStringLiteral("uid")].toString();
        idToken = store->identity().issueTokens(uid).idToken;
    }

    // Gives the status and the parsed body; a body that isn't JSON becomes a null document, whose
    // array() is empty and whose lookups are undefined.
    std::pair<int, QJsonDocument> call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        net::HTTPRequest request;
        request.method = method;
        request.url = backend.baseUrl().resolved(QUrl(path, QUrl::StrictMode));
        request.headers.set("Authorization", "Bearer " + idToken.toUtf8());
        request.headers.set("Content-Type", "application/json");
        request.body = body;
        const net::HTTPResponse response = test::runTask(transport.send(request));
        return {response.status, QJsonDocument::fromJson(response.body)};
    }

    std::shared_ptr<DemoStore> store = std::make_shared<DemoStore>(DemoStore::seeded());
    FakeBackend backend;
    net::HTTPTransport transport;
    QString idToken;
    // Shared with the routes: what a test assigns here is what the next request finds.
    std::shared_ptr<DemoApprovalSources> sources;
};

// A pending proposal in which only the id and the staleness vary.
QJsonObject approvalProposal(const char *id, bool stale = false)
{
    return {{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("wyrle_id"), QStringLiteral("w1")},
        {QStringLiteral("proposed_content"), QStringLiteral("x")},
        {QStringLiteral("status"), QStringLiteral("pending")}, {QStringLiteral("stale"), stale}};
}

TEST_F(ApprovalSourceRoutesTest, ProposalsAreReviewedOnceAndAStaleOneCannotBeApproved)
{
    sources->memoryProposals = {approvalProposal("p1"), approvalProposal("p2", true)};
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/memory/proposals?status_filter=pending")).second.array().size(), 2);

    const auto [approved, body] =
        call("POST", QStringLiteral("/api/v1/memory/proposals/p1/review"), R"({"action":"approve"})");
    EXPECT_EQ(approved, 200);
    EXPECT_EQ(body[QStringLiteral("status")].toString(), QStringLiteral("approved"));
    // p1 is already approved, so even the opposite decision is a conflict: the first review
    // stands.
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/memory/proposals/p1/review"), R"({"action":"reject"})").first, 409);
    // p2 was never reviewed; being stale is enough to refuse an approval.
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/memory/proposals/p2/review"), R"({"action":"approve"})").first, 409);
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/memory/proposals/p2/review"), R"({"action":"maybe"})").first, 422);
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/memory/proposals/nope/review"), R"({"action":"reject"})").first,
        404);
    // Two were pending and p1 was approved. The refused reviews of p2 left it pending, so one
    // remains.
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/memory/proposals?status_filter=pending")).second.array().size(), 1);
}

TEST_F(ApprovalSourceRoutesTest, DraftsLeaveTheListWhenSentOrDeclined)
{
    sources->slackDrafts = {QJsonObject{{QStringLiteral("id"), QStringLiteral("d1")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("d2")}}};
    EXPECT_EQ(
        call("POST", QStringLiteral("/api/v1/slack/drafts/d1/approve")).second[QStringLiteral("status")].toString(),
        QStringLiteral("sent"));
    EXPECT_EQ(
        call("POST", QStringLiteral("/api/v1/slack/drafts/d2/decline")).second[QStringLiteral("status")].toString(),
        QStringLiteral("declined"));
    // A declined draft is gone, hence 404, where a reviewed proposal answers 409.
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/slack/drafts/d2/approve")).first, 404);
    EXPECT_TRUE(call("GET", QStringLiteral("/api/v1/slack/drafts")).second.array().isEmpty());
}

} // namespace
} // namespace quorell::fake::demo
