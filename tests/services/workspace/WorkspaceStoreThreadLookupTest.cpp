// The store's lookup of a thread by id: which copy wins when an id is listed
// twice, and that no change of the lists leaves a lookup behind.

#include "services/workspace/WorkspaceStore.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "base/json/Document.h"
#include "tests/services/workspace/WorkspaceStoreListSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"

#include <QtCore/QByteArray>

#include <functional>

using namespace quorell;
using namespace quorell::test;

namespace {

// Compares the store's lookup of a thread by id with a plain walk over the same lists, and with
// titles written out by hand. Each test fills the store from a snapshot through ready(), then asks
// by id. The second test drives one store through a chain of changes, each starting from what the
// one before left, so its steps cannot be reordered without new expected titles. Copies of one
// thread get different titles, which is how a test tells which copy was found.
Thread lookupThread(const char *id, const char *wyrleId, int minute, const char *title)
{
    Thread thread = listThread(id, wyrleId, minute);
    thread.title = u8(title);
    return thread;
}

// The rule the lookup must keep, by a walk over the lists: the recent
// threads, then each listed wyrle's cached list in wyrle order.
std::optional<Thread> walkedThread(const WorkspaceStore &store, const QString &threadId)
{
    // A copy of the list, so appending to it leaves the store's recent threads alone.
    QList<Thread> walked = store.recentThreads();
    // Cached lists are reached through the listed wyrles, so a list whose wyrle is no longer
    // listed is never walked. A listed wyrle without a cached list adds nothing, as value() then
    // gives an empty list.
    for (const Wyrle &wyrle : store.wyrles())
        walked.append(store.contents().threadsByWyrleId().value(wyrle.id));
    // The first match wins, which makes the order of appending above the order of precedence.
    // std::as_const keeps the loop from detaching the list.
    for (const Thread &thread : std::as_const(walked)) {
        if (thread.id == threadId)
            return thread;
    }
    return std::nullopt;
}

// The title the lookup finds, "-" for none.
QString foundTitle(const WorkspaceStore &store, const char *threadId)
{
    // A thread found without a title gives "untitled", so that it cannot be mistaken for "-", a
    // thread not found.
    const std::optional<Thread> thread = store.contents().listedThread(u8(threadId));
    return thread ? thread->title.value_or(u8("untitled")) : u8("-");
}

// The fixture for lookups: signed in as uid-a from the start, the account its snapshots and
// updates are for. The checks read store().contents() anew each time, so they see the state after
// the latest change.
class WorkspaceStoreThreadLookup : public WorkspaceStoreTest
{
protected:
    void SetUp() override
    {
        WorkspaceStoreTest::SetUp();
        signedIn = u8("uid-a");
    }

    // Loads the given wyrles, recent threads and lists as they are. The recent threads are passed
    // separately, not worked out from the lists, so a test can give the recent copy of a thread
    // another title than the copy in its wyrle's list.
    void ready(const QList<Wyrle> &wyrles, const QList<Thread> &recent, const QMap<QString, QList<Thread>> &lists)
    {
        WorkspaceDiskSnapshot snapshot = listSnapshot("uid-a");
        snapshot.wyrles = wyrles;
        snapshot.recentThreads = recent;
        snapshot.threadsByWyrleId = lists;
        store().applySnapshot(snapshot, false, true);
    }

    // Every id's lookup agrees with the walk over the lists, and its holder
    // with wyrleIdByThreadId.
    void expectLookupsMatchTheLists(const QStringList &ids)
    {
        // The holder is checked against the whole map, which also covers lists of wyrles no longer
        // listed; the walk does not.
        const QMap<QString, QString> holders = store().contents().wyrleIdByThreadId();
        for (const QString &id : ids) {
            EXPECT_EQ(store().contents().listedThread(id), walkedThread(store(), id)) << id.toStdString();
            // value() alone would give an empty string for an unknown id, so contains() is asked
            // first to turn that case into nullopt.
            const std::optional<QString> holder =
                holders.contains(id) ? std::optional(holders.value(id)) : std::nullopt;
            EXPECT_EQ(store().contents().wyrleIdHoldingThread(id), holder) << id.toStdString();
        }
    }
};

// The lists are keyed by a QMap, which iterates in key order: gone, w1, w2. The wyrle order is w2,
// w1. Since t-both is in all three lists, a lookup that followed the map would find "gone copy" or
// "w1 copy"; the right answer is "w2 copy".
TEST_F(WorkspaceStoreThreadLookup, AnIdListedTwiceFindsTheRecentCopyThenTheFirstWyrleInWyrleOrder)
{
    // w2 comes first in wyrle order, though last by id; "gone" is listed by no wyrle.
    ready({listWyrle("w2"), listWyrle("w1")}, {lookupThread("t-recent", "w1", 9, "recent copy")},
        {{u8("w1"), {lookupThread("t-recent", "w1", 1, "w1 copy"), lookupThread("t-both", "w1", 2, "w1 copy")}},
            {u8("w2"), {lookupThread("t-both", "w2", 3, "w2 copy"), lookupThread("t-w2", "w2", 4, "w2 only")}},
            {u8("gone"),
                {lookupThread("t-orphan", "gone", 5, "orphan"), lookupThread("t-both", "gone", 6, "gone copy")}}});

    // The holder is the wyrle whose cached list has the thread, even where the copy found is the
    // recent one: t-recent has the title of its recent copy and the holder w1.
    const struct
    {
        const char *id;
        const char *title;
        std::optional<QString> holder;
    } cases[] = {
        {"t-recent", "recent copy", u8("w1")},
        {"t-both", "w2 copy", u8("w2")},
        {"t-w2", "w2 only", u8("w2")},
        // Held by a wyrle no longer listed: not found, but its holder is known.
        {"t-orphan", "-", u8("gone")},
        {"t-none", "-", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(foundTitle(store(), c.id), u8(c.title)) << c.id;
        EXPECT_EQ(store().contents().wyrleIdHoldingThread(u8(c.id)), c.holder) << c.id;
    }
    // The same ids go through the general check too, which tests the walk itself against the
    // answers written out above.
    expectLookupsMatchTheLists({u8("t-recent"), u8("t-both"), u8("t-w2"), u8("t-orphan"), u8("t-none")});
}

TEST_F(WorkspaceStoreThreadLookup, EveryChangeOfTheListsIsSeenByTheNextLookup)
{
    // No recent threads at first, so the first titles can come only from the wyrles' lists.
    ready({listWyrle("w1"), listWyrle("w2")}, {},
        {{u8("w1"), {lookupThread("t-move", "w1", 1, "before move"), lookupThread("t-del", "w1", 2, "to delete")}},
            {u8("w2"), {lookupThread("t-w2", "w2", 3, "in w2")}}});
    // The order of these ids is the order of the titles in each step below; a new id needs a new
    // title in every step.
    const QStringList ids = {u8("t-move"), u8("t-del"), u8("t-w2"), u8("t-new"), u8("t-loaded"), u8("t-boot"),
        u8("t-recent")};
    // The reply lists the single wyrle w3 with t-boot. Everything found before it, t-recent
    // included, must be gone once it is applied.
    const auto bootstrapReply = [] {
        return json::decode<WorkspaceBootstrapAPI::Response>(QByteArray(
            R"({"bootstrap_version":2,"user":{"id":"p1","email":"a@example.com","name":"Ada"},"wyrles":[{"id":"w3","name":"Three","owner_id":"p1",)"
            R"("model_context":"plans","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"}],)"
            R"("threads_by_wyrle_id":{"w3":[{"id":"t-boot","user_id":"p1","wyrle_id":"w3","title":"from bootstrap",)"
            R"("created_at":"2026-03-01T08:00:00Z"}]}})"));
    };

    const struct
    {
        const char *change;
        std::function<void(WorkspaceStore &)> make;
        QStringList titles; // of ids, in order
    } steps[] = {
        {"a new thread is inserted",
            [](WorkspaceStore &s) {
                // The generation is read from the store at the moment of the step, so the update
                // is not refused as belonging to an earlier bootstrap.
                s.applyThreadUpdate(lookupThread("t-new", "w2", 10, "inserted"), u8("uid-a"), s.bootstrapGeneration());
            },
            {u8("before move"), u8("to delete"), u8("in w2"), u8("inserted"), u8("-"), u8("-"), u8("-")}},
        {"a thread of a wyrle without a cached list changes the recent threads alone",
            [](WorkspaceStore &s) {
                // w3 has no cached list, so the thread can be found only among the recent threads.
                // It stays findable there through the following steps until the bootstrap replaces
                // them.
                s.applyThreadUpdate(lookupThread("t-recent", "w3", 12, "recent only"), u8("uid-a"),
                    s.bootstrapGeneration());
            },
            {u8("before move"), u8("to delete"), u8("in w2"), u8("inserted"), u8("-"), u8("-"), u8("recent only")}},
        {"a load stores a wyrle's list",
            [](WorkspaceStore &s) {
                // The load begins after t-new was inserted, so that insertion is not newer than
                // the load and gets no protection: the reply lacks t-new and the thread is gone.
                // Had the load begun earlier, the local change would have outlived it.
                const qint64 generation = s.beginThreadLoad(u8("w2"));
                s.applyLoadedThreads(
                    {lookupThread("t-w2", "w2", 3, "reloaded"), lookupThread("t-loaded", "w2", 4, "loaded")}, u8("w2"),
                    u8("uid-a"), s.bootstrapGeneration(), generation);
            },
            // The loaded list replaces the wyrle's recent threads too.
            {u8("before move"), u8("to delete"), u8("reloaded"), u8("-"), u8("loaded"), u8("-"), u8("recent only")}},
        {"a thread moves to another wyrle",
            [](WorkspaceStore &s) {
                // The moved copy now wins the lookup. When w2 is removed two steps later, the
                // title falls back to "before move": the copy from w1 was still held and had
                // merely been hidden.
                s.applyThreadUpdate(lookupThread("t-move", "w2", 11, "after move"), u8("uid-a"),
                    s.bootstrapGeneration());
            },
            {u8("after move"), u8("to delete"), u8("reloaded"), u8("-"), u8("loaded"), u8("-"), u8("recent only")}},
        {"a thread is deleted", [](WorkspaceStore &s) { s.removeThread(u8("t-del"), u8("w1")); },
            {u8("after move"), u8("-"), u8("reloaded"), u8("-"), u8("loaded"), u8("-"), u8("recent only")}},
        {"a wyrle is removed with its threads",
            [](WorkspaceStore &s) { s.removeWyrle(u8("w2"), *s.accountMutationContext()); },
            {u8("before move"), u8("-"), u8("-"), u8("-"), u8("-"), u8("-"), u8("recent only")}},
        {"a bootstrap replaces the lists",
            [&bootstrapReply](WorkspaceStore &s) {
                // Both fence values are read right at the call, so nothing has changed since and
                // the bootstrap is not held back by the earlier steps.
                s.applyBootstrap(bootstrapReply(), u8("uid-a"), s.wyrleReconciliationFence().mutationGeneration,
                    s.threadCacheGenerationFence().sequence, QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
            },
            {u8("-"), u8("-"), u8("-"), u8("-"), u8("-"), u8("from bootstrap"), u8("-")}},
        {"a snapshot is loaded over it",
            [](WorkspaceStore &s) {
                WorkspaceDiskSnapshot snapshot = listSnapshot("uid-a");
                snapshot.wyrles = {listWyrle("w1")};
                // t-del was deleted some steps ago, yet it is found again here: what a loaded
                // snapshot lists is not filtered by that deletion.
                snapshot.threadsByWyrleId = {{u8("w1"), {lookupThread("t-del", "w1", 2, "restored")}}};
                s.applySnapshot(snapshot, false, true);
            },
            {u8("-"), u8("restored"), u8("-"), u8("-"), u8("-"), u8("-"), u8("-")}},
        {"another account's workspace is loaded", [](WorkspaceStore &s) { s.switchAccount(u8("uid-b")); },
            {u8("-"), u8("-"), u8("-"), u8("-"), u8("-"), u8("-"), u8("-")}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.change);
        // Looked up before the change, so that a lookup after it could only
        // be right by seeing the change.
        expectLookupsMatchTheLists(ids);
        step.make(store());
        QStringList titles;
        // The temporary from toUtf8() lives until the end of the full statement, so the pointer
        // stays valid while foundTitle() uses it.
        for (const QString &id : ids)
            titles.append(foundTitle(store(), id.toUtf8().constData()));
        // The titles written by hand come first because the walk reads the same store: if a change
        // were not stored at all, lookup and walk would still agree.
        EXPECT_EQ(titles, step.titles);
        expectLookupsMatchTheLists(ids);
    }
}

} // namespace
