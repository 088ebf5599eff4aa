/*
 * Runs the live wiring of the change feed client against real stores and an API client that talks
 * to a fake backend. The fixture builds the workspace store and waiting work, gathers them with
 * the bus, defaults and clock into a collaborators value, and writes down what the bus announces.
 * Tests then call single dependencies from live(), run one scope through liveRefresh(), or poll a
 * whole client, and compare the outcome with the store's contents, the requests the backend
 * received and the announcements. Several hold an answer open and change the account, the store or
 * a competing load before releasing it.
 */
#include "services/changefeed/ChangeFeedLive.h"

#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/json/Document.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/account/CurrentAccount.h"
#include "services/place/PlaceStore.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tests/support/FakeAppWindows.h"
#include "tests/support/FakeNetworkPathMonitor.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

// The live record over a real workspace store, waiting work and place store,
// an API client against the fake backend, and uid-a signed in. The store's
// wyrle fetch answers serverWyrles, after holdWyrles when it is set.
class ChangeFeedClientLive : public WorkspaceStoreTest
{
protected:
    void SetUp() override
    {
        WorkspaceStoreTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // backend.
        ASSERT_TRUE(backend.listen());
        info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
        signedIn = u8("uid-a");
        // waitingWork takes its account from current, while signedIn is what a test changes to
        // switch account in the middle of a load.
        current.signIn(u8("uid-a"));
        waitingWork.emplace(WaitingWork::liveDependencies(api, current.handle(), {}));
        // The slot is filled after emplace because it refers to the object made there; the
        // workspace slot below follows the same order.
        waitingWorkSlot = *waitingWork;
        WorkspaceStore::Dependencies d = dependencies();
        d.fetchWyrles = [this](bool, CancellationToken token) -> QCoro::Task<QList<Wyrle>> {
            if (holdWyrles)
                co_await holdWyrles->wait(token);
            // serverWyrles is read after the wait, so a list changed while the fetch is held is
            // the one returned.
            co_return QList<Wyrle>(serverWyrles);
        };
        workspace = std::make_unique<WorkspaceStore>(std::move(d));
        workspaceSlot = *workspace;
        bus.observe<ThreadListShouldRefresh>(&bus, [this](const ThreadListShouldRefresh &n) {
            posted.append(u8("threadListShouldRefresh:") + n.wyrleId + (n.committed ? u8(":committed") : u8("")));
        });
        bus.observe<DidUpdateWyrle>(&bus, [this](const DidUpdateWyrle &) { posted.append(u8("didUpdateWyrle")); });
        bus.observe<DidDeleteWyrle>(&bus, [this](const DidDeleteWyrle &n) {
            posted.append(u8("didDeleteWyrle:") + n.firebaseUserId + u8(":") + n.wyrleId);
        });
    }

    // Ready for uid-a with these wyrles and lists.
    void ready(const QList<Wyrle> &wyrles, const QMap<QString, QList<Thread>> &threads = {},
        const QMap<QString, QList<Role>> &roles = {})
    {
        WorkspaceDiskSnapshot snapshot = listSnapshot("uid-a");
        snapshot.wyrles = wyrles;
        snapshot.threadsByWyrleId = threads;
        snapshot.rolesByWyrleId = roles;
        workspace->applySnapshot(snapshot, false, true);
    }

    // The slots are looked at when a refresh or dependency runs, not now: clearing workspaceSlot
    // later also takes the store away from a value made earlier.
    ChangeFeedClient::LiveCollaborators collaborators()
    {
        return {.api = api,
            .workspace = workspaceSlot,
            .waitingWork = waitingWorkSlot,
            .place = place,
            .notifications = bus,
            .defaults = defaults,
            .info = info,
            .clock = clock,
            .signedIn = signedInAs.account()};
    }

    RefreshOutcome refresh(const SyncScope &scope, const ChangeFeedClient::LiveCollaborators &c)
    {
        return runTask(ChangeFeedClient::liveRefresh(scope, c, {}));
    }

    fake::FakeBackend backend;
    std::unique_ptr<WorkspaceStore> workspace;
    OptionalRef<WorkspaceStore> workspaceSlot;
    QList<Wyrle> serverWyrles;
    std::optional<SharedCompletion<>> holdWyrles;
    NotificationBus bus;
    QStringList posted;
    CurrentAccount current{[](AccountSession &) {}};
    // The session's waiting work, as the root's slot shows it.
    std::optional<WaitingWork> waitingWork;
    OptionalRef<WaitingWork> waitingWorkSlot;
    // The signed-in session's place; none until a test makes one.
    OptionalRef<PlaceStore> place;
};

TEST_F(ChangeFeedClientLive, TheCursorIsStoredPerBackendAndAccount)
{
    const ChangeFeedClient::Dependencies d = ChangeFeedClient::live(collaborators());
    const QString key = ChangeFeedClient::cursorDefaultsKey(u8("uid-a"), info);
    // The key joins a fixed prefix, the API root and the account, so neither two backends nor two
    // accounts share an entry.
    EXPECT_EQ(key, u8("quorell.changeFeed.cursor.") + backend.baseUrl().toString() + u8("/api/v1.uid-a"));

    const ChangeFeedStoredCursor cursor{.cursor = 42, .epoch = u8("ep-1")};
    d.saveCursor(u8("uid-a"), cursor);
    EXPECT_EQ(defaults.data(key), json::encode(cursor));
    EXPECT_EQ(d.loadCursor(u8("uid-a")), cursor);
    EXPECT_EQ(d.loadCursor(u8("uid-b")), std::nullopt);

    // What is not a stored cursor reads as none.
    defaults.setString(key, u8("{\"cursor\":1,\"epoch\":\"e\"}"));
    // The text is a well-formed cursor but was stored as a string, and loading takes only data.
    EXPECT_EQ(d.loadCursor(u8("uid-a")), std::nullopt);
    defaults.setData(key, QByteArray("{\"cursor\":1}"));
    // Here the type is right but the epoch is missing, and a cursor without one is no position.
    EXPECT_EQ(d.loadCursor(u8("uid-a")), std::nullopt);

    // Another backend never reads this one's cursor.
    d.saveCursor(u8("uid-a"), cursor);
    // The address is looked up on each load, so d, made before this change, already uses the new
    // key.
    info.set(InfoKey::quorellApiUrl, u8("http://127.0.0.1:1"));
    EXPECT_EQ(d.loadCursor(u8("uid-a")), std::nullopt);
}

TEST_F(ChangeFeedClientLive, RetainedScopesAreWhatTheStoreHolds)
{
    const ChangeFeedClient::Dependencies d = ChangeFeedClient::live(collaborators());
    // These five are retained even while the store holds no wyrles.
    const QSet<SyncScope> always{SyncScope::activity(), SyncScope::place(), SyncScope::wyrles(),
        SyncScope::providerAccounts(), SyncScope::waitingWork()};
    EXPECT_EQ(d.retainedScopes(), always);

    ready({listWyrle("a"), listWyrle("b"), listWyrle("c")}, {{u8("a"), {listThread("t1", "a", 1)}}},
        {{u8("a"), {}}, {u8("b"), {}}});
    // An empty role list still counts as held, so a and b get a roles scope and c, with no entry,
    // gets none. Only a has a thread list, while bindings come with each listed wyrle.
    QSet<SyncScope> expected = always;
    expected.unite({SyncScope::wyrleThreads(u8("a")), SyncScope::roles(u8("a")), SyncScope::roles(u8("b")),
        SyncScope::bindings(u8("a")), SyncScope::bindings(u8("b")), SyncScope::bindings(u8("c"))});
    EXPECT_EQ(d.retainedScopes(), expected);
}

TEST_F(ChangeFeedClientLive, SessionsAreLookedUpByTheLowerCasedThreadId)
{
    ChangeFeedClient::LiveCollaborators c = collaborators();
    QList<WaitingWork::Session> sessions;
    // Captured by reference, so each assignment to sessions below is seen by d without building it
    // again.
    c.streaming.sessions = [&sessions] { return sessions; };
    const ChangeFeedClient::Dependencies d = ChangeFeedClient::live(c);

    WaitingWork::Session following;
    following.threadId = u8("thread-1");
    following.isSending = true;
    following.turnId = u8("turn-1");
    sessions = {following};
    EXPECT_TRUE(d.hasSession(u8("Thread-1")));
    // The turn id is matched without regard to case as well, unlike in isWaiting.
    EXPECT_TRUE(d.isAttached(u8("TURN-1"), u8("THREAD-1")));
    EXPECT_FALSE(d.hasSession(u8("thread-2")));

    const struct
    {
        const char *name;
        std::function<void(WaitingWork::Session &)> change;
    } detached[] = {
        {"another turn", [](WaitingWork::Session &s) { s.turnId = u8("turn-2"); }},
        {"its stream ended", [](WaitingWork::Session &s) { s.isSending = false; }},
        {"a terminal turn", [](WaitingWork::Session &s) { s.hasTerminalState = true; }},
    };
    // Each row spoils one condition on a fresh copy of the attached session, so a failure points
    // to that condition.
    for (const auto &c : detached) {
        SCOPED_TRACE(c.name);
        WaitingWork::Session session = following;
        c.change(session);
        sessions = {session};
        EXPECT_FALSE(d.isAttached(u8("turn-1"), u8("thread-1")));
    }
}

TEST_F(ChangeFeedClientLive, EveryTurnMayBeWaitingWhileAListingIsInFlight)
{
    const ChangeFeedClient::Dependencies d = ChangeFeedClient::live(collaborators());
    // Holding the reply keeps the listing in flight for as long as the checks need.
    const std::shared_ptr<fake::Gate> gate = backend.on("GET", "/api/v1/turns/waiting").hold();
    TaskOutcome<bool> listing;
    collect(waitingWork->refresh(), listing);
    // Until the answer is in, no turn can be ruled out, so ids never heard of count as waiting.
    EXPECT_TRUE(d.isWaiting(u8("any-turn")));
    EXPECT_TRUE(d.hasWaitingTurn(u8("any-thread")));

    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
    gate->release(fake::Reply::json(object(R"({"turns":[{"turn_id":"turn-1","thread_id":"thread-1",
        "pending":"approval","updated_at":"2024-01-02T03:04:05Z"}]})")));
    ASSERT_TRUE(pumpUntil([&] { return listing.done; }));
    EXPECT_TRUE(d.isWaiting(u8("turn-1")));
    // With the listing in, ids are compared exactly, case included.
    EXPECT_FALSE(d.isWaiting(u8("TURN-1")));
    EXPECT_TRUE(d.hasWaitingTurn(u8("thread-1")));
    EXPECT_FALSE(d.hasWaitingTurn(u8("thread-2")));
}

// A change row against the fake backend: its wyrle's threads are reloaded
// into the store, announced, and the cursor is stored once all is refreshed.
TEST_F(ChangeFeedClientLive, AThreadChangeReloadsItsWyrlesThreadsIntoTheStore)
{
    ready({listWyrle("w1", true)}, {{u8("w1"), {listThread("old", "w1", 1)}}});
    const ChangeFeedStoredCursor start{.cursor = 4, .epoch = u8("ep-1")};
    // Stored before the client is made, so the poll starts from position 4 in ep-1.
    defaults.setData(ChangeFeedClient::cursorDefaultsKey(u8("uid-a"), info), json::encode(start));
    // The reply names no epoch, so the client keeps ep-1 and moves from 4 to next_cursor 5.
    backend.on("GET", "/api/v1/changes")
        .always(fake::Reply::json(object(R"({"enabled":true,"resync":false,"more":false,"next_cursor":5,
            "changes":[{"seq":5,"kind":"thread.changed","wyrle_id":"w1","at":"2024-05-01T10:00:00Z"}]})")));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads")
        .always(fake::Reply::json(QJsonArray{listThread("t1", "w1", 5).toJson()}));

    FakeAppWindows windows;
    FakeSessionEvents session;
    FakeNetworkPathMonitor networkPath;
    ChangeFeedClient client(ChangeFeedClient::live(collaborators()),
        {.windows = windows,
            .session = session,
            .networkPath = networkPath,
            .observeAccount = [](const QObject *, std::function<void()>) { return QMetaObject::Connection(); }});
    runTask(client.pollNow());
    // Refreshes may still be running when the poll itself returns, so the store and the cursor are
    // not compared before the drains are empty.
    ASSERT_TRUE(pumpUntil([&] { return client.drains().isEmpty(); }));

    // The fetched list replaces the old one and is not merged with it: old is gone.
    EXPECT_EQ(listIds(workspace->contents().threadsByWyrleId().value(u8("w1"))), QStringList{u8("t1")});
    EXPECT_EQ(posted, QStringList{u8("threadListShouldRefresh:w1:committed")});
    const QList<fake::Request> listed = backend.requests("GET", "/api/v1/wyrles/w1/threads");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().query(), "include_archived=false");
    EXPECT_EQ(listed.first().header("Authorization"), "Bearer id-token-uid-a");
    EXPECT_EQ(client.state().cursor, (ChangeFeedStoredCursor{.cursor = 5, .epoch = u8("ep-1")}));
    EXPECT_EQ(defaults.data(ChangeFeedClient::cursorDefaultsKey(u8("uid-a"), info)),
        json::encode(ChangeFeedStoredCursor{.cursor = 5, .epoch = u8("ep-1")}));
}

TEST_F(ChangeFeedClientLive, AThreadListOvertakenByALaterLoadIsNotStored)
{
    ready({listWyrle("w1")});
    // Both rounds use the same store, so the second starts with the list stored by the first;
    // hence the check is for stale alone and not for an empty list.
    for (const bool laterApplied : {true, false}) {
        SCOPED_TRACE(laterApplied ? "the later list is stored" : "the later load is still running");
        posted.clear();
        ChangeFeedClient::LiveCollaborators c = collaborators();
        SharedCompletion<QList<Thread>> answer;
        c.listWyrleThreads = [&answer](QString, QString, CancellationToken) -> QCoro::Task<QList<Thread>> {
            co_return co_await answer.wait();
        };
        TaskOutcome<RefreshOutcome> outcome;
        collect(ChangeFeedClient::liveRefresh(SyncScope::wyrleThreads(u8("w1")), c, {}), outcome);

        // Must come after the refresh has started: load numbers tell which is newer, and taken
        // earlier this one would be the older and stale would be stored.
        const qint64 later = workspace->beginThreadLoad(u8("w1"));
        if (laterApplied)
            workspace->applyLoadedThreads({listThread("later", "w1", 2)}, u8("w1"), u8("uid-a"),
                workspace->bootstrapGeneration(), later);
        answer.finish({listThread("stale", "w1", 1)});
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));

        // A newer list already in the store serves the refresh just as well, so it counts as
        // applied. With the newer load unfinished nothing current is stored, so the scope is
        // deferred and nothing is announced.
        EXPECT_EQ(outcome.value, laterApplied ? RefreshOutcome::applied : RefreshOutcome::deferred);
        EXPECT_FALSE(listIds(workspace->contents().threadsByWyrleId().value(u8("w1"))).contains(u8("stale")));
        EXPECT_EQ(posted, laterApplied ? QStringList{u8("threadListShouldRefresh:w1:committed")} : QStringList());
    }
}

// The store goes with its account's session: a load answered after it went
// stores and announces nothing, and while no account is signed in the scopes
// that need the store ask nothing.
TEST_F(ChangeFeedClientLive, WithTheAccountsStoreGoneNothingIsStoredAskedOrAnnounced)
{
    ready({listWyrle("w1")});
    ChangeFeedClient::LiveCollaborators c = collaborators();
    SharedCompletion<QList<Thread>> answer;
    c.listWyrleThreads = [&answer](QString, QString, CancellationToken) -> QCoro::Task<QList<Thread>> {
        co_return co_await answer.wait();
    };
    TaskOutcome<RefreshOutcome> late;
    collect(ChangeFeedClient::liveRefresh(SyncScope::wyrleThreads(u8("w1")), c, {}), late);
    // The slot is emptied before the store is destroyed, so nothing can reach a dead store through
    // it.
    workspaceSlot = std::nullopt;
    workspace.reset();
    answer.finish({listThread("late", "w1", 1)});
    ASSERT_TRUE(pumpUntil([&] { return late.done; }));
    EXPECT_EQ(late.value, RefreshOutcome::deferred);

    const ChangeFeedClient::Dependencies d = ChangeFeedClient::live(c);
    EXPECT_FALSE(d.isWorkspaceReady());
    EXPECT_EQ(d.defaultWyrleId(), std::nullopt);
    EXPECT_EQ(d.latestBootstrapFeed(), std::nullopt);
    // A scope about one wyrle's lists has nothing left to bring up to date and counts as applied,
    // whereas the wyrle list and the bootstrap cannot be done without a store and fail.
    EXPECT_EQ(refresh(SyncScope::wyrleThreads(u8("w1")), c), RefreshOutcome::applied);
    EXPECT_EQ(refresh(SyncScope::roles(u8("w1")), c), RefreshOutcome::applied);
    EXPECT_EQ(refresh(SyncScope::wyrles(), c), RefreshOutcome::failed);
    EXPECT_EQ(refresh(SyncScope::bootstrap(), c), RefreshOutcome::failed);
    EXPECT_EQ(runTask(d.bootstrap({})), std::nullopt);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ChangeFeedClientLive, ScopesWithNothingToAskAnswerWithoutARequest)
{
    ready({listWyrle("w1")});
    ChangeFeedClient::LiveCollaborators c = collaborators();
    c.badgesEligible = [] { return false; };
    // A wyrle the store does not hold has no list to refresh, so the scope is done at once.
    EXPECT_EQ(refresh(SyncScope::wyrleThreads(u8("unknown")), c), RefreshOutcome::applied);
    EXPECT_EQ(refresh(SyncScope::roles(u8("unknown")), c), RefreshOutcome::applied);
    EXPECT_EQ(refresh(SyncScope::openThread(u8("t1")), c), RefreshOutcome::applied);
    EXPECT_EQ(refresh(SyncScope::place(), c), RefreshOutcome::deferred) << "the badges do not poll";
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ChangeFeedClientLive, ThePlaceScopeReadsTheSessionsPlaceAndFailsWithNone)
{
    ChangeFeedClient::LiveCollaborators c = collaborators();
    c.badgesEligible = [] { return true; };
    int reapplied = 0;
    // Counts the follow-up. The signed-out refresh must not trigger it, so two refreshes leave the
    // count at 1.
    c.reapplyBadgeFeedAfterPlaceRefresh = [&] { ++reapplied; };
    EXPECT_EQ(refresh(SyncScope::place(), c), RefreshOutcome::failed) << "signed out";
    EXPECT_TRUE(backend.requests().isEmpty());

    backend.on("GET", "/api/v1/me/place")
        .always(fake::Reply::json(QJsonObject{{u8("wyrles"), QJsonArray()}, {u8("thread_visits"), QJsonArray()}}));
    AccountSession session(u8("uid-a"));
    const BackendUser &user = session.make<BackendUser>();
    PlaceStore &store = session.make<PlaceStore>(PlaceStore::Dependencies{.session = session,
        .backendUser = user,
        .api = api,
        .clock = clock,
        .defaults = defaults});
    // Filling the slot is what turns the same refresh from failed to applied; c is not rebuilt.
    session.expose(place, store);
    EXPECT_EQ(refresh(SyncScope::place(), c), RefreshOutcome::applied);
    EXPECT_TRUE(store.hasRead());
    EXPECT_EQ(reapplied, 1);
}

TEST_F(ChangeFeedClientLive, AWyrleListRefreshRemovesWhatTheServerNoLongerLists)
{
    ready({listWyrle("w1", true), listWyrle("w2")});
    serverWyrles = {listWyrle("w1", true)};

    // The account changes meanwhile: nothing is announced or removed.
    holdWyrles = SharedCompletion<>();
    const ChangeFeedClient::LiveCollaborators c = collaborators();
    TaskOutcome<RefreshOutcome> switched;
    collect(ChangeFeedClient::liveRefresh(SyncScope::wyrles(), c, {}), switched);
    // The refresh is now waiting inside the fetch, so the account it started for is no longer the
    // one signed in when the list arrives.
    signedIn = u8("uid-b");
    holdWyrles->finish();
    ASSERT_TRUE(pumpUntil([&] { return switched.done; }));
    EXPECT_EQ(switched.value, RefreshOutcome::failed);
    EXPECT_TRUE(posted.isEmpty());
    // The list that came back lacks w2, yet the store keeps both wyrles because the answer belongs
    // to the account before.
    EXPECT_EQ(workspace->wyrles().size(), 2);

    signedIn = u8("uid-a");
    holdWyrles.reset();
    EXPECT_EQ(refresh(SyncScope::wyrles(), collaborators()), RefreshOutcome::applied);
    EXPECT_EQ(listIds(workspace->wyrles()), QStringList{u8("w1")});
    // The update is announced before the deletion, and the deletion names the account it belongs
    // to.
    EXPECT_EQ(posted, (QStringList{u8("didUpdateWyrle"), u8("didDeleteWyrle:uid-a:w2")}));
}

// The feed's connection change is the one the screens observe: the bus
// matches by type, so a second declaration of it would never arrive.
TEST_F(ChangeFeedClientLive, AConnectionChangeReachesTheConnectionObserversNamingItsWyrle)
{
    ready({listWyrle("w1")});
    QList<std::optional<QString>> heard;
    bus.observe<AIConnectionUseChanged>(&bus, [&heard](const AIConnectionUseChanged &n) { heard.append(n.wyrleId); });
    EXPECT_EQ(refresh(SyncScope::bindings(u8("w1")), collaborators()), RefreshOutcome::applied);
    EXPECT_EQ(heard, QList<std::optional<QString>>{u8("w1")});
    // A bindings scope is settled by the announcement alone; nothing is fetched here.
    EXPECT_TRUE(backend.requests().isEmpty());
}
