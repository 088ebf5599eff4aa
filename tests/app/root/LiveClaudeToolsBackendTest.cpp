/*
 * Runs a ClaudeToolsModel over a LiveClaudeToolsBackend and checks both directions: which HTTP
 * requests go out and what the model makes of the replies. Each test first scripts the fake
 * backend's answers, then runs a model task to its end, then reads the model's state and the
 * recorded requests. Error statuses matter as much as bodies here, since some of them stand for an
 * ordinary state and not for a failure. The fixture's ids hold reserved URL characters, so every
 * path looked up also checks the percent-encoding.
 */
#include "app/root/LiveClaudeToolsBackend.h"

#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/viewmodels/connections/ClaudeToolsFixture.h"
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"
#include "viewmodels/connections/ClaudeToolsModel.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The Claude tools model over the live backend, whose requests go to the fake
// backend for the chats fixture's signed-in workspace.
class LiveClaudeToolsBackendTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        makeLiveThreadService();
        accountSession = std::make_unique<AccountSession>(signedIn.value_or(QString()));
        // Has to come before the live backend is made, which dereferences providerAccounts.
        accountSession->expose(providerAccounts,
            accountSession->make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = *accountSession,
                .notifications = notifications,
                .clock = clock}));
        live = std::make_unique<LiveClaudeToolsBackend>(*client, *providerAccounts, *threadService);
        // The slash and the question mark are deliberate: w/1 must travel as w%2F1 and a?1 as
        // a%3F1, or the requests would miss the paths built by toolsPath.
        tools = std::make_unique<ClaudeToolsModel>(QStringLiteral("w/1"), QStringLiteral("a?1"), *live, notifications);
    }

    // The suffix is appended as it stands, so a caller passes it already percent-encoded; without
    // one this is the path of the allowance itself.
    static QByteArray toolsPath(const char *suffix = "")
    {
        return QByteArray("/api/v1/wyrles/w%2F1/provider-accounts/a%3F1/claude-tools") + suffix;
    }

    // Gives the first request whose method and whole target match exactly, or null if none was
    // sent. The target is compared in its encoded form.
    const fake::Request *sentTo(const QByteArray &method, const QByteArray &target) const
    {
        for (const fake::Request &request : backend.requests())
            if (request.method == method && request.target == target)
                return &request;
        return nullptr;
    }

    OptionalRef<ProviderAccountService> providerAccounts;
    // Members are destroyed in reverse order, so the model goes before the backend it was given,
    // and that backend before the session.
    std::unique_ptr<AccountSession> accountSession;
    std::unique_ptr<LiveClaudeToolsBackend> live;
    std::unique_ptr<ClaudeToolsModel> tools;
};

TEST_F(LiveClaudeToolsBackendTest, ReadsMapTheBackendsAnswers)
{
    // A 404 for the allowance reads as no allowance at all, and loadFailed stays false.
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools")
        .always(fake::Reply::json(QJsonObject(), 404));
    // A 409 here becomes the notConnected state of the Mac folders.
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/mac-folders")
        .always(fake::Reply::json(QJsonObject(), 409));
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/dont-ask-threads")
        .always(fake::Reply::json(
            QJsonDocument::fromJson(R"({"threads":[{"thread_id":"t1","archived":false}]})").object()));
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/always")
        .always(fake::Reply::json(
            QJsonDocument::fromJson(R"({"permissions":[{"id":"p/1","kind":"command","folder_id":"f1"}]})").object()));
    runTask(tools->load());

    EXPECT_EQ(tools->allowance(), ClaudeToolsAllowance::none());
    EXPECT_FALSE(tools->loadFailed());
    EXPECT_EQ(tools->macFolders().state, ClaudeToolsModel::MacFolders::State::notConnected);
    EXPECT_EQ(test::dontAskThreadIds(tools->threads()), QStringList{QStringLiteral("t1")});
    ASSERT_EQ(tools->always().size(), 1);
    const fake::Request *always = sentTo("GET", toolsPath("/always"));
    ASSERT_TRUE(always);
    EXPECT_FALSE(always->header("X-Wyrle-Key").isEmpty()) << "the standing permissions carry the key";
    // The plain allowance read is signed in but must not carry the key header that the standing
    // permissions need.
    const fake::Request *read = sentTo("GET", toolsPath());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->header("X-Wyrle-Key").isEmpty());
    EXPECT_FALSE(read->header("Authorization").isEmpty());
}

TEST_F(LiveClaudeToolsBackendTest, ChangesSendTheirBodyAndAGoneStandingPermissionCountsAsRemoved)
{
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"folders":[],"dont_ask":false})").object()));
    backend.on("PUT", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"folders":[],"dont_ask":true})").object()));
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/dont-ask-threads")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"threads":[]})").object()));
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/always")
        .always(fake::Reply::json(QJsonDocument::fromJson(R"({"permissions":[]})").object()));
    // The permission is already gone on the backend, yet removeAlways below still reports success.
    backend.on("DELETE", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/always/{permission}")
        .always(fake::Reply::json(QJsonObject(), 404));
    // Starts the model from dont_ask false, so the true seen later can only come from the change.
    runTask(tools->loadAllowance());

    EXPECT_TRUE(runTask(tools->setDontAsk(true)));
    const fake::Request *change = sentTo("PUT", toolsPath());
    ASSERT_TRUE(change);
    // Compared as parsed objects: key order and spacing don't matter, but an extra key, even a
    // null one, fails.
    EXPECT_EQ(QJsonDocument::fromJson(change->body).object(),
        QJsonDocument::fromJson(R"({"folders":[],"dont_ask":true})").object())
        << "absent fields left out";
    EXPECT_EQ(tools->allowance()->dontAsk, true);

    // The id p/1?x must become p%2F1%3Fx in the path; left raw, its slash would add a segment and
    // its question mark would start a query.
    const ClaudeStandingPermission gone{.id = QStringLiteral("p/1?x"),
        .kind = QStringLiteral("command"),
        .folderId = QStringLiteral("f1"),
        .command = std::nullopt};
    EXPECT_TRUE(runTask(tools->removeAlways(gone)));
    EXPECT_TRUE(sentTo("DELETE", toolsPath("/always/p%2F1%3Fx")));
}

} // namespace
} // namespace quorell::test
