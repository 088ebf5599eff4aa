/*
 * Checks how the controller loads wyrles, provider accounts and agents, and what it shows, selects
 * and logs on the way. Most tests set up replies first, start a load, then look at the state, the
 * request counters and the captured events. Where order matters the replies are held: the test
 * inspects the state between request and answer, then finishes them in an order of its choosing.
 * Held replies are handed out in the order they were made, so they must be created in the order
 * the loads will ask.
 */
#include "viewmodels/shell/HomeController.h"

#include "api/client/APIError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/shell/HomeControllerFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

using HomeLoadingTest = test::HomeControllerFixture;

TEST_F(HomeLoadingTest, TheSnapshotShowsAtOnceAndAFailingBootstrapKeepsItWithoutAFallbackRequest)
{
    // Must come before the first wyrleIdsShown(), which makes the controller through home().
    leaveSnapshot({test::homeWyrle("w1", true), test::homeWyrle("w2")});

    // Before any answer: the snapshot's list, with its default selected.
    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w1"));

    startUpWith({test::homeAccount("a1")});
    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));
    // No request for the fallback list went out: the bootstrap failed, but the snapshot had
    // already given two wyrles to show.
    EXPECT_EQ(wyrleLists.calls, 0);
    EXPECT_FALSE(home().state().wyrlesLoadFailed());
    ASSERT_TRUE(home().state().providerAccounts());
    EXPECT_EQ(test::listIds(*home().state().providerAccounts()), QStringList{u8("a1")});
    // The list also reaches the shared app state, not just the controller's own state.
    EXPECT_EQ(appState->wyrles().size(), 2);
    EXPECT_EQ(analyticsClient.named(QStringLiteral("screen_view")).size(), 1);
}

// A first start's setting-up screen waits for the session's bootstrap
// before the content is made: the start-up load shows what it brought and
// asks for no other; a retry of the list asks again.
TEST_F(HomeLoadingTest, AStartUpRightAfterABootstrapFetchesTheWorkspaceOnce)
{
    // The route answers every request, because the retry at the end needs a second successful
    // bootstrap.
    bootstrap().always(fake::Reply::json(test::object(
        R"({"bootstrap_version":3,"user":{"id":"u1","email":"a@example.com"},"wyrles":[{"id":"w1","name":"Wyrle",)"
        R"("owner_id":"u1","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"}]})")));
    // Counts what reached the backend, so a bootstrap served from memory does not add to it.
    const auto bootstraps = [this] { return backend.requests("GET", "/api/v1/auth/workspace-bootstrap").size(); };
    // Runs before home() is first called, so the controller is made over a workspace that already
    // has its bootstrap.
    ASSERT_TRUE(test::runTask(workspace->refreshBootstrap()));
    ASSERT_EQ(bootstraps(), 1);

    startUpWith({});
    EXPECT_EQ(bootstraps(), 1);
    EXPECT_EQ(wyrleIdsShown(), QStringList{u8("w1")});
    EXPECT_EQ(wyrleLists.calls, 0);

    // The reply given through startUpWith is spent, so the second load needs one of its own. The
    // bootstrap count then goes from 1 to 2.
    providerAccounts.answer({});
    test::runTask(home().loadInitialData());
    EXPECT_EQ(bootstraps(), 2);
}

// Holding both replies makes the sequence visible. While the list is held, no accounts are asked
// for; once it is finished, the accounts are requested, but the initial load counts as done only
// after they arrive as well.
TEST_F(HomeLoadingTest, WithNothingCachedTheFallbackThenTheConnectionsLoadBeforeStartUpEnds)
{
    SharedCompletion<QList<Wyrle>> list = wyrleLists.held();
    SharedCompletion<QList<ProviderAccount>> accounts = providerAccounts.held();
    home().start();

    ASSERT_TRUE(test::pumpUntil([&] { return wyrleLists.calls == 1; }));
    // One fetch, made without force.
    EXPECT_EQ(wyrleFetches, QList<bool>{false});
    EXPECT_EQ(providerAccounts.calls, 0);
    list.finish({test::homeWyrle("w1"), test::homeWyrle("w2")});
    ASSERT_TRUE(test::pumpUntil([&] { return providerAccounts.calls == 1; }));
    EXPECT_FALSE(home().state().didLoadInitialData());
    // No wyrle is the default: the first one is selected rather than none.
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w1"));

    accounts.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().didLoadInitialData(); }));
    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));
}

TEST_F(HomeLoadingTest, TheFallbackListDecidesWhetherTheListFailed)
{
    // The flag ends up true in two cases: a missing auth token, which also empties the list, and
    // another failure with nothing to show. With w1 on screen, an ordinary failure leaves w1 in
    // place and clears the flag. An empty answer does the same, so it does not wipe a list that is
    // already shown.
    const struct
    {
        const char *name;
        QList<Wyrle> shown;
        std::optional<QList<Wyrle>> reply;
        // Used when reply holds nothing; each case has one or the other.
        std::exception_ptr error;
        QStringList expected;
        bool failed;
    } cases[] = {
        {"an empty answer keeps the shown list", {test::homeWyrle("w1")}, QList<Wyrle>(), {}, {u8("w1")}, false},
        {"an answer replaces the list", {test::homeWyrle("w1")}, QList<Wyrle>{test::homeWyrle("w2")}, {}, {u8("w2")},
            false},
        {"nobody signed in empties it", {test::homeWyrle("w1")}, std::nullopt,
            std::make_exception_ptr(APIError(apierror::NoAuthToken{})), {}, true},
        {"another failure keeps what is shown", {test::homeWyrle("w1")}, std::nullopt,
            std::make_exception_ptr(test::SampleError()), {u8("w1")}, false},
        {"another failure with nothing shown", {}, std::nullopt, std::make_exception_ptr(test::SampleError()), {},
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        home().state().setWyrles(c.shown);
        // Starts as failed, so an expected false can only come from the load itself and not from a
        // fresh controller's default.
        home().state().setWyrlesLoadFailed(true);
        if (c.reply)
            wyrleLists.answer(*c.reply);
        else
            wyrleLists.fail(c.error);
        test::runTask(home().loadWyrlesFallback());
        EXPECT_EQ(wyrleIdsShown(), c.expected);
        EXPECT_EQ(home().state().wyrlesLoadFailed(), c.failed);
    }
}

// Two loads overlap and end in reverse order. The first call takes the older reply and the second
// the newer one; when the older answer comes last, it is dropped and the list stays at "new".
TEST_F(HomeLoadingTest, OnlyTheNewestConnectionsLoadLandsAndAFailureKeepsTheList)
{
    SharedCompletion<QList<ProviderAccount>> older = providerAccounts.held();
    SharedCompletion<QList<ProviderAccount>> newer = providerAccounts.held();
    test::TaskOutcome<void> first;
    test::TaskOutcome<void> second;
    auto running1 = test::collect(home().loadProviderAccounts(), first);
    auto running2 = test::collect(home().loadProviderAccounts(), second);

    newer.finish({test::homeAccount("new")});
    ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
    older.finish({test::homeAccount("old")});
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(test::listIds(*home().state().providerAccounts()), QStringList{u8("new")});

    // Capture starts after the overlapping loads, so the one expected line belongs to the failing
    // load below.
    test::LogCapture log("quorell.shell");
    providerAccounts.fail(std::make_exception_ptr(test::SampleError()));
    test::runTask(home().loadProviderAccounts());
    EXPECT_EQ(test::listIds(*home().state().providerAccounts()), QStringList{u8("new")});
    EXPECT_EQ(log.lines(), QStringList{u8("⚠️ Failed to load provider accounts for home CTA: The sample failed.")});
}

// The last opened wyrle counts only if the list holds it: "gone" is not there, so the default w2
// is taken. With neither a last opened nor a default wyrle, the first, w1, is selected. In the
// narrow layout nothing is selected, even though w1 is the default.
TEST_F(HomeLoadingTest, TheSelectionFallsBackToTheLastOpenedThenTheDefaultThenTheFirstWyrle)
{
    const struct
    {
        const char *name;
        std::optional<QString> lastOpened;
        QList<Wyrle> wyrles;
        bool desktop;
        std::optional<QString> selected;
    } cases[] = {
        {"last opened", u8("w2"), {test::homeWyrle("w1", true), test::homeWyrle("w2")}, true, u8("w2")},
        {"default", u8("gone"), {test::homeWyrle("w1"), test::homeWyrle("w2", true)}, true, u8("w2")},
        {"no default: last opened", u8("w2"), {test::homeWyrle("w1"), test::homeWyrle("w2")}, true, u8("w2")},
        {"no default: first", std::nullopt, {test::homeWyrle("w1"), test::homeWyrle("w2")}, true, u8("w1")},
        {"narrow layout", std::nullopt, {test::homeWyrle("w1", true)}, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller starts without the previous case's selection, which would otherwise be
        // kept whenever the new list still holds it.
        controller.reset();
        // The defaults outlive the controller, so the key is removed when a case has no last
        // opened wyrle. It is written before home() makes the next controller.
        if (c.lastOpened)
            defaults.setString(QStringLiteral("lastWyrle.") + test::placeAccount, *c.lastOpened);
        else
            defaults.remove(QStringLiteral("lastWyrle.") + test::placeAccount);
        // The layout is set before the list, because setting the list is what makes the selection.
        home().setUsesDesktopShell(c.desktop);
        home().state().setWyrles(c.wyrles);
        EXPECT_EQ(home().navigator().selectedWyrleId(), c.selected);
    }

    // A list that still holds the selection keeps it.
    home().setUsesDesktopShell(true);
    home().navigator().selectWyrle(u8("w2"));
    // w3 is both the default and the first, so neither of those rules would give w2.
    home().state().setWyrles({test::homeWyrle("w3", true), test::homeWyrle("w2")});
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
}

// The match is by id, not by name: the renamed w2 takes the place of the old one, and the list
// keeps its length and order. The same list goes to the app state, and opening the settings is
// reported as a switch from the home tab to the wyrles tab.
TEST_F(HomeLoadingTest, ACreatedWyrleReplacesItsNamesakeAndOpensItsSettings)
{
    home().state().setWyrles({test::homeWyrle("w1", true), test::homeWyrle("w2")});
    Wyrle renamed = test::homeWyrle("w2");
    renamed.name = u8("Renamed");

    home().wyrleCreated(renamed);

    EXPECT_EQ(wyrleIdsShown(), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(home().state().wyrles().last().name, u8("Renamed"));
    EXPECT_EQ(appState->wyrles(), home().state().wyrles());
    ASSERT_TRUE(home().navigator().currentPlace());
    EXPECT_EQ(home().navigator().selectedWyrleId(), u8("w2"));
    EXPECT_EQ(home().navigator().currentPlace()->id(), u8("wyrle-settings-w2"));
    EXPECT_EQ(home().navigator().currentPlace()->title(), u8("Wyrle Settings"));
    const auto tabSwitch = analyticsClient.last(QStringLiteral("tab_switch"));
    EXPECT_EQ(tabSwitch[QStringLiteral("from_tab")], AnalyticsValue(u8("home")));
    EXPECT_EQ(tabSwitch[QStringLiteral("to_tab")], AnalyticsValue(u8("wyrles")));
}

TEST_F(HomeLoadingTest, CachedAgentsOfAReadyWorkspaceShowAtOnceAndRefreshInTheBackground)
{
    leaveSnapshot({test::homeWyrle("w1", true)}, {{u8("w1"), {test::homeRole("r1", "w1")}}});
    ASSERT_EQ(home().navigator().selectedWyrleId(), u8("w1"));
    ASSERT_TRUE(workspace->isWorkspaceReady());
    // Held before the load starts. The load below still runs to its end, which shows that it does
    // not wait for the refresh.
    SharedCompletion<QList<Role>> refreshed = roles.held();

    test::runTask(home().loadSelectedWyrle());
    EXPECT_EQ(test::listIds(home().state().roles()), QStringList{u8("r1")});
    EXPECT_FALSE(home().state().isLoadingRoles());
    EXPECT_EQ(analyticsClient.named(QStringLiteral("wyrle_view")).size(), 1);

    ASSERT_TRUE(test::pumpUntil([&] { return roles.calls == 1; }));
    refreshed.finish({test::homeRole("r1", "w1"), test::homeRole("r2", "w1")});
    ASSERT_TRUE(test::pumpUntil([&] { return home().state().roles().size() == 2; }));
    // The refreshed agents are written back to the workspace's cache too, so both copies hold r1
    // and r2.
    EXPECT_EQ(test::listIds(workspace->contents().rolesByWyrleId().value(u8("w1"))), (QStringList{u8("r1"), u8("r2")}));
    EXPECT_FALSE(home().state().isLoadingRoles());
}

// Here the load itself waits for the answer, unlike with a ready workspace. The loading flag stays
// off because r1 from the cache is already on show; the answer then replaces it, leaving r3 alone.
TEST_F(HomeLoadingTest, CachedAgentsBeforeTheWorkspaceIsReadyRefreshInTheForegroundWithoutTheFlag)
{
    home().state().setWyrles({test::homeWyrle("w1", true)});
    // Storing agents fills the cache without making the workspace ready, which the next line
    // confirms.
    workspace->storeRoles({test::homeRole("r1", "w1")}, u8("w1"));
    ASSERT_FALSE(workspace->isWorkspaceReady());
    SharedCompletion<QList<Role>> answer = roles.held();

    test::TaskOutcome<void> load;
    auto running = test::collect(home().loadRoles(u8("w1")), load);
    EXPECT_EQ(test::listIds(home().state().roles()), QStringList{u8("r1")});
    EXPECT_FALSE(home().state().isLoadingRoles());
    answer.finish({test::homeRole("r3", "w1")});
    ASSERT_TRUE(test::pumpUntil([&] { return load.done; }));
    EXPECT_EQ(test::listIds(home().state().roles()), QStringList{u8("r3")});
}

// The selection moves from a to b while a's request is still open. The late answer for a must not
// change the agents shown, the loading flag or the cache, since all of these now serve b's load.
TEST_F(HomeLoadingTest, SwitchingWyrlesWhileAgentsLoadShowsOnlyTheNewWyrlesAgents)
{
    // The default a is selected as soon as the list is set, so the first load is for a.
    home().state().setWyrles({test::homeWyrle("a", true), test::homeWyrle("b")});
    SharedCompletion<QList<Role>> forA = roles.held();
    SharedCompletion<QList<Role>> forB = roles.held();
    test::TaskOutcome<void> loadA;
    test::TaskOutcome<void> loadB;
    auto runningA = test::collect(home().loadSelectedWyrle(), loadA);
    EXPECT_TRUE(home().state().isLoadingRoles());
    home().navigator().selectWyrle(u8("b"));
    auto runningB = test::collect(home().loadSelectedWyrle(), loadB);

    // A's late answer neither shows nor ends B's load.
    forA.finish({test::homeRole("ra", "a")});
    ASSERT_TRUE(test::pumpUntil([&] { return loadA.done; }));
    EXPECT_TRUE(home().state().roles().isEmpty());
    EXPECT_TRUE(home().state().isLoadingRoles());
    // The late answer is not cached either, so a has no entry at all, unlike b below, whose empty
    // answer is stored.
    EXPECT_FALSE(workspace->contents().rolesByWyrleId().contains(u8("a")));

    forB.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return loadB.done; }));
    EXPECT_FALSE(home().state().isLoadingRoles());
    EXPECT_EQ(roleLoads, (QStringList{u8("a"), u8("b")}));
    // Cached as empty: the next visit loads again, with the flag.
    ASSERT_TRUE(workspace->contents().rolesByWyrleId().contains(u8("b")));
    // An empty cached list gives nothing to show, so this load turns the flag on as if there were
    // no cache.
    SharedCompletion<QList<Role>> third = roles.held();
    test::TaskOutcome<void> again;
    auto runningAgain = test::collect(home().loadRoles(u8("b")), again);
    EXPECT_TRUE(home().state().isLoadingRoles());

    // Nothing selected: no agents, nothing loading.
    home().navigator().forgetWyrle(u8("b"), std::nullopt);
    home().navigator().forgetWyrle(u8("a"), std::nullopt);
    ASSERT_FALSE(home().navigator().selectedWyrleId());
    test::runTask(home().loadSelectedWyrle());
    EXPECT_FALSE(home().state().isLoadingRoles());
    EXPECT_TRUE(home().state().roles().isEmpty());
    // Finished so that the running load ends before the local outcome it reports to goes out of
    // scope.
    third.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return again.done; }));
}

TEST_F(HomeLoadingTest, AnyLoadThatYieldsWyrlesEndsTheFailedState)
{
    leaveSnapshot({test::homeWyrle("w1", true)});
    // Clears what the new controller may have taken from the snapshot, so that w1 can reappear
    // only through the load.
    home().state().setWyrles({});
    home().state().setWyrlesLoadFailed(true);
    test::LogCapture log("quorell.shell");

    // The bootstrap has no route and fails, so the wyrle comes from the cached snapshot. Having
    // one to show is enough to end the failed state, and the log line gives the count, 1.
    test::runTask(home().loadWyrles());

    EXPECT_EQ(wyrleIdsShown(), QStringList{u8("w1")});
    EXPECT_FALSE(home().state().wyrlesLoadFailed());
    EXPECT_EQ(log.lines(), QStringList{u8("✅ Loaded 1 wyrles from workspace bootstrap cache")});
}

} // namespace
