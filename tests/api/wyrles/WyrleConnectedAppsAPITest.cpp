/*
 * Checks the provider account and Claude tools requests of a wyrle, and the follow-ups that run
 * once an account is added or removed. The builders are compared first as plain values, then run
 * against routes of a fake backend. For the add and remove calls the fixture supplies a follow-up
 * whose callback and bus observer write to one shared list, so that list shows which of them ran,
 * in what order and how often.
 */
#include "api/wyrles/WyrleConnectedAppsAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ClaudeTools.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// An API client whose add and remove follow-ups are recorded in order.
class WyrleConnectedAppsAPIWire : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // A notification that carried a wyrle id would be recorded as "posted for w1". The plain
        // "posted" expected in the tests therefore also shows that the notification names no
        // wyrle.
        bus.observe<AIConnectionUseChanged>(&bus, [this](const AIConnectionUseChanged &n) {
            followUps.append(n.wyrleId ? u8("posted for ") + *n.wyrleId : u8("posted"));
        });
    }

    // The callback captures this, so the follow-up must not be used after the fixture is gone; the
    // tests run each task to its end inside the test body.
    WyrleConnectedAppsAPI::AIConnectionUseFollowUp followUp()
    {
        return {.notifications = bus, .invalidateProviderAccounts = [this] { followUps.append(u8("invalidated")); }};
    }

    NotificationBus bus;
    // Both recorders append here, which keeps the order between them. A test clears it before each
    // new step so that the step is compared with its own entries only.
    QStringList followUps;
};

} // namespace

TEST(WyrleConnectedAppsAPI, RequestBuilders)
{
    using namespace WyrleConnectedAppsAPI;
    EXPECT_EQ(providerAccountsPath(u8("a/b c")), u8("/wyrles/a%2Fb%20c/provider-accounts"));
    // Only the id is escaped. The subpath is appended as given, its slash included, so "w?&="
    // becomes w%3F%26%3D and /connected-apps stays readable as a path.
    EXPECT_EQ(wyrleSubpath(u8("w?&="), u"/connected-apps"), u8("/wyrles/w%3F%26%3D/connected-apps"));

    // Among the specs below only the read of the standing permissions includes the key, and only
    // the removals accept an empty body.
    const auto policy = [](bool includesKey, APIDecodeMode mode) {
        return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = includesKey, .decodeMode = mode};
    };
    // The wyrle, account and permission ids are each escaped on their own. "p/1#" thus stays one
    // last segment, p%2F1%23, and can become neither a longer path nor a fragment.
    expectSpecCases({
        {claudeToolsSpec(u8("w/1"), u8("x?y")), "/wyrles/w%2F1/provider-accounts/x%3Fy/claude-tools", HTTPMethod::get,
            policy(false, APIDecodeMode::strict)},
        {changeClaudeToolsSpec(u8("w/1"), u8("x?y")), "/wyrles/w%2F1/provider-accounts/x%3Fy/claude-tools",
            HTTPMethod::put, policy(false, APIDecodeMode::strict)},
        {claudeMacFoldersSpec(u8("w"), u8("a b")), "/wyrles/w/provider-accounts/a%20b/claude-tools/mac-folders",
            HTTPMethod::get, policy(false, APIDecodeMode::strict)},
        {claudeDontAskThreadsSpec(u8("w"), u8("a")), "/wyrles/w/provider-accounts/a/claude-tools/dont-ask-threads",
            HTTPMethod::get, policy(false, APIDecodeMode::strict)},
        {claudeStandingPermissionsSpec(u8("w"), u8("a")), "/wyrles/w/provider-accounts/a/claude-tools/always",
            HTTPMethod::get, policy(true, APIDecodeMode::strict)},
        {removeClaudeStandingPermissionSpec(u8("w"), u8("a"), u8("p/1#")),
            "/wyrles/w/provider-accounts/a/claude-tools/always/p%2F1%23", HTTPMethod::delete_,
            policy(false, APIDecodeMode::allowEmptyBody)},
        {removeClaudeStandingPermissionSpec(u8("w"), u8("a"), u8("p/1?x")),
            "/wyrles/w/provider-accounts/a/claude-tools/always/p%2F1%3Fx", HTTPMethod::delete_,
            policy(false, APIDecodeMode::allowEmptyBody)},
    });
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(removeClaudeStandingPermissionSpec(u8("w"), u8("a"), u8("..")), APIError);
    // An empty id is refused here as well, so no path with an empty segment is ever built.
    EXPECT_THROW(providerAccountsPath(QString()), APIError);
}

TEST_F(WyrleConnectedAppsAPIWire, FetchDecodesTheWholeReplyStrictly)
{
    // The replies are served in order. The first is complete; the second has no kept_from_before,
    // and the strict decode reports that as an error instead of filling in a default.
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts")
        .once(fake::Reply::json(object(R"({"accounts":[{"id":"a1","provider":"claude_agent","display_name":"C",
            "status":"healthy","on":true,"agents":["Ada"]}],"kept_from_before":false})")))
        .once(fake::Reply::json(object(R"({"accounts":[]})")));
    const WyrleProviderAccounts accounts = runTask(WyrleConnectedAppsAPI::fetchProviderAccounts(u8("w/1"), *client));
    ASSERT_EQ(accounts.accounts.size(), 1);
    EXPECT_EQ(accounts.accounts.constFirst().agents, QStringList{u8("Ada")});
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/provider-accounts");
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());

    const auto missing = apiErrorOf(WyrleConnectedAppsAPI::fetchProviderAccounts(u8("w1"), *client));
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->caseAs<apierror::DecodingError>(), nullptr);
}

TEST_F(WyrleConnectedAppsAPIWire, AddAndRemoveInvalidateThenPostOnceOnlyOnSuccess)
{
    // An empty 200 is enough for an add to succeed, since nothing in the reply is needed.
    backend.on("PUT", "/api/v1/wyrles/{id}/provider-accounts/{account}").always(fake::Reply::empty(200));
    runTask(WyrleConnectedAppsAPI::addProviderAccount(u8("w1"), u8("x?y"), std::nullopt, followUp(), *client));
    EXPECT_EQ(sent().method, "PUT");
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/provider-accounts/x%3Fy");
    EXPECT_TRUE(sent().body.isEmpty());
    // The cache is invalidated before the notification is posted, so an observer that reloads on
    // the post does not find the old accounts still cached.
    EXPECT_EQ(followUps, (QStringList{u8("invalidated"), u8("posted")}));

    // Without this the entries of the add would still be there, and the comparison with exactly
    // two entries would fail.
    followUps.clear();
    // The first removal gets the 204 and the second, of the same account, the 403, which gives one
    // success and one failure from the same call.
    backend.on("DELETE", "/api/v1/wyrles/{id}/provider-accounts/{account}")
        .once(fake::Reply::empty(204))
        .once(fake::Reply::json(object(R"({"detail":"no"})"), 403));
    runTask(WyrleConnectedAppsAPI::removeProviderAccount(u8("w1"), u8("a1"), std::nullopt, followUp(), *client));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_EQ(followUps, (QStringList{u8("invalidated"), u8("posted")}));

    followUps.clear();
    const auto refused =
        apiErrorOf(WyrleConnectedAppsAPI::removeProviderAccount(u8("w1"), u8("a1"), std::nullopt, followUp(), *client));
    ASSERT_TRUE(refused);
    // This has to stop the test on failure: caseAs gives null for another kind of error, and the
    // next line dereferences its result.
    ASSERT_NE(refused->caseAs<apierror::HTTPError>(), nullptr);
    EXPECT_EQ(refused->caseAs<apierror::HTTPError>()->statusCode, 403);
    EXPECT_TRUE(followUps.isEmpty()) << "a failed change keeps the cache and posts nothing";
}

TEST_F(WyrleConnectedAppsAPIWire, ClaudeToolsOnTheWire)
{
    // The standing permissions go out without the key when it cannot be had.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    backend.on("GET", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/always")
        .always(fake::Reply::json(object(R"({"permissions":[]})")));
    EXPECT_TRUE(runTask(client->request<ClaudeStandingPermissions>(
                            WyrleConnectedAppsAPI::claudeStandingPermissionsSpec(u8("w"), u8("a"))))
                    .permissions.isEmpty());
    EXPECT_TRUE(sent().header("X-Wyrle-Key").isEmpty());
    // Ends the simulated failure so that the steps below do not depend on it.
    keyFailure = nullptr;

    // A change is a PUT on the read's path, its body the change, its reply an
    // allowance that an empty body cannot be.
    backend.on("PUT", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools")
        .once(fake::Reply::json(object(R"({"folders":[],"dont_ask":true})")))
        .once(fake::Reply::empty(200));
    // The folders are not set here, yet they go out as an empty array next to the two members that
    // are set, as the body check below shows.
    const ClaudeToolsChange change{.dontAsk = true, .networkHosts = QStringList{u8("*.b.c")}};
    // The reply has no network_hosts and still decodes, so that member may be absent from an
    // allowance.
    EXPECT_EQ(runTask(client->request<ClaudeToolsAllowance>(
                          WyrleConnectedAppsAPI::changeClaudeToolsSpec(u8("w"), u8("a")), change))
                  .dontAsk,
        true);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w/provider-accounts/a/claude-tools");
    EXPECT_EQ(object(backend.requests().last().body),
        object(R"({"folders":[],"dont_ask":true,"network_hosts":["*.b.c"]})"));
    // The second PUT gets a 200 with no body. Its status is a success, so it is the strict decode
    // that fails here and not the HTTP check.
    const auto empty = apiErrorOf(
        client->request<ClaudeToolsAllowance>(WyrleConnectedAppsAPI::changeClaudeToolsSpec(u8("w"), u8("a")), change));
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->caseAs<apierror::DecodingError>(), nullptr);

    backend.on("DELETE", "/api/v1/wyrles/{id}/provider-accounts/{account}/claude-tools/always/{permission}")
        .always(fake::Reply::empty(204));
    // The removal's spec allows an empty body, so the 204 completes the request. The slash in the
    // permission id reaches the backend as %2F and the route still sees one segment.
    runTask(client->request<EmptyResponse>(
        WyrleConnectedAppsAPI::removeClaudeStandingPermissionSpec(u8("w"), u8("a"), u8("p/1"))));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w/provider-accounts/a/claude-tools/always/p%2F1");
}
