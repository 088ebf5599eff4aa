// A connected-app sign-in start against the backend on loopback: what it
// records in the app state for the browser sign-in, the attempt it opens
// and settles, and the page it hands to the browser.

#include "services/appstate/FlowValues.h"
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include "tests/support/TestText.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

class ConnectedAppSignInTest : public ConnectedAppsFixture
{
protected:
    // Expects acc-9 while the usable account is acc-1, so a mix-up of the two ids would show in
    // the request or in the record.
    QCoro::Task<std::optional<ConnectedAppSignInProblem>> start(const char *provider,
        std::optional<QString> wyrleId = std::nullopt, bool useToken = false)
    {
        return startConnectedAppSignIn(
            QString::fromLatin1(provider), std::move(wyrleId), u8("acc-9"), useToken,
            [this] {
                // Counts how often the list of usable accounts is asked for. That happens only
                // when a page is about to open for a start that is still the newest.
                ++usableAsked;
                return std::optional<QSet<QString>>(QSet<QString>{u8("acc-1")});
            },
            signInServices());
    }

    int usableAsked = 0;
};

} // namespace

TEST_F(ConnectedAppSignInTest, ATokenIsAskedForAtOnceAndAnEarlierBrowserSignInIsForgotten)
{
    // Stands for a browser sign-in that began earlier and has not come back.
    const FeatureAttempt earlier{.id = u8("earlier"), .action = FeatureAction::connectionsConnect};
    appState.flows().setConnectedAppSignInAttempt(
        AppState::ConnectedAppSignInAttempt{.provider = u8("github"), .attempt = earlier});

    const std::optional<ConnectedAppSignInProblem> problem = runTask(start("figma", u8("w1"), true));

    // The assertion also stops the test before the pointer from needsToken() is used below.
    ASSERT_TRUE(problem && problem->needsToken());
    EXPECT_EQ(problem->needsToken()->provider, u8("figma"));
    EXPECT_EQ(problem->needsToken()->wyrleId, u8("w1"));
    EXPECT_EQ(problem->needsToken()->expectedAccountId, u8("acc-9"));
    EXPECT_EQ(problem->needsToken()->attempt.action, FeatureAction::connectionsConnect);
    // A token is typed in by the user, so no start request goes to the backend.
    EXPECT_TRUE(backend.requests().isEmpty());
    // The GitHub record is gone and no new one takes its place, since no browser sign-in is under
    // way.
    EXPECT_FALSE(appState.flows().connectedAppSignInAttempt());
    EXPECT_EQ(usableAsked, 0);
    // The token attempt stays open for the sheet; nothing was sent for the forgotten one.
    EXPECT_EQ(analytics.attemptLines(), QStringList{u8("intent connections connect inline")});
}

TEST_F(ConnectedAppSignInTest, AStartThatFailsOrNamesNoHttpsPageCannotStart)
{
    // Only the refused request is reported as a server error. The other replies arrive with a body
    // that gives no usable https page, and are reported as unknown.
    const struct
    {
        const char *name;
        fake::Reply reply;
        const char *result;
    } cases[] = {
        {"500", fake::Reply::empty(500), "result failure server_error"},
        {"undecodable", fake::Reply::json(object(R"({"state":"s"})")), "result failure unknown"},
        {"empty", fake::Reply::json(object(R"({"authorization_url":""})")), "result failure unknown"},
        {"not a url", fake::Reply::json(object(R"({"authorization_url":"::not a url"})")), "result failure unknown"},
        {"http", fake::Reply::json(object(R"({"authorization_url":"http://github.com/login"})")),
            "result failure unknown"},
        {"no host", fake::Reply::json(object(R"({"authorization_url":"https:///login"})")), "result failure unknown"},
        {"file", fake::Reply::json(object(R"({"authorization_url":"file:///etc/passwd"})")), "result failure unknown"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", "/api/v1/connected-apps/github/start").once(c.reply);
        // The log grows across the cases, so mid(before) cuts out the two lines of this one.
        const qsizetype before = analytics.attemptLines().size();
        const std::optional<ConnectedAppSignInProblem> problem = runTask(start("github"));
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->couldNotStart());
        // A start records itself before it asks the backend, so a failure has to take that record
        // away again.
        EXPECT_FALSE(appState.flows().connectedAppSignInAttempt());
        EXPECT_EQ(analytics.attemptLines().mid(before),
            (QStringList{u8("intent connections connect inline"), QString::fromLatin1(c.result)}));
    }
    // A start that fails never gets as far as asking which accounts are usable.
    EXPECT_EQ(usableAsked, 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ConnectedAppSignInTest, AStartedSignInOpensItsPageAndRecordsTheAccountsUsableBefore)
{
    const auto reply = fake::Reply::json(object(R"({"authorization_url":"https://github.com/login?x=1","state":"s"})"));
    backend.on("POST", "/api/v1/connected-apps/github/start").always(reply);
    // An earlier sign-in for a wyrle, put there to see which starts leave it and which clear it.
    appState.flows().setConnectedAppSignIn(AppState::ConnectedAppSignIn{.wyrleId = u8("w1"), .provider = u8("github")});

    // For a wyrle the wyrle's own sign-in record stays.
    EXPECT_EQ(runTask(start("github", u8("w 1"))), std::nullopt);
    EXPECT_TRUE(appState.flows().connectedAppSignIn());
    // The wyrle id has a space in it, which must arrive as %20; the expected account follows it in
    // the query.
    EXPECT_EQ(backend.requests().last().target,
        "/api/v1/connected-apps/github/start?wyrle_id=w%201&expected_account_id=acc-9");

    EXPECT_EQ(runTask(start("github")), std::nullopt);
    // A start without a wyrle clears the older record, whereas the one for a wyrle above kept it.
    EXPECT_FALSE(appState.flows().connectedAppSignIn());
    const auto &recorded = appState.flows().connectedAppSignInAttempt();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->provider, u8("github"));
    // The set from before the sign-in is stored so that an account added by it can be told from
    // those already there.
    EXPECT_EQ(recorded->usableBefore, (QSet<QString>{u8("acc-1")}));
    // Once for each of the two starts, with or without a wyrle.
    EXPECT_EQ(usableAsked, 2);
    EXPECT_EQ(opened,
        (QList<QUrl>{QUrl(u8("https://github.com/login?x=1")), QUrl(u8("https://github.com/login?x=1"))}));
    // The attempt stays open for the pane that sees the new account.
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent connections connect inline"), u8("intent connections connect inline")}));
}

TEST_F(ConnectedAppSignInTest, AnOvertakenStartStillOpensItsPageButLeavesTheNewerRecord)
{
    // Two providers have two paths and so two gates, which lets the test choose the order of the
    // replies.
    const std::shared_ptr<fake::Gate> first = backend.on("POST", "/api/v1/connected-apps/github/start").hold();
    const std::shared_ptr<fake::Gate> second = backend.on("POST", "/api/v1/connected-apps/slack/start").hold();
    QCoro::Task<std::optional<ConnectedAppSignInProblem>> older = start("github");
    // The older start must have recorded itself and sent its request before the newer one begins,
    // or the order would be left to chance.
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived(); }));
    QCoro::Task<std::optional<ConnectedAppSignInProblem>> newer = start("slack");
    ASSERT_TRUE(pumpUntil([&] { return second->hasArrived(); }));

    first->release(fake::Reply::json(object(R"({"authorization_url":"https://github.com/a"})")));
    EXPECT_EQ(runTask(std::move(older)), std::nullopt);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u8("https://github.com/a"))});
    // The older start no longer owns the record, so it has no reason to ask for the accounts.
    EXPECT_EQ(usableAsked, 0);
    ASSERT_TRUE(appState.flows().connectedAppSignInAttempt());
    EXPECT_EQ(appState.flows().connectedAppSignInAttempt()->provider, u8("slack"));
    // Slack's own reply is still held, and the set is filled in only once that reply has arrived.
    EXPECT_FALSE(appState.flows().connectedAppSignInAttempt()->usableBefore);

    // The newer one failing clears its own record; the forgotten attempt sends nothing.
    second->release(fake::Reply::empty(500));
    // This start still owns the record, so its failure may clear it; the older one had to leave it
    // alone.
    EXPECT_TRUE(runTask(std::move(newer))->couldNotStart());
    EXPECT_FALSE(appState.flows().connectedAppSignInAttempt());
    // Two intents but one result, and that is Slack's failure. GitHub's attempt was forgotten when
    // Slack's start replaced it, although its page did open.
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent connections connect inline"), u8("intent connections connect inline"),
            u8("result failure server_error")}));
}
