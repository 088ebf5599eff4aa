// A wyrle's Connections page model over the real API client and the fake
// backend on loopback: the counts and the Claude tools, each fenced by its
// generation; the sign-in finished on coming back; the notifications that
// concern this wyrle; the AI connection and account changes.

#include "services/appstate/FlowValues.h"
#include "viewmodels/connections/WyrleConnectionsPageModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/connectedapps/ConnectedAppsFixture.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

// The wyrle's own routes sit under this path. Routes outside it, such as the workspace tokens and
// the sign-in start, are written out in full by the tests.
const char *const connectionsPagePrefix = "/api/v1/wyrles/w-1";

// Builds a binding as the backend sends it: read_only, with no resources, and named after its
// provider, so slack becomes Demo slack.
QJsonObject connectionsPageBinding(const char *provider, const char *accountId, const char *status = "connected")
{
    return QJsonObject{{u8("provider"), u8(provider)}, {u8("connected_account_id"), u8(accountId)},
        {u8("display_name"), u8("Demo ") + u8(provider)}, {u8("account_status"), u8(status)},
        {u8("access_mode"), u8("read_only")}, {u8("resource_config"), QJsonObject{}}};
}

// Builds an account that could be bound. It uses the key status where a binding uses
// account_status, and leaves out the external login.
QJsonObject connectionsPageChoice(const char *provider, const char *accountId, const char *status = "connected")
{
    return QJsonObject{{u8("id"), u8(accountId)}, {u8("provider"), u8(provider)},
        {u8("display_name"), u8("Demo ") + u8(provider)}, {u8("status"), u8(status)}};
}

// Bindings and accounts are passed apart because an account can be listed without being bound,
// which several tests depend on.
fake::Reply connectionsPageApps(const QJsonArray &bindings, const QJsonArray &accounts)
{
    return fake::Reply::json(
        QJsonObject{{u8("bindings"), bindings}, {u8("accounts"), accounts}, {u8("kept_from_before"), false}});
}

// Builds a healthy AI connection whose id also serves as its name, with no agents using it.
QJsonObject connectionsPageAIAccount(const char *id, const char *provider, bool on)
{
    return QJsonObject{{u8("id"), u8(id)}, {u8("provider"), u8(provider)}, {u8("display_name"), u8(id)},
        {u8("status"), u8("healthy")}, {u8("on"), on}, {u8("agents"), QJsonArray{}}};
}

fake::Reply connectionsPageAIAccounts(const QJsonArray &accounts)
{
    return fake::Reply::json(QJsonObject{{u8("accounts"), accounts}, {u8("kept_from_before"), false}});
}

// Puts the page model on top of the real manager and API client, so a test scripts HTTP replies
// and checks the requests that arrive. The apps model is kept beside the page because tests load
// it directly and one test lets it outlive the page.
class WyrleConnectionsPageModelTest : public ConnectedAppsFixture
{
protected:
    // The base must be set up first, since the objects built here take its client, notification
    // bus, clock and other parts.
    void SetUp() override
    {
        ConnectedAppsFixture::SetUp();
        manager = std::make_unique<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [] {}});
        // Shared ownership lets the page and the test hold the same model, so destroying the page
        // does not destroy it.
        apps = std::make_shared<WyrleConnectedAppsModel>(u8("w-1"),
            WyrleConnectedAppsModel::Dependencies{.manager = *manager, .analytics = analytics.service()});
        page = std::make_unique<WyrleConnectionsPageModel>(
            Wyrle{.id = u8("w-1"), .name = u8("Studio"), .wyrleType = WyrleType::shared}, apps,
            WyrleConnectionsPageModel::Dependencies{
                .accounts = appAccounts(),
                .wyrleServers = wyrleMCPServers(),
                .workspaceMCP = workspaceMCP(),
                .appState = appState,
                .analytics = analytics.service(),
                .notifications = bus,
                .activity = activity,
                .clock = clock,
                .listProviderAccounts = [this](CancellationToken) -> QCoro::Task<QList<ProviderAccount>> {
                    // The lambda is a coroutine, so the exception is kept in the task and thrown
                    // where the page awaits it. An unset fullAccounts thus acts as a failed
                    // listing.
                    if (!fullAccounts)
                        throw std::runtime_error("no list");
                    co_return *fullAccounts;
                },
                .claudeTools =
                    [this](QString wyrleId, QString accountId, CancellationToken token) {
                        // Uses the real request function, so the calls for Claude tools reach the
                        // fake backend and can be counted there.
                        return WyrleConnectedAppsAPI::fetchClaudeTools(std::move(wyrleId), std::move(accountId),
                            *client, std::move(token));
                    },
                .openURL = [this](const QUrl &url) { opened.append(url); },
            });
    }

    void TearDown() override
    {
        // Work still running may use the page, so it has to end before the page goes. This line
        // also needs a page to exist: a test that resets it must build another before it returns.
        EXPECT_TRUE(pumpUntil([this] { return page->tasksRunning() == 0; }));
        // Taken down in the reverse order of SetUp: the page, then the model it uses, then the
        // base.
        page.reset();
        apps.reset();
        ConnectedAppsFixture::TearDown();
    }

    std::string path(const char *suffix) const { return std::string(connectionsPagePrefix) + suffix; }

    // Returns the backend's route for one of this wyrle's paths, so that replies can be scripted
    // on it. Scripted replies are used in the order they are added.
    fake::Route &route(const char *method, const char *suffix)
    {
        return backend.on(method, QByteArray::fromStdString(path(suffix)));
    }

    // Counts the requests received so far in the test, so a check for no new request compares two
    // readings.
    int calls(const char *method, const char *suffix) const
    {
        return static_cast<int>(backend.requests(method, path(suffix)).size());
    }

    // Declared in the order they are built, each one resting on those before it.
    std::unique_ptr<WyrleConnectedAppsManager> manager;
    std::shared_ptr<WyrleConnectedAppsModel> apps;
    std::unique_ptr<WyrleConnectionsPageModel> page;
    // The full account list the page gets when it looks for a key to replace. While unset, the
    // listing throws.
    std::optional<QList<ProviderAccount>> fullAccounts;
};

} // namespace

TEST(WyrleConnectionsTexts, CountsAccountNamesAndAppOrder)
{
    // An unknown count gives an empty text, while a known zero is written out. The page needs the
    // difference so that a failed load does not read as none.
    EXPECT_EQ(wyrleServersOnText(std::nullopt), QString());
    EXPECT_EQ(wyrleServersOnText(0), u8("0 on"));
    EXPECT_EQ(wyrleKeyCountText(std::nullopt), QString());
    EXPECT_EQ(wyrleKeyCountText(0), u8("0 keys"));
    // One is the singular; zero and twelve take the plural.
    EXPECT_EQ(wyrleKeyCountText(1), u8("1 key"));
    EXPECT_EQ(wyrleKeyCountText(12), u8("12 keys"));

    struct Case
    {
        // A missing login and an empty one must lead to the same fallback, so the cases below
        // cover both.
        std::optional<QString> login;
        QString id;
        QString name;
    };
    // Without a login the name gets the last four characters of the id: acct-98765 ends in 8765.
    // The id ab is shorter than that and is used whole. A login such as octo replaces the name
    // altogether.
    for (const Case &c : {Case{std::nullopt, u8("acct-98765"), u8("Demo · 8765")},
             Case{u8(""), u8("ab"), u8("Demo · ab")}, Case{u8("octo"), u8("acct-1"), u8("octo")}}) {
        EXPECT_EQ(wyrleAppAccountName(
                      ConnectedAccountChoice{.id = c.id, .displayName = u8("Demo"), .externalLogin = c.login}),
            c.name);
    }

    // Bound apps first; by name in code point order within each group.
    const QList<AppMetadata> ordered =
        orderedWyrleApps([](const QString &id) { return id == u"slack" || id == u"figma"; });
    QStringList names;
    for (const AppMetadata &app : ordered)
        names.append(app.name);
    // The size is asserted first because the checks below split the list after the two bound apps
    // and compare the six that are left.
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names.mid(0, 2), (QStringList{u8("Figma"), u8("Slack")}));
    QStringList rest = names.mid(2);
    // The rest is compared with its own sorted copy, so the names need not be listed here.
    // Comparing QString values with the less-than operator goes by character value and not by
    // locale.
    QStringList sorted = rest;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rest, sorted);
}

TEST_F(WyrleConnectionsPageModelTest, CountsOnlyTheWyrlesActiveKeysAndAFailedCountStaysUnknown)
{
    // The server count fails while the key count succeeds, which shows that one failing does not
    // take the other down.
    route("GET", "/mcp-servers").once(fake::Reply::empty(500));
    backend.on("GET", "/api/v1/mcp/workspace/tokens")
        .once(fake::Reply::json(QJsonArray{
            QJsonObject{{u8("id"), u8("k-1")}, {u8("wyrle_id"), u8("w-1")}, {u8("scopes"), QJsonArray{}},
                {u8("status"), u8("active")}},
            QJsonObject{{u8("id"), u8("k-2")}, {u8("wyrle_id"), u8("w-2")}, {u8("scopes"), QJsonArray{}},
                {u8("status"), u8("active")}},
            QJsonObject{{u8("id"), u8("k-3")}, {u8("wyrle_id"), u8("w-1")}, {u8("scopes"), QJsonArray{}},
                {u8("status"), u8("revoked")}},
        }));
    // Of the three tokens just k-1 counts: k-2 belongs to another wyrle and k-3 is revoked.
    runTask(page->loadCounts());
    // The failed count stays an empty text; 0 on would claim that no server is in use.
    EXPECT_EQ(page->serversText(), QString());
    EXPECT_EQ(page->keysText(), u8("1 key"));
}

TEST_F(WyrleConnectionsPageModelTest, AnOlderCountsLoadEndingLastChangesNothing)
{
    // The gate takes the first servers request and the reply scripted next serves the second, so
    // the older load is the one left waiting.
    const std::shared_ptr<fake::Gate> older = route("GET", "/mcp-servers").hold();
    route("GET", "/mcp-servers")
        .once(fake::Reply::json(
            QJsonObject{{u8("servers"),
                            QJsonArray{QJsonObject{{u8("id"), u8("s-1")}, {u8("name"), u8("Docs")},
                                           {u8("status"), u8("ok")}, {u8("tool_count"), 2}, {u8("on"), true}},
                                QJsonObject{{u8("id"), u8("s-2")}, {u8("name"), u8("Old")}, {u8("status"), u8("ok")},
                                    {u8("tool_count"), 1}, {u8("on"), false}}}},
                {u8("kept_from_before"), false}}));
    // Answers as often as asked, because two loads run in this test.
    backend.on("GET", "/api/v1/mcp/workspace/tokens").always(fake::Reply::json(QJsonArray{}));
    QCoro::Task<void> first = page->loadCounts();
    // The first request must have reached the gate before the second load starts, or the two could
    // swap replies.
    ASSERT_TRUE(pumpUntil([&] { return older->hasArrived(); }));
    runTask(page->loadCounts());
    // Two servers are listed but s-2 is off, so one is counted.
    EXPECT_EQ(page->serversText(), u8("1 on"));
    EXPECT_EQ(page->keysText(), u8("0 keys"));
    // The late reply lists no servers. If the older load were applied, the text would change to 0
    // on.
    older->release(fake::Reply::json(QJsonObject{{u8("servers"), QJsonArray{}}, {u8("kept_from_before"), false}}));
    runTask(std::move(first));
    EXPECT_EQ(page->serversText(), u8("1 on"));
}

TEST_F(WyrleConnectionsPageModelTest, ClaudeToolsAreAskedPerClaudeConnectionOnAndAFailureKeepsTheLastAllowance)
{
    // Four connections cover the filter: c-1 shows that the provider's letter case does not
    // matter, c-3 is a Claude connection that is off, and o-1 is on but from another provider.
    route("GET", "/provider-accounts")
        .once(connectionsPageAIAccounts(QJsonArray{connectionsPageAIAccount("c-1", "Claude_Agent", true),
            connectionsPageAIAccount("c-2", "claude_agent", true),
            connectionsPageAIAccount("c-3", "claude_agent", false), connectionsPageAIAccount("o-1", "openai", true)}));
    EXPECT_EQ(runTask(apps->loadProviderAccounts()), WyrleConnectedAppsModel::LoadResult::applied);
    EXPECT_EQ(page->claudeAccountIds(), (QStringList{u8("c-1"), u8("c-2")}));

    const QJsonObject allowance =
        object(R"({"folders":[{"id":"f-1","name":"Notes","path":"/home/demo/notes"}],"dont_ask":false})");
    // Each connection has its own request and its own reply, so one can later fail without
    // touching the other.
    route("GET", "/provider-accounts/c-1/claude-tools").once(fake::Reply::json(allowance));
    route("GET", "/provider-accounts/c-2/claude-tools").once(fake::Reply::json(allowance));
    runTask(page->loadClaudeTools());
    // Both allowances must be held first, otherwise the next step could not show that one is kept
    // and the other dropped.
    ASSERT_EQ(page->claudeTools().size(), 2);

    // c-1 fails and keeps what it had; c-2 was turned off and drops out.
    route("GET", "/provider-accounts")
        .once(connectionsPageAIAccounts(QJsonArray{connectionsPageAIAccount("c-1", "claude_agent", true),
            connectionsPageAIAccount("c-2", "claude_agent", false)}));
    // The page takes its Claude connections from the shared apps model, so reloading that model is
    // enough to change whom it asks.
    runTask(apps->loadProviderAccounts());
    route("GET", "/provider-accounts/c-1/claude-tools").once(fake::Reply::empty(500));
    runTask(page->loadClaudeTools());
    EXPECT_EQ(page->claudeTools().keys(), QList<QString>{u8("c-1")});

    // No Claude connection on: nothing asked, nothing kept.
    route("GET", "/provider-accounts").once(connectionsPageAIAccounts(QJsonArray{}));
    runTask(apps->loadProviderAccounts());
    // Earlier loads have already asked for c-1, so the count is noted here and compared after the
    // next load.
    const int asked = calls("GET", "/provider-accounts/c-1/claude-tools");
    runTask(page->loadClaudeTools());
    EXPECT_TRUE(page->claudeTools().isEmpty());
    EXPECT_EQ(calls("GET", "/provider-accounts/c-1/claude-tools"), asked);
}

TEST_F(WyrleConnectionsPageModelTest, ComingBackClosesTheAttemptOnANewAccountAndOpensTheConnectedAppOnce)
{
    // The result of the search is dereferenced directly, so slack has to be in the catalog.
    const AppMetadata slack = *std::find_if(AppMetadata::catalog().cbegin(), AppMetadata::catalog().cend(),
        [](const AppMetadata &app) { return app.id == u"slack"; });
    // Loads s-1 before the sign-in begins, which makes it part of the accounts that were usable
    // beforehand.
    route("GET", "/connected-apps").once(connectionsPageApps({}, QJsonArray{connectionsPageChoice("slack", "s-1")}));
    runTask(page->refreshApps());
    backend.on("POST", "/api/v1/connected-apps/slack/start")
        .once(fake::Reply::json(object(R"({"authorization_url":"https://slack.com/oauth"})")));
    page->connectApp(slack, std::nullopt, false);
    // The row reports success once the sign-in page has been opened. The account itself appears
    // later, when the user comes back.
    ASSERT_TRUE(pumpUntil([&] { return page->rowSignIn(u8("slack")).phase() == ActionPhase::succeeded; }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u8("https://slack.com/oauth"))});
    // Two records are kept: the sign-in says which app to open on return, and the attempt waits
    // for its analytics outcome.
    ASSERT_TRUE(appState.flows().connectedAppSignIn());
    EXPECT_EQ(appState.flows().connectedAppSignIn()->provider, u8("slack"));
    ASSERT_TRUE(appState.flows().connectedAppSignInAttempt());

    // Back without a new account: the attempt stays open and nothing opens.
    route("GET", "/connected-apps").once(connectionsPageApps({}, QJsonArray{connectionsPageChoice("slack", "s-1")}));
    // Becoming active makes the page load the apps again. The reply holds s-1 alone, which was
    // known before, so nothing counts as a finished sign-in.
    activity.becameActive();
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_TRUE(appState.flows().connectedAppSignInAttempt());
    EXPECT_FALSE(page->signedInApp());

    // Back with a new account bound: the attempt closes, the record goes and the app opens.
    route("GET", "/connected-apps")
        .always(connectionsPageApps(QJsonArray{connectionsPageBinding("slack", "s-2")},
            QJsonArray{connectionsPageChoice("slack", "s-1"), connectionsPageChoice("slack", "s-2")}));
    // Now s-2 is new, which closes the attempt, and slack is bound, which lets the page open the
    // app and clear the sign-in record.
    activity.becameActive();
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_FALSE(appState.flows().connectedAppSignInAttempt());
    EXPECT_FALSE(appState.flows().connectedAppSignIn());
    ASSERT_TRUE(page->signedInApp());
    EXPECT_EQ(page->signedInApp()->id, u8("slack"));
    page->dismissSignedInApp();
    // The same reply comes back once more. The sign-in record was used up, so the bound app does
    // not open a second time.
    activity.becameActive();
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_FALSE(page->signedInApp());
}

TEST_F(WyrleConnectionsPageModelTest, ASignInRecordOfAnotherWyrleOpensNothingHere)
{
    // Set by hand to stand for a sign-in begun on another wyrle's page. The flows are shared
    // application state, so this page sees the record too.
    appState.flows().setConnectedAppSignIn(AppState::ConnectedAppSignIn{.wyrleId = u8("w-2"), .provider = u8("slack")});
    // Slack is bound here, so the wyrle id in the record is what keeps the app from opening.
    route("GET", "/connected-apps")
        .always(connectionsPageApps(QJsonArray{connectionsPageBinding("slack", "s-1")},
            QJsonArray{connectionsPageChoice("slack", "s-1")}));
    runTask(page->refreshApps());
    EXPECT_FALSE(page->signedInApp());
    // The record must be left in place, because it still belongs to w-2.
    EXPECT_TRUE(appState.flows().connectedAppSignIn());
}

TEST_F(WyrleConnectionsPageModelTest, OnlyNotificationsNamingThisWyrleReloadButAccountChangesAlwaysDo)
{
    // Both routes can answer at any time, so an unwanted reload would show up as a counted
    // request.
    route("GET", "/connected-apps").always(connectionsPageApps({}, {}));
    route("GET", "/provider-accounts").always(connectionsPageAIAccounts({}));
    // A notification without a wyrle id is ignored just like one that names w-2.
    bus.post(AIConnectionUseChanged{});
    bus.post(AIConnectionUseChanged{.wyrleId = u8("w-2")});
    bus.post(ConnectedAppsDidChange{.wyrleId = u8("w-2")});
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_EQ(calls("GET", "/connected-apps"), 0);
    EXPECT_EQ(calls("GET", "/provider-accounts"), 0);

    // A changed AI connection of this wyrle loads the apps and the provider accounts, one request
    // each.
    bus.post(AIConnectionUseChanged{.wyrleId = u8("w-1")});
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_EQ(calls("GET", "/connected-apps"), 1);
    EXPECT_EQ(calls("GET", "/provider-accounts"), 1);
    // This notification carries no wyrle id and still leads to a reload. Together with the next
    // one it adds two app loads and one account load, taking the counts from 1 to 3 and from 1 to
    // 2.
    bus.post(ProviderAccountsDidChange{});
    bus.post(ConnectedAppsDidChange{.wyrleId = u8("w-1")});
    ASSERT_TRUE(pumpUntil([&] { return page->tasksRunning() == 0; }));
    EXPECT_EQ(calls("GET", "/connected-apps"), 3);
    EXPECT_EQ(calls("GET", "/provider-accounts"), 2);
}

TEST_F(WyrleConnectionsPageModelTest, ARefusedSwitchAndAKeyThatCannotBeFoundRaiseTheAlert)
{
    route("GET", "/provider-accounts")
        .once(connectionsPageAIAccounts(QJsonArray{connectionsPageAIAccount("o-1", "openai", false)}));
    runTask(apps->loadProviderAccounts());
    // The backend refuses the switch with a 409, and the page turns the false result into its
    // alert text.
    route("PUT", "/provider-accounts/o-1").once(fake::Reply::empty(409));
    runTask(page->setAIConnection(u8("o-1"), true));
    EXPECT_EQ(page->errorMessage(), WyrleConnectionsPageModel::changeFailedMessage);
    // The message is cleared after each step, so the next check cannot pass on an old one.
    page->dismissError();

    const WyrleProviderAccount shown = apps->providerAccounts()->accounts.first();
    // The list of full accounts is still unset, so the listing throws and the page reports that it
    // cannot open the replacement.
    runTask(page->openKeyReplacement(shown));
    EXPECT_EQ(page->errorMessage(), WyrleConnectionsPageModel::openFailedMessage);
    page->dismissError();
    // This time the listing works but has no o-1. A missing account ends in the same message as a
    // failed listing.
    fullAccounts = QList<ProviderAccount>{ProviderAccount{.id = u8("other")}};
    runTask(page->openKeyReplacement(shown));
    EXPECT_EQ(page->errorMessage(), WyrleConnectionsPageModel::openFailedMessage);
    page->dismissError();
    // With o-1 in the list the replacement opens on the full account found by its id, and no error
    // is raised.
    fullAccounts->append(ProviderAccount{.id = u8("o-1")});
    runTask(page->openKeyReplacement(shown));
    EXPECT_FALSE(page->errorMessage());
    ASSERT_TRUE(page->replacingKeyOf());
    EXPECT_EQ(page->replacingKeyOf()->id, u8("o-1"));
}

TEST_F(WyrleConnectionsPageModelTest, ChoosingAnAccountBindsItWithNothingChosenAndFlashesForTwoSeconds)
{
    // The routes below name github, so this relies on it being the first app in the catalog.
    const AppMetadata github = AppMetadata::catalog().first();
    route("GET", "/connected-apps").once(connectionsPageApps({}, QJsonArray{connectionsPageChoice("github", "g-1")}));
    runTask(page->refreshApps());
    // The save is answered with 204, and the reply scripted after it serves the reload that
    // follows.
    route("PUT", "/connected-apps/github").once(fake::Reply::empty(204));
    route("GET", "/connected-apps")
        .once(connectionsPageApps(QJsonArray{connectionsPageBinding("github", "g-1")},
            QJsonArray{connectionsPageChoice("github", "g-1")}));
    page->chooseAccount(github, u8("g-1"));
    // The phase changes before the call returns, so the row is busy before any reply has come.
    EXPECT_EQ(page->choosePhase(u8("github")), ActionPhase::working);
    // A second choice while one runs is refused.
    page->chooseAccount(github, u8("g-1"));
    // Waits for the end of the work and not for success, so a failed choice is reported by the
    // next line instead of running into the wait's limit.
    ASSERT_TRUE(pumpUntil([&] { return page->choosePhase(u8("github")) != ActionPhase::working; }));
    ASSERT_EQ(page->choosePhase(u8("github")), ActionPhase::succeeded);
    const QList<fake::Request> puts = backend.requests("PUT", path("/connected-apps/github"));
    // Two choices were made but one request arrived, which proves that the second was dropped.
    ASSERT_EQ(puts.size(), 1);
    // Compared as JSON objects, so the order of keys does not matter. No expected account is sent
    // because nothing was bound before.
    EXPECT_EQ(puts.first().json().object(),
        object(R"({"connected_account_id":"g-1","access_mode":"read_only","resource_config":{}})"));
    EXPECT_TRUE(apps->binding(u8("github")));
    // The test's clock moves just when told to. At 1999 ms success still shows, and one more
    // millisecond reaches the two seconds that end it.
    clock.advance(std::chrono::milliseconds(1999));
    // Lets pending events run before the check, so a timer that fired too early would be noticed.
    pumpEvents();
    EXPECT_EQ(page->choosePhase(u8("github")), ActionPhase::succeeded);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(pumpUntil([&] { return page->choosePhase(u8("github")) == ActionPhase::idle; }));
}

TEST_F(WyrleConnectionsPageModelTest, AChoiceOutlivesThePageThatStartedIt)
{
    const AppMetadata github = AppMetadata::catalog().first();
    route("GET", "/connected-apps").always(connectionsPageApps({}, QJsonArray{connectionsPageChoice("github", "g-1")}));
    runTask(page->refreshApps());
    // Holds the save open, so the page can be destroyed while its choice is still under way.
    const std::shared_ptr<fake::Gate> saving = route("PUT", "/connected-apps/github").hold();
    page->chooseAccount(github, u8("g-1"));
    // The request must have been sent before the page goes, otherwise the test would cover a
    // choice that had not yet reached the backend.
    ASSERT_TRUE(pumpUntil([&] { return saving->hasArrived(); }));
    page.reset();
    // After the release the model makes its reload, the second request for the apps after the
    // refresh at the start.
    saving->release(fake::Reply::empty(204));
    // The model the choice holds finishes it, reload and all.
    ASSERT_TRUE(pumpUntil([&] { return apps->changingProviders().isEmpty() && calls("GET", "/connected-apps") == 2; }));
    // TearDown asks the page for its running tasks, so there must be one again. Its callbacks can
    // stay empty because nothing in this test uses them afterwards.
    page = std::make_unique<WyrleConnectionsPageModel>(Wyrle{.id = u8("w-1")}, apps,
        WyrleConnectionsPageModel::Dependencies{.accounts = appAccounts(),
            .wyrleServers = wyrleMCPServers(),
            .workspaceMCP = workspaceMCP(),
            .appState = appState,
            .analytics = analytics.service(),
            .notifications = bus,
            .activity = activity,
            .clock = clock,
            .listProviderAccounts = {},
            .claudeTools = {},
            .openURL = {}});
}

TEST_F(WyrleConnectionsPageModelTest, ASignInBegunDuringARefreshOnlyWidensItsBaseline)
{
    // Holds the refresh so that the sign-in attempt can be recorded while the request is on its
    // way.
    const std::shared_ptr<fake::Gate> loading = route("GET", "/connected-apps").hold();
    QCoro::Task<void> refresh = page->refreshApps();
    ASSERT_TRUE(pumpUntil([&] { return loading->hasArrived(); }));
    // The attempt begins with no known accounts, so any slack account in a later reply would look
    // new to it.
    appState.flows().setConnectedAppSignInAttempt(AppState::ConnectedAppSignInAttempt{.provider = u8("slack"),
        .attempt = FeatureAttempt{.id = u8("a-1")},
        .usableBefore = QSet<QString>()});
    // This refresh was asked for before the attempt was recorded, so s-1 may have been there all
    // along. It is added to the known accounts instead of closing the attempt.
    loading->release(connectionsPageApps({}, QJsonArray{connectionsPageChoice("slack", "s-1")}));
    runTask(std::move(refresh));
    ASSERT_TRUE(appState.flows().connectedAppSignInAttempt());
    EXPECT_EQ(appState.flows().connectedAppSignInAttempt()->usableBefore, QSet<QString>{u8("s-1")});

    // The next refresh closes it only for an account that is truly new.
    route("GET", "/connected-apps").once(connectionsPageApps({}, QJsonArray{connectionsPageChoice("slack", "s-1")}));
    // The reply brings s-1 again, which is now known, so the attempt stays open.
    runTask(page->refreshApps());
    EXPECT_TRUE(appState.flows().connectedAppSignInAttempt());
    route("GET", "/connected-apps")
        .once(connectionsPageApps({},
            QJsonArray{connectionsPageChoice("slack", "s-1"), connectionsPageChoice("slack", "s-2")}));
    // A refresh begun after the attempt now finds s-2 outside the known set {s-1}, and that closes
    // it.
    runTask(page->refreshApps());
    EXPECT_FALSE(appState.flows().connectedAppSignInAttempt());
}
