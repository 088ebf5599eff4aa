// The coalesced refresh requests of the thread service: one load per burst,
// one trailing load for requests during a load, and what the screens hear.

#include "services/threads/ThreadService.h"

#include "base/notify/NotificationBus.h"
#include "platform/info/InfoDictionary.h"
#include "services/account/AccountSession.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Runs the real service over the workspace store with scripted list loads, a fake clock and a bus
// whose posts are recorded. Tests compare the loads asked for with the posts heard.
class ThreadServiceRefreshRequestsTest : public WorkspaceStoreTest
{
protected:
    void SetUp() override
    {
        WorkspaceStoreTest::SetUp();
        bus.observe<ThreadListShouldRefresh>(&bus, [this](const ThreadListShouldRefresh &n) { listPosts.append(n); });
        bus.observe<DidUpdateThread>(&bus, [this](const DidUpdateThread &n) { updatePosts.append(n.thread.id); });
        bus.observe<ThreadMessagesShouldRefresh>(&bus,
            [this](const ThreadMessagesShouldRefresh &n) { messagePosts.append(n); });
    }

    // The signed-in uid-a with w1 (the default) and w2; t1 listed in w2.
    void ready(bool withDefault = true)
    {
        // The same uid as the session's. Tests change this one later to tell the signed-in user
        // from the session's.
        signedIn = u8("uid-a");
        WorkspaceDiskSnapshot snapshot = listSnapshot("uid-a");
        snapshot.wyrles = {listWyrle("w1", withDefault), listWyrle("w2")};
        snapshot.threadsByWyrleId = {{u8("w2"), {listThread("t1", "w2", 1)}}};
        store().applySnapshot(snapshot, false, true);
    }

    ThreadService &service()
    {
        // Built on first use and then kept, so requests in one test share the service's gates.
        // After endSession the next call would build a new one.
        if (!m_service)
            m_service = std::make_unique<ThreadService>(ThreadService::Dependencies{
                .api = api,
                .store = store(),
                .notifications = bus,
                .clock = clock,
                .session = session,
                .loadThreadList =
                    [this](QString wyrleId, bool, QString firebaseUserId, CancellationToken token) {
                        // Noted when the load is asked for, before its scripted reply arrives. A
                        // load still held is therefore counted already.
                        loadedWyrles.append(wyrleId);
                        loadedUsers.append(firebaseUserId);
                        return lists.next(token);
                    },
            });
        return *m_service;
    }

    // Lets the requests' tasks start and the gate's wait pass.
    void passGateWait()
    {
        // Has to come before the clock moves: a task that has not reached its sleep yet would
        // count its 100 ms from after the advance.
        pumpEvents();
        clock.advance(100ms);
        pumpEvents();
    }

    QStringList listedWyrles() const
    {
        QStringList ids;
        for (const ThreadListShouldRefresh &post : listPosts)
            ids.append(post.wyrleId);
        return ids;
    }

    NotificationBus bus;
    AccountSession session{QStringLiteral("uid-a")};
    ScriptedReplies<QList<Thread>> lists;
    QStringList loadedWyrles;
    QStringList loadedUsers;
    QList<ThreadListShouldRefresh> listPosts;
    QStringList updatePosts;
    QList<ThreadMessagesShouldRefresh> messagePosts;

    // The session ends: its service goes with it.
    void endSession() { m_service.reset(); }

private:
    // Declared last, so it is destroyed before the bus, the session and the scripted lists it
    // works with.
    std::unique_ptr<ThreadService> m_service;
};

} // namespace

// Five requests 19 ms apart cover 95 ms, less than the wait of 100, so they share the load that
// starts in passGateWait.
TEST_F(ThreadServiceRefreshRequestsTest, ABurstOfListRequestsCostsOneLoadAndOneNotice)
{
    ready();
    lists.answer({listThread("t1", "w2", 1), listThread("t2", "w2", 2)});
    for (int i = 0; i < 5; ++i) {
        service().requestThreadListRefresh(u8("w2"), u8("t2"));
        pumpEvents();
        clock.advance(19ms);
    }
    passGateWait();

    EXPECT_EQ(loadedWyrles, QStringList{u8("w2")});
    ASSERT_EQ(listPosts.size(), 1);
    EXPECT_EQ(listPosts[0].wyrleId, u8("w2"));
    EXPECT_EQ(listPosts[0].threadId, u8("t2"));
    EXPECT_FALSE(isCommitted(listPosts[0]));
    // The reply held t1 before t2 and the store gives t2 first, so the order is the store's and
    // not the reply's.
    EXPECT_EQ(listIds(store().contents().threadsByWyrleId().value(u8("w2"))), (QStringList{u8("t2"), u8("t1")}));
}

// Two held replies are queued, the first for the running load and the second for the trailing one.
TEST_F(ThreadServiceRefreshRequestsTest, RequestsDuringALoadCauseExactlyOneMoreRightAfterIt)
{
    ready();
    SharedCompletion<QList<Thread>> first = lists.held();
    SharedCompletion<QList<Thread>> trailing = lists.held();
    service().requestThreadListRefresh(u8("w2"), std::nullopt);
    passGateWait();
    ASSERT_EQ(loadedWyrles.size(), 1);

    for (int i = 0; i < 3; ++i)
        service().requestThreadListRefresh(u8("w2"), std::nullopt);
    pumpEvents();
    first.finish({listThread("t1", "w2", 1)});
    pumpEvents();
    // The clock has not moved since the first load began, so the second one cannot have waited.
    EXPECT_EQ(loadedWyrles.size(), 2) << "without the tenth-second wait";
    // The first load posts its own notice without waiting for the trailing one, so two loads give
    // two notices in the end.
    EXPECT_EQ(listPosts.size(), 1);

    trailing.finish({listThread("t1", "w2", 1)});
    pumpEvents();
    EXPECT_EQ(loadedWyrles.size(), 2);
    EXPECT_EQ(listPosts.size(), 2);
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// A given wyrle wins, even with a thread that no list holds. Without one, the wyrle whose list has
// the thread is taken, then the default. With no default there is neither a load nor a notice.
TEST_F(ThreadServiceRefreshRequestsTest, TheListRefreshPicksItsWyrle)
{
    struct Case
    {
        const char *name;
        std::optional<QString> wyrleId;
        std::optional<QString> threadId;
        bool withDefault;
        QStringList loaded;
    };
    const QList<Case> cases{
        {"the given wyrle", u8("w2"), u8("t9"), true, {u8("w2")}},
        {"the wyrle whose list holds the thread", std::nullopt, u8("t1"), true, {u8("w2")}},
        {"an unknown thread: the default wyrle", std::nullopt, u8("t9"), true, {u8("w1")}},
        {"no thread: the default wyrle", std::nullopt, std::nullopt, true, {u8("w1")}},
        {"no default wyrle: nothing", std::nullopt, u8("t9"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadedWyrles.clear();
        listPosts.clear();
        // Drops a reply the case before may have left unused, so that each case starts with
        // exactly one.
        lists = {};
        lists.answer({});
        ready(c.withDefault);
        service().requestThreadListRefresh(c.wyrleId, c.threadId);
        passGateWait();
        EXPECT_EQ(loadedWyrles, c.loaded);
        EXPECT_EQ(listedWyrles(), c.loaded);
    }
}

// The session belongs to uid-a while uid-b is signed in, and the load still runs as uid-a. Then
// one request of each kind is left waiting when the service is destroyed.
TEST_F(ThreadServiceRefreshRequestsTest, RefreshesLoadAsTheSessionsUserAndEndWithTheSession)
{
    ready();
    lists.answer({listThread("t1", "w2", 1)});
    signedIn = u8("uid-b");
    service().requestThreadListRefresh(u8("w2"), std::nullopt);
    passGateWait();
    EXPECT_EQ(loadedUsers, QStringList{u8("uid-a")}) << "not whoever is signed in";

    service().requestThreadListRefresh(u8("w2"), std::nullopt);
    service().requestThreadMetadataRefresh(u8("w2"), u8("t1"));
    service().requestMessagesRefresh(u8("w2"), u8("t1"));
    // No events were pumped since the three requests, so they end before doing any work. The
    // counts below are still those of the first refresh.
    endSession();
    passGateWait();
    EXPECT_EQ(loadedWyrles.size(), 1);
    EXPECT_EQ(listPosts.size(), 1);
    EXPECT_TRUE(updatePosts.isEmpty());
    EXPECT_TRUE(messagePosts.isEmpty());
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// The notice goes out whether or not the load brought something, but the store takes neither a
// failed result nor one that was overtaken.
TEST_F(ThreadServiceRefreshRequestsTest, AFailedOrStaleListLoadStillTellsTheScreensButLeavesTheStore)
{
    ready();
    const QStringList before = listIds(store().contents().threadsByWyrleId().value(u8("w2")));

    lists.fail(std::make_exception_ptr(SampleError()));
    service().requestThreadListRefresh(u8("w2"), std::nullopt);
    passGateWait();
    EXPECT_EQ(listPosts.size(), 1) << "after a failure";

    // A newer load of the wyrle began while this one ran.
    SharedCompletion<QList<Thread>> overtaken = lists.held();
    service().requestThreadListRefresh(u8("w2"), std::nullopt);
    passGateWait();
    // Marks a newer load of w2 as begun, which makes the held one stale. Its t7 must not replace
    // the list.
    store().beginThreadLoad(u8("w2"));
    overtaken.finish({listThread("t7", "w2", 7)});
    pumpEvents();
    EXPECT_EQ(listPosts.size(), 2) << "after a stale load";
    EXPECT_EQ(listIds(store().contents().threadsByWyrleId().value(u8("w2"))), before);
}

// A metadata request fetches one thread and posts it as updated. When the fetch fails it falls
// back to a list request for the wyrle, which passes through a gate wait of its own.
TEST_F(ThreadServiceRefreshRequestsTest, AThreadThatCannotBeLoadedAsksForItsWyrlesList)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
    ready();
    Thread renamed = listThread("t1", "w2", 1);
    renamed.title = u8("renamed");
    renamed.updatedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    backend.on("GET", "/api/v1/threads/t1").once(fake::Reply::json(renamed.toJson()));
    backend.on("GET", "/api/v1/threads/gone").always(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));

    service().requestThreadMetadataRefresh(u8("w2"), u8("t1"));
    passGateWait();
    // The reply comes over a real connection to the fake backend, so the test waits for its effect
    // instead of pumping once.
    ASSERT_TRUE(pumpUntil([&] { return !updatePosts.isEmpty(); }));
    EXPECT_EQ(updatePosts, QStringList{u8("t1")});
    EXPECT_TRUE(loadedWyrles.isEmpty());

    lists.answer({listThread("t1", "w2", 1)});
    service().requestThreadMetadataRefresh(u8("w2"), u8("gone"));
    passGateWait();
    // The list request's task waits at its gate once the failure was handled.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() > 0; }));
    clock.advance(100ms);
    pumpEvents();
    EXPECT_EQ(loadedWyrles, QStringList{u8("w2")});
    ASSERT_EQ(listPosts.size(), 1);
    // The thread that could not be loaded is not named in the notice.
    EXPECT_FALSE(listPosts[0].threadId.has_value());

    // Another user signed in before the fetch went out: it is refused, and the
    // list asked for instead is the session's user's.
    SharedCompletion<> token;
    // Holds the fetch at its id token, so that the switch to uid-b falls between the request and
    // its sending.
    holdNextIdToken = token;
    lists.answer({listThread("t1", "w2", 1)});
    service().requestThreadMetadataRefresh(u8("w2"), u8("gone"));
    passGateWait();
    signedIn = u8("uid-b");
    token.finish();
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() > 0; }));
    clock.advance(100ms);
    pumpEvents();
    // Still the one request of the 404 above: the refused fetch did not reach the backend.
    EXPECT_EQ(backend.requests("GET", "/api/v1/threads/gone").size(), 1);
    EXPECT_EQ(updatePosts, QStringList{u8("t1")});
    EXPECT_EQ(loadedUsers, (QStringList{u8("uid-a"), u8("uid-a")}));
}

// The first notice comes after the usual 100 ms. Requests right after it wait until 250 ms have
// passed, 249 being too few, and then give a single notice together.
TEST_F(ThreadServiceRefreshRequestsTest, MessageNoticesComeAtMostOnceAQuarterSecondPerThread)
{
    ready();
    service().requestMessagesRefresh(std::nullopt, u8("t1"));
    service().requestMessagesRefresh(std::nullopt, u8("t1"));
    passGateWait();
    ASSERT_EQ(messagePosts.size(), 1);
    EXPECT_EQ(messagePosts[0].threadId, u8("t1"));
    EXPECT_FALSE(messagePosts[0].wyrleId.has_value());

    service().requestMessagesRefresh(std::nullopt, u8("t1"));
    service().requestMessagesRefresh(std::nullopt, u8("t1"));
    pumpEvents();
    clock.advance(249ms);
    pumpEvents();
    EXPECT_EQ(messagePosts.size(), 1);
    clock.advance(1ms);
    pumpEvents();
    EXPECT_EQ(messagePosts.size(), 2) << "one trailing notice for the requests during the spacing";

    // The key holds the wyrle as well, so this request is not slowed by the spacing of the one
    // without it and needs just the 100 ms.
    service().requestMessagesRefresh(u8("w2"), u8("t1"));
    passGateWait();
    ASSERT_EQ(messagePosts.size(), 3) << "with its wyrle, another key";
    EXPECT_EQ(messagePosts[2].wyrleId, u8("w2"));
}
