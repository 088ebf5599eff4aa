// The connected apps pane's model against the backend on loopback: only the
// newest account load applies, the spinner waits for every load, a browser
// sign-in's attempt closes once a load begun after it sees a new usable
// account, the MCP counts, and the disconnect.

#include "services/appstate/FlowValues.h"
#include "viewmodels/connectedapps/ConnectedAppsPaneModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds a new pane model for each test on the shared services, so no accounts, errors or loads
// carry over from one test to the next.
class ConnectedAppsPaneModelTest : public ConnectedAppsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the model is handed its services in the next
        // statement.
        ConnectedAppsFixture::SetUp();
        model = std::make_unique<ConnectedAppsPaneModel>(ConnectedAppsPaneModel::Dependencies{
            .accounts = appAccounts(),
            .mcpServers = mcpServers(),
            .workspaceMCP = workspaceMCP(),
            .appState = appState,
            .analytics = analytics.service(),
            .bus = bus,
            .activity = activity,
            .clock = clock,
            .wyrles = [] { return QList<Wyrle>{}; },
            .openURL = [this](const QUrl &page) { opened.append(page); },
        });
    }

    void TearDown() override
    {
        // A notice or an activation can start a load that the test never awaited. Waiting for the
        // count to reach zero lets such loads finish while the backend and the client are still
        // up.
        EXPECT_TRUE(pumpUntil([this] { return model->loadsInFlight() == 0; }));
        ConnectedAppsFixture::TearDown();
    }

    QStringList accountIds() const
    {
        QStringList ids;
        for (const ConnectedApp &account : model->accounts())
            ids.append(account.id);
        return ids;
    }

    // A browser sign-in of GitHub started, with the accounts the pane holds now usable before.
    FeatureAttempt startGitHubSignIn()
    {
        // Only one start is scripted, so a test that begins a second sign-in needs another reply.
        // The path says github, which relies on the catalog's first app being GitHub.
        backend.on("POST", "/api/v1/connected-apps/github/start")
            .once(fake::Reply::json(object(R"({"authorization_url":"https://github.com/login"})")));
        const AppMetadata github = AppMetadata::catalog().first();
        // A nullopt result means the start did not fail. The attempt is read from the app state
        // afterwards, so the start must have recorded it there by the time its task ends.
        EXPECT_EQ(runTask(model->startSignIn(github, std::nullopt, false)), std::nullopt);
        return appState.flows().connectedAppSignInAttempt()->attempt;
    }

    // Declared in the derived class, so it is destroyed before the services in the base classes
    // that it was given.
    std::unique_ptr<ConnectedAppsPaneModel> model;
};

} // namespace

TEST_F(ConnectedAppsPaneModelTest, OnlyTheNewestLoadAppliesAndTheSpinnerWaitsForEveryLoad)
{
    // The model counts as loading before any load was asked for.
    EXPECT_TRUE(model->isLoading());
    // Both gates are taken before either load starts. The test relies on the older load's request
    // meeting the first gate and the newer one's meeting the second.
    const std::shared_ptr<fake::Gate> first = holdList();
    const std::shared_ptr<fake::Gate> second = holdList();
    QCoro::Task<void> older = model->load();
    QCoro::Task<void> newer = model->load();
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived() && second->hasArrived(); }));
    EXPECT_EQ(model->loadsInFlight(), 2);

    // The newer load answers first and its accounts apply at once. One of the two loads is still
    // running, so the spinner stays: 2 - 1 = 1 in flight.
    release(second, accountList(QJsonArray{connectedAccount("a-1", "github"), connectedAccount("a-2", "dropbox")}));
    runTask(std::move(newer));
    EXPECT_EQ(accountIds(), (QStringList{u8("a-1"), u8("a-2")}));
    EXPECT_TRUE(model->isLoading());
    // The overtaken load ends last, failing: it changes nothing but the spinner.
    release(first, fake::Reply::empty(500));
    runTask(std::move(older));
    EXPECT_EQ(accountIds(), (QStringList{u8("a-1"), u8("a-2")}));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isLoading());
    // An app the catalog lacks is listed but shows no row.
    EXPECT_EQ(model->orderedApps().size(), 8);
    EXPECT_EQ(model->orderedApps().first().id, u8("github"));
}

TEST_F(ConnectedAppsPaneModelTest, AFailedLoadKeepsTheAccountsAndShowsItsMessageUntilDismissed)
{
    // Each once() serves a single request, so the reply for the second load is scripted only after
    // the first load has ended.
    backend.on("GET", "/api/v1/connected-apps").once(accountList(QJsonArray{connectedAccount("a-1", "slack")}));
    runTask(model->load());
    backend.on("GET", "/api/v1/connected-apps").once(fake::Reply::empty(502));
    runTask(model->load());
    EXPECT_EQ(model->errorMessage(), ConnectedAppsPaneModel::loadFailedMessage);
    // The failed load sets the message but leaves the earlier list in place, so a passing fault
    // does not empty the pane.
    EXPECT_EQ(accountIds(), QStringList{u8("a-1")});
    EXPECT_TRUE(model->listsSlack());
    model->dismissError();
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // A load cancelled with the pane tells nothing.
    CancellationSource cancel;
    const std::shared_ptr<fake::Gate> held = holdList();
    QCoro::Task<void> cancelled = model->load(cancel.token());
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The gate is never released, so the cancellation alone has to end the load. If it did not,
    // the task below would not finish and the spinner would stay.
    cancel.cancel();
    runTask(std::move(cancelled));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(ConnectedAppsPaneModelTest, ABrowserSignInClosesOnceALoadBegunAfterItShowsANewUsableAccount)
{
    backend.on("GET", "/api/v1/connected-apps").once(accountList(QJsonArray{connectedAccount("gh-1", "github")}));
    runTask(model->load());
    // A load that began before the sign-in finds a new account: not the sign-in's doing.
    const std::shared_ptr<fake::Gate> before = holdList();
    QCoro::Task<void> early = model->load();
    ASSERT_TRUE(pumpUntil([&] { return before->hasArrived(); }));
    const FeatureAttempt attempt = startGitHubSignIn();
    // The snapshot holds only gh-1: the load in progress has not been applied, so the pane does
    // not know gh-2 yet.
    EXPECT_EQ(appState.flows().connectedAppSignInAttempt()->usableBefore, QSet<QString>{u8("gh-1")});
    before->release(accountList(QJsonArray{connectedAccount("gh-1", "github"), connectedAccount("gh-2", "github")}));
    // This load began before the sign-in, so gh-2 joins the accounts counted as usable before and
    // the attempt stays open. Without that, the next load would take gh-2 for the account the
    // sign-in brought.
    runTask(std::move(early));
    EXPECT_EQ(appState.flows().connectedAppSignInAttempt()->usableBefore, (QSet<QString>{u8("gh-1"), u8("gh-2")}));

    // Nothing new, a signed-out account, another app's new account: still open.
    backend.on("GET", "/api/v1/connected-apps")
        .once(accountList(QJsonArray{connectedAccount("gh-1", "github"), connectedAccount("gh-2", "github"),
            connectedAccount("gh-3", "github", "signed_out"), connectedAccount("sl-1", "slack")}));
    // Usable GitHub accounts are now gh-1 and gh-2, and both were usable before, so nothing is
    // left over. gh-3 is signed out and sl-1 belongs to Slack, so neither counts.
    runTask(model->load());
    ASSERT_TRUE(appState.flows().connectedAppSignInAttempt());
    EXPECT_TRUE(analytics.attemptResults(attempt).isEmpty());

    // The application comes back: its load shows the new account and closes the attempt once.
    backend.on("GET", "/api/v1/connected-apps")
        .always(accountList(QJsonArray{connectedAccount("gh-1", "github"), connectedAccount("gh-4", "github")}));
    // The signal alone starts the load. gh-4 is not among gh-1 and gh-2, so it closes the attempt;
    // that gh-2 has gone from the list does not matter.
    Q_EMIT activity.becameActive();
    ASSERT_TRUE(pumpUntil([&] { return !appState.flows().connectedAppSignInAttempt(); }));
    // One more load sees gh-4 again. The single "success" below shows that a closed attempt is not
    // reported twice.
    runTask(model->load());
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")});
    EXPECT_TRUE(pumpUntil([&] { return model->loadsInFlight() == 0; }));
}

TEST_F(ConnectedAppsPaneModelTest, CountsAreLoadedOneAfterTheOtherAndAFailedOneShowsNothing)
{
    // Only active keys count: k1 is active, k2 revoked and k3 expired, which gives "1 key" in the
    // singular. An empty text stands for a count that could not be loaded, which is not the same
    // as zero, shown as "0" or "0 keys".
    const struct
    {
        const char *name;
        fake::Reply servers;
        QJsonArray keys;
        const char *serverText;
        const char *keyText;
    } cases[] = {
        {"one active key among others", fake::Reply::json(QJsonArray{}),
            QJsonArray{object(R"({"id":"k1","wyrle_id":"w","scopes":[],"status":"active"})"),
                object(R"({"id":"k2","wyrle_id":"w","scopes":[],"status":"revoked"})"),
                object(R"({"id":"k3","wyrle_id":"w","scopes":[],"status":"expired"})")},
            "0", "1 key"},
        {"servers fail, no active key", fake::Reply::empty(500), QJsonArray{}, "", "0 keys"},
        {"two keys", fake::Reply::json(QJsonArray{}),
            QJsonArray{object(R"({"id":"k1","wyrle_id":"w","scopes":[],"status":"active"})"),
                object(R"({"id":"k2","wyrle_id":"w","scopes":[],"status":"active"})")},
            "0", "2 keys"},
    };
    // Nothing has been loaded yet, so the text is empty and does not claim "0 keys".
    EXPECT_EQ(model->keyCountText(), QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", "/api/v1/mcp-servers").once(c.servers);
        backend.on("GET", "/api/v1/mcp/workspace/tokens").once(fake::Reply::json(c.keys));
        // One model goes through all the rows, so the failing servers in the second row must also
        // clear the "0" left by the first. The keys still load after that failure.
        runTask(model->loadCounts());
        EXPECT_EQ(model->serverCountText(), QString::fromLatin1(c.serverText));
        EXPECT_EQ(model->keyCountText(), QString::fromLatin1(c.keyText));
    }
    // The other way round: the servers answer and the keys fail, so the "2 keys" from the last row
    // has to disappear.
    backend.on("GET", "/api/v1/mcp-servers").once(fake::Reply::json(QJsonArray{}));
    backend.on("GET", "/api/v1/mcp/workspace/tokens").once(fake::Reply::empty(500));
    runTask(model->loadCounts());
    EXPECT_EQ(model->keyCountText(), QString());
}

TEST_F(ConnectedAppsPaneModelTest, ADisconnectFinishesItsAttemptReloadsAndTellsTheApp)
{
    int posted = 0;
    // Counts the notices. A disconnect concerns no single wyrle, so each one must carry no wyrle
    // id.
    bus.observe<ConnectedAppsDidChange>(model.get(), [&posted](const ConnectedAppsDidChange &n) {
        EXPECT_EQ(n.wyrleId, std::nullopt);
        ++posted;
    });
    // The slash in the id is deliberate. It has to be sent as acc%2F1 to stay one path segment and
    // match the {id} route.
    const ConnectedApp account{.id = u8("acc/1"), .provider = u8("github")};
    // The replies are used in order: the first disconnect gets the 500, the second the 204.
    backend.on("DELETE", "/api/v1/connected-apps/{id}").once(fake::Reply::empty(500)).once(fake::Reply::empty(204));
    backend.on("GET", "/api/v1/connected-apps").always(accountList(QJsonArray{}));

    // The caller starts the attempt and hands it over; the disconnect is what finishes it, on
    // failure as well as on success.
    const FeatureAttempt failing = analytics.service().startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    EXPECT_FALSE(runTask(model->disconnect(account, failing)));
    EXPECT_EQ(analytics.attemptResults(failing), QStringList{u8("failure server_error")});
    // After a failure the account still exists, so there is no reload and no notice to others.
    EXPECT_TRUE(backend.requests("GET", "/api/v1/connected-apps").isEmpty());
    EXPECT_EQ(posted, 0);

    const FeatureAttempt attempt = analytics.service().startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    EXPECT_TRUE(runTask(model->disconnect(account, attempt)));
    // Two requests, the failed one and the successful one, both under the encoded path.
    EXPECT_EQ(backend.requests("DELETE", "/api/v1/connected-apps/acc%2F1").size(), 2);
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")});
    EXPECT_EQ(posted, 1);
    // Its own load and the one its notice started.
    EXPECT_TRUE(pumpUntil([&] { return model->loadsInFlight() == 0; }));
    EXPECT_EQ(backend.requests("GET", "/api/v1/connected-apps").size(), 2);
}
