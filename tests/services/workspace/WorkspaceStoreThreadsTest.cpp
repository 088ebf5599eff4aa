// The store's thread lists: loads that overlap each other and local changes,
// the recent threads and the message cache.

#include "services/workspace/WorkspaceStore.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs thread loads, local changes and removals against a store whose listing replies are
// scripted, so that a test decides which reply arrives when. A load takes a generation when it
// begins and shows it again when it is applied; the store compares it with the changes made in
// between. The tests therefore begin a load, change something, and then apply the reply. Most
// start with ready(), which signs in uid-a and loads a snapshot; without it the store has no
// account or must wait for a bootstrap. The tests use threads(), not the base fixture's store(),
// which has no scripted listing.
class WorkspaceStoreThreadsTest : public WorkspaceStoreTest
{
protected:
    // A store whose thread listing answers from server.
    WorkspaceStore &threads()
    {
        // Made on first use, so what a test sets up in info or signedIn beforehand is in place by
        // then.
        if (!m_threads) {
            WorkspaceStore::Dependencies withListing = dependencies();
            withListing.listWyrleThreads = [this](QString wyrleId, CancellationToken token) {
                // Noted before the reply is asked for, so a request whose reply is still held back
                // is already in listed.
                listed.append(wyrleId);
                return server.next(token);
            };
            m_threads = std::make_unique<WorkspaceStore>(std::move(withListing));
        }
        return *m_threads;
    }
    // Ready for uid-a with these thread lists, and the recent threads they give.
    void ready(const QMap<QString, QList<Thread>> &threadsByWyrleId = {})
    {
        // Signed in before anything is loaded, because contexts, updates and loads are checked
        // against the signed-in user. This also undoes a sign-out or another user left by an
        // earlier case in a loop.
        signedIn = u8("uid-a");
        WorkspaceDiskSnapshot snapshot = listSnapshot("uid-a");
        snapshot.threadsByWyrleId = threadsByWyrleId;
        threads().applySnapshot(snapshot, false, true);
        // The snapshot is given lists but no matching recent threads; merging each wyrle's list
        // brings the two into line.
        for (const QString &wyrleId : threadsByWyrleId.keys())
            threads().mergeRecentThreads(wyrleId);
    }
    // Applies a reply for the right account and the current bootstrap generation, so that of the
    // checks on a load only those about the wyrle and its load generation can refuse it. The
    // result is the list as stored, or nullopt for a load that was dropped.
    std::optional<QList<Thread>> apply(const QList<Thread> &loaded, const char *wyrleId, qint64 generation)
    {
        return threads().applyLoadedThreads(loaded, u8(wyrleId), u8("uid-a"), threads().bootstrapGeneration(),
            generation);
    }
    // Likewise passes the right account and generation; false then means that the thread itself
    // was refused.
    bool update(const Thread &thread)
    {
        return threads().applyThreadUpdate(thread, u8("uid-a"), threads().bootstrapGeneration());
    }
    QStringList listOf(const char *wyrleId)
    {
        // A wyrle without a cached list and one with an empty list look the same here.
        return titled(threads().contents().threadsByWyrleId().value(u8(wyrleId)));
    }
    QStringList recent() { return titled(threads().recentThreads()); }
    // Ids, with the title of a thread that does not have the server's.
    static QStringList titled(const QList<Thread> &list)
    {
        QStringList ids;
        // A thread titled "server" gives just its id, "t1"; one titled "renamed" gives
        // "t1:renamed", and one without a title "t1:". Order, membership and local titles can so
        // be compared in one list.
        for (const Thread &thread : list)
            ids.append(thread.title == u8("server") ? thread.id
                                                    : thread.id + u8(":") + thread.title.value_or(QString()));
        return ids;
    }
    static Thread titledThread(const char *id, const char *wyrleId, int minute, const char *title)
    {
        Thread thread = listThread(id, wyrleId, minute);
        thread.title = u8(title);
        return thread;
    }

    // Lets a loop start each case with a new store. The scripted replies, listed and signedIn are
    // not touched; a case that depends on them must set them itself.
    void resetThreads()
    {
        m_threads.reset();
        appState = {};
    }

    // Replies are handed out in the order in which they were scripted, one for each listing
    // request.
    ScriptedReplies<QList<Thread>> server;
    QStringList listed;

private:
    // Declared last, so it is destroyed first: the store's listing function uses server and
    // listed, which must still exist while the store does.
    std::unique_ptr<WorkspaceStore> m_threads;
};

QList<ChatMessage> threadMessages(const QStringList &threadIds)
{
    QList<ChatMessage> messages;
    // The id comes from the list's size before the append, so the messages are m0, m1 and so on,
    // whichever threads they belong to. A mixed list is thus easy to make.
    for (const QString &threadId : threadIds)
        messages.append(ChatMessage{.id = u8("m") + QString::number(messages.size()), .threadId = threadId});
    return messages;
}

} // namespace

TEST_F(WorkspaceStoreThreadsTest, LoadingNeedsAnAccount)
{
    // Nobody is signed in, as ready() was not called. The empty listed shows that the load fails
    // before a listing request is made.
    EXPECT_TRUE(isAPIError<apierror::NoAuthToken>(settled(threads().loadThreads(u8("w1"))).error));
    EXPECT_TRUE(listed.isEmpty());
}

TEST_F(WorkspaceStoreThreadsTest, AReadyStoreServesAListItHoldsAndLoadsAnEmptyOne)
{
    // Both wyrles have a cached list, but an empty one does not count as an answer in a store that
    // is already ready: w1 is served without a request, w2 is asked for.
    ready({{u8("w1"), {listThread("t1", "w1", 1)}}, {u8("w2"), {}}});

    EXPECT_EQ(titled(*settled(threads().loadThreads(u8("w1"))).value), QStringList{u8("t1")});
    EXPECT_TRUE(listed.isEmpty());

    // The reply has the older thread first. Both the result and the stored list come out newest
    // first, so the store sorts what it loads.
    server.answer({listThread("t2", "w2", 2), listThread("t3", "w2", 3)});
    EXPECT_EQ(titled(*settled(threads().loadThreads(u8("w2"))).value), (QStringList{u8("t3"), u8("t2")}));
    EXPECT_EQ(listed, QStringList{u8("w2")});
    EXPECT_EQ(listOf("w2"), (QStringList{u8("t3"), u8("t2")}));
    EXPECT_EQ(recent(), (QStringList{u8("t3"), u8("t2"), u8("t1")}));
    const auto &fence = threads().threadCacheGenerationFence();
    // The load took the newest number of the sequence when it began and was committed under that
    // same number; storing the list did not use up another.
    EXPECT_EQ(fence.committedGeneration(u8("w2")), fence.sequence);
    EXPECT_EQ(fence.loadGenerationByWyrleId.value(u8("w2")), fence.sequence);
}

TEST_F(WorkspaceStoreThreadsTest, AStoreNotReadyServesTheListOfTheBootstrapItWaitedFor)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // The address has to be in place before the first request, since the API client has no backend
    // otherwise.
    info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
    // The tail shared by both wyrles. It starts by closing the quote of the id, so that text
    // ending in "id":"w1 followed by this is a whole object.
    const QByteArray wyrle = R"(","name":"Wyrle","owner_id":"p1","created_at":"2026-03-01T10:00:00Z",)"
                             R"("updated_at":"2026-03-01T10:00:00Z"})";
    // w1's list is empty, w2 has none.
    const QJsonObject bootstrap = object(R"({"bootstrap_version":3,"user":{"id":"p1","email":"a@example.com"},)"
                                         R"("wyrles":[{"id":"w1)"
        + wyrle + R"(,{"id":"w2)" + wyrle
        + "],"
          R"("threads_by_wyrle_id":{"w1":[]}})");
    struct Case
    {
        const char *wyrleId;
        QStringList listed;
        QStringList threads;
    };
    // The bootstrap names an empty list for w1, and that is taken as the answer without a listing
    // request. It says nothing about w2, so that list is requested and t5 comes back. Compare the
    // store that is ready beforehand, which does request a list it holds as empty.
    for (const Case &c : {Case{"w1", {}, {}}, Case{"w2", {u8("w2")}, {u8("t5")}}}) {
        SCOPED_TRACE(c.wyrleId);
        // A new store is not ready, so each case has to wait for its own bootstrap. ready() is
        // left out here on purpose of that path.
        resetThreads();
        listed.clear();
        // The w1 case never uses its scripted reply; left in place it would be handed to the w2
        // case.
        server = {};
        server.answer({listThread("t5", c.wyrleId, 5)});
        signedIn = u8("uid-a");
        backend.on("GET", "/api/v1/auth/workspace-bootstrap").once(fake::Reply::json(bootstrap));

        const auto loaded = settled(threads().loadThreads(u8(c.wyrleId)));
        // Lets work that is still queued run, so that a late listing request would show in listed.
        pumpEvents();
        ASSERT_TRUE(loaded.value) << qPrintable(errorMessage(loaded.error));
        EXPECT_TRUE(threads().isWorkspaceReady());
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(titled(*loaded.value), c.threads);
    }
}

TEST_F(WorkspaceStoreThreadsTest, OfTwoOverlappingLoadsOnlyTheOneBegunLastIsStored)
{
    ready();
    // Held replies are taken in the order of the requests: the first load waits for older, the
    // second for newer.
    SharedCompletion<QList<Thread>> older = server.held();
    SharedCompletion<QList<Thread>> newer = server.held();
    Settled<QList<Thread>> first;
    Settled<QList<Thread>> second;
    auto runningFirst = settle(threads().loadThreads(u8("w1")), first);
    auto runningSecond = settle(threads().loadThreads(u8("w1")), second);

    // The replies finish in reverse. The second load began last and is stored; when the first
    // one's reply arrives, its generation is no longer the latest for w1.
    newer.finish({listThread("new", "w1", 2)});
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    older.finish({listThread("old", "w1", 1)});
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));

    EXPECT_EQ(titled(*second.value), QStringList{u8("new")});
    EXPECT_EQ(titled(*first.value), QStringList{u8("new")}); // the store's list, not its own
    EXPECT_EQ(listOf("w1"), QStringList{u8("new")});
    EXPECT_EQ(recent(), QStringList{u8("new")});
}

TEST_F(WorkspaceStoreThreadsTest, ALoadIsDroppedForADeletedWyrleAnotherAccountOrAnotherBootstrap)
{
    // The change made between the start and the end of a load. It also gets the bootstrap
    // generation the load will show, so that a case can alter or clear it.
    struct Case
    {
        const char *name;
        std::function<void(WorkspaceStore &, std::optional<qint64> &bootstrapGeneration)> meanwhile;
        bool stored;
    };
    // The first case is the control: the same load with no change is stored, so a refusal in the
    // others comes from their change. Without a bootstrap generation that check is skipped, not
    // failed.
    const Case cases[] = {
        {"nothing moved", [](WorkspaceStore &, std::optional<qint64> &) {}, true},
        {"no bootstrap generation to check", [](WorkspaceStore &, std::optional<qint64> &b) { b.reset(); }, true},
        {"another bootstrap generation", [](WorkspaceStore &, std::optional<qint64> &b) { *b += 1; }, false},
        {"another account signed in", [this](WorkspaceStore &, std::optional<qint64> &) { signedIn = u8("uid-b"); },
            false},
        {"nobody signed in", [this](WorkspaceStore &, std::optional<qint64> &) { signedIn.reset(); }, false},
        {"the wyrle removed here",
            [](WorkspaceStore &s, std::optional<qint64> &) { s.removeWyrle(u8("w1"), *s.accountMutationContext()); },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetThreads();
        ready({{u8("w1"), {listThread("t1", "w1", 1)}}});
        // Read before the change, as a real load would remember it from its start.
        std::optional<qint64> bootstrapGeneration = threads().bootstrapGeneration();
        c.meanwhile(threads(), bootstrapGeneration);
        // Begun after the change, so that only the change can drop it.
        const qint64 generation = threads().beginThreadLoad(u8("w1"));
        // The load always claims uid-a; in two cases the signed-in user has changed by now, and
        // that difference is what drops it.
        const auto stored = threads().applyLoadedThreads({listThread("t2", "w1", 2)}, u8("w1"), u8("uid-a"),
            bootstrapGeneration, generation);
        EXPECT_EQ(stored.has_value(), c.stored);
        // Checks the list as well as the result, so that a load reported as dropped cannot have
        // been stored all the same.
        EXPECT_EQ(listOf("w1").contains(u8("t2")), c.stored);
    }
}

TEST_F(WorkspaceStoreThreadsTest, ALocalRetitleOutlivesALoadBegunBeforeItButNotOneBegunAfter)
{
    ready({{u8("w1"), {listThread("t1", "w1", 1), listThread("t2", "w1", 2)}}});
    // This load begins before the rename, so its reply may not know of it.
    const qint64 before = threads().beginThreadLoad(u8("w1"));
    ASSERT_TRUE(update(titledThread("t1", "w1", 3, "renamed")));
    // The rename also gives t1 minute 3, which puts it ahead of t2 at minute 2.
    EXPECT_EQ(listOf("w1"), (QStringList{u8("t1:renamed"), u8("t2")}));
    EXPECT_EQ(recent(), (QStringList{u8("t1:renamed"), u8("t2")}));

    const QList<Thread> fromServer{listThread("t1", "w1", 1), listThread("t2", "w1", 2)};
    // The load is not dropped as a whole: the rest of the reply is stored and t1 alone keeps its
    // local copy, with both its title and its place in the order.
    const auto stored = apply(fromServer, "w1", before);
    ASSERT_TRUE(stored);
    EXPECT_EQ(titled(*stored), (QStringList{u8("t1:renamed"), u8("t2")}));
    EXPECT_EQ(recent(), (QStringList{u8("t1:renamed"), u8("t2")}));

    // A load begun after the change has seen it on the server.
    const qint64 after = threads().beginThreadLoad(u8("w1"));
    // Now the reply wins for t1 as well: the title is the server's again, and at minute 1 it falls
    // behind t2.
    EXPECT_EQ(titled(*apply(fromServer, "w1", after)), (QStringList{u8("t2"), u8("t1")}));
}

TEST_F(WorkspaceStoreThreadsTest, ALocallyArchivedThreadLeavesAndALoadBegunBeforeCannotBringItBack)
{
    ready({{u8("w1"), {listThread("t1", "w1", 1), listThread("t2", "w1", 2)}}});
    const qint64 before = threads().beginThreadLoad(u8("w1"));

    Thread archived = listThread("t1", "w1", 1);
    archived.isArchived = true;
    ASSERT_TRUE(update(archived));
    EXPECT_EQ(listOf("w1"), QStringList{u8("t2")});
    EXPECT_EQ(recent(), QStringList{u8("t2")});
    // Gone from both lists, the thread is still kept as a local record. The absence from the lists
    // alone would not tell an archived thread from one the store has never seen.
    EXPECT_EQ(threads().metadataThreadById().value(u8("t1")), archived);

    // The reply still shows t1 as not archived. The load is accepted, but t1 is left out of it;
    // after a removal, in contrast, such a load is refused altogether.
    EXPECT_EQ(titled(*apply({listThread("t1", "w1", 1), listThread("t2", "w1", 2)}, "w1", before)),
        QStringList{u8("t2")});
    EXPECT_EQ(recent(), QStringList{u8("t2")});
}

TEST_F(WorkspaceStoreThreadsTest, AnUpdateOlderThanTheRecordHeldIsRefused)
{
    const auto at = [](int minute) { return std::optional(QDateTime(QDate(2026, 3, 1), QTime(11, minute), Qt::UTC)); };
    struct Case
    {
        const char *name;
        std::optional<QDateTime> held;
        std::optional<QDateTime> incoming;
        bool accepted;
    };
    // Only a strictly older time is refused; an equal one passes, so the same record can be
    // applied twice. If either side has no time there is nothing to compare, and the update is
    // accepted.
    const Case cases[] = {
        {"older", at(5), at(4), false},
        {"as old", at(5), at(5), true},
        {"newer", at(5), at(6), true},
        {"none held", std::nullopt, at(4), true},
        {"none incoming", at(5), std::nullopt, true},
        {"none either side", std::nullopt, std::nullopt, true},
    };
    // The record to compare with may be in the wyrle's list or be an earlier local change; each
    // case has to hold for both.
    for (const bool heldLocally : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (heldLocally ? ", held as a local change" : ", held in the list"));
            resetThreads();
            Thread held = listThread("t1", "w1", 1);
            held.updatedAt = c.held;
            ready({{u8("w1"), {heldLocally ? listThread("t1", "w1", 1) : held}}});
            if (heldLocally) {
                ASSERT_TRUE(update(held));
            }
            // A copy, not a reference: it is compared after the update and must not follow the
            // store.
            const auto fence = threads().threadCacheGenerationFence();

            Thread incoming = titledThread("t1", "w1", 1, "incoming");
            incoming.updatedAt = c.incoming;
            EXPECT_EQ(update(incoming), c.accepted);
            // The held copy has the title "server", so a refused update leaves plain "t1".
            EXPECT_EQ(listOf("w1"), QStringList{c.accepted ? u8("t1:incoming") : u8("t1")});
            if (!c.accepted) {
                // A refusal leaves no trace: no number of the sequence is used, and no local
                // record appears that was not there before.
                EXPECT_EQ(threads().threadCacheGenerationFence(), fence);
                EXPECT_EQ(threads().metadataThreadById().contains(u8("t1")), heldLocally);
            }
        }
    }
}

TEST_F(WorkspaceStoreThreadsTest, AnUpdateIsRefusedForAnotherAccountOrBootstrapGeneration)
{
    ready({{u8("w1"), {listThread("t1", "w1", 1)}}});
    const Thread renamed = titledThread("t1", "w1", 1, "renamed");
    // One thing is wrong at a time: first the account, then the bootstrap generation, and last,
    // with both of these right, nobody is signed in.
    EXPECT_FALSE(threads().applyThreadUpdate(renamed, u8("uid-b"), threads().bootstrapGeneration()));
    EXPECT_FALSE(threads().applyThreadUpdate(renamed, u8("uid-a"), threads().bootstrapGeneration() + 1));
    signedIn.reset();
    EXPECT_FALSE(threads().applyThreadUpdate(renamed, u8("uid-a"), threads().bootstrapGeneration()));
    EXPECT_EQ(listOf("w1"), QStringList{u8("t1")});
    EXPECT_TRUE(threads().metadataThreadById().isEmpty());
}

TEST_F(WorkspaceStoreThreadsTest, ARemovedThreadStaysGoneFromLoadsUpdatesAndTheMessageCache)
{
    ready({{u8("w1"), {listThread("t1", "w1", 1), listThread("t2", "w1", 2)}}});
    const WorkspaceAccountMutationContext context = *threads().accountMutationContext();
    // Messages, a local rename and a load in flight are put in place first, so that the removal
    // has something to clear in each of the places checked below.
    threads().storeMessages(threadMessages({u8("t1")}), u8("t1"), context);
    ASSERT_TRUE(update(titledThread("t1", "w1", 1, "renamed")));
    const qint64 before = threads().beginThreadLoad(u8("w1"));

    threads().removeThread(u8("t1"), u8("w1"));
    EXPECT_EQ(listOf("w1"), QStringList{u8("t2")});
    EXPECT_EQ(recent(), QStringList{u8("t2")});
    const auto &fence = threads().threadCacheGenerationFence();
    // The removal counts as a commit for w1 and takes the newest number, which is past that of the
    // load begun before it.
    EXPECT_EQ(fence.committedGeneration(u8("w1")), fence.sequence);
    EXPECT_FALSE(threads().metadataThreadById().contains(u8("t1")));
    EXPECT_FALSE(threads().metadataGenerationByThreadId().contains(u8("t1")));
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));
    // The id is remembered after its data is gone; this is how messages arriving later can be
    // recognised as those of a deleted thread.
    EXPECT_TRUE(threads().contents().deletedMessageThreadIds().contains(u8("t1")));

    // The whole reply is refused, t2 included, as it was begun before the removal was committed.
    EXPECT_FALSE(apply({listThread("t1", "w1", 1), listThread("t2", "w1", 2)}, "w1", before));
    EXPECT_EQ(listOf("w1"), QStringList{u8("t2")});
    EXPECT_FALSE(update(titledThread("t1", "w1", 1, "again")));
    // The context is the same one that was accepted before the removal, so it is the deletion that
    // keeps these messages out.
    threads().storeMessages(threadMessages({u8("t1")}), u8("t1"), context);
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));
}

TEST_F(WorkspaceStoreThreadsTest, ALoadInFlightWhenAThreadIsRemovedGivesTheStoresList)
{
    ready({{u8("w1"), {}}});
    SharedCompletion<QList<Thread>> reply = server.held();
    Settled<QList<Thread>> load;
    auto running = settle(threads().loadThreads(u8("w1")), load);
    // The request must be out before the removal; otherwise the load would begin after it and the
    // test would show nothing.
    ASSERT_EQ(listed, QStringList{u8("w1")});

    // The store does not list t1 at this point. The removal still outdates the running load.
    threads().removeThread(u8("t1"), u8("w1"));
    reply.finish({listThread("t1", "w1", 1), listThread("t2", "w1", 2)});
    ASSERT_TRUE(pumpUntil([&] { return load.done; }));
    ASSERT_TRUE(load.value);
    // The caller gets no error but the store's own list, which is empty: even t2, which was not
    // removed, is not taken from the outdated reply.
    EXPECT_TRUE(load.value->isEmpty());
    EXPECT_TRUE(listOf("w1").isEmpty());
    EXPECT_TRUE(recent().isEmpty());
}

TEST_F(WorkspaceStoreThreadsTest, MessagesAreCachedOnlyWholeForTheirThreadAndAccount)
{
    ready();
    const WorkspaceAccountMutationContext context = *threads().accountMutationContext();
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));

    // One message of t2 is enough for nothing to be cached; the list is not cut down to the
    // messages of t1.
    threads().storeMessages(threadMessages({u8("t1"), u8("t2")}), u8("t1"), context);
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));

    const QList<ChatMessage> own = threadMessages({u8("t1"), u8("t1")});
    threads().storeMessages(own, u8("t1"), context);
    EXPECT_EQ(threads().contents().cachedMessages(u8("t1")), own);
    // The store's session generation is 0, so a context with 7 is not valid. Were it accepted, the
    // empty list would replace the cached messages.
    threads().storeMessages({}, u8("t1"),
        WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-a"), .sessionGeneration = 7});
    EXPECT_EQ(threads().contents().cachedMessages(u8("t1")), own);

    // The signed-in user is checked at reading too, so messages cached for uid-a are withheld
    // although nothing has cleared them.
    signedIn = u8("uid-b");
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));
    signedIn.reset();
    EXPECT_FALSE(threads().contents().cachedMessages(u8("t1")));
}

TEST_F(WorkspaceStoreThreadsTest, RecentThreadsAreTheTenNewestAcrossWyrles)
{
    ready();
    QList<Thread> first;
    QList<Thread> second;
    // w1 gets the even minutes 0 to 12 and w2 the odd ones 1 to 13, so the newest threads
    // alternate between the two: b6 at 13, a6 at 12, down to a2 at 4. That makes 14 threads for
    // ten places.
    for (int minute = 0; minute < 7; ++minute) {
        first.append(listThread(qPrintable(u8("a%1").arg(minute)), "w1", minute * 2));
        second.append(listThread(qPrintable(u8("b%1").arg(minute)), "w2", minute * 2 + 1));
    }
    // At minute 59 it would come first if archived threads were counted.
    Thread archived = listThread("archived", "w2", 59);
    archived.isArchived = true;
    second.append(archived);
    ASSERT_TRUE(apply(first, "w1", threads().beginThreadLoad(u8("w1"))));
    ASSERT_TRUE(apply(second, "w2", threads().beginThreadLoad(u8("w2"))));
    // The server's list keeps an archived thread; the recent threads never do.
    EXPECT_EQ(listOf("w2").size(), 8);
    EXPECT_EQ(recent(),
        (QStringList{u8("b6"), u8("a6"), u8("b5"), u8("a5"), u8("b4"), u8("a4"), u8("b3"), u8("a3"), u8("b2"),
            u8("a2")}));

    // w3 has no cached list, yet its thread enters the recent ones. At minute 50 it goes to the
    // front and pushes out a2 (minute 4), which leaves b2 (minute 5) last.
    ASSERT_TRUE(update(listThread("c", "w3", 50)));
    EXPECT_EQ(recent().size(), 10);
    EXPECT_EQ(recent().first(), u8("c"));
    EXPECT_EQ(recent().last(), u8("b2"));
}

TEST_F(WorkspaceStoreThreadsTest, RolesAreKeptExceptForARemovedWyrle)
{
    ready();
    const QList<Role> roles{Role{.id = u8("r1"), .wyrleId = u8("w1")}};
    threads().storeRoles(roles, u8("w1"));
    EXPECT_EQ(threads().contents().rolesByWyrleId().value(u8("w1")), roles);

    // Without a successful removal the next check would prove nothing, hence the assertion.
    ASSERT_TRUE(threads().removeWyrle(u8("w2"), *threads().accountMutationContext()));
    // Stands for roles that arrive after their wyrle was removed; storing them would leave an
    // entry for a wyrle that is gone.
    threads().storeRoles(roles, u8("w2"));
    EXPECT_FALSE(threads().contents().rolesByWyrleId().contains(u8("w2")));
}

TEST_F(WorkspaceStoreThreadsTest, EachListedThreadNamesItsWyrle)
{
    ready(
        {{u8("w1"), {listThread("t1", "w1", 1), listThread("t2", "w1", 2)}}, {u8("w2"), {listThread("t3", "w2", 3)}}});
    // The map is built from the cached lists, one entry for each thread, across both wyrles.
    const QMap<QString, QString> expected{{u8("t1"), u8("w1")}, {u8("t2"), u8("w1")}, {u8("t3"), u8("w2")}};
    EXPECT_EQ(threads().contents().wyrleIdByThreadId(), expected);
}
