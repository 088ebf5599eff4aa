// What the store keeps of a reply once its wyrles are known.

#include "services/workspace/WorkspacePruning.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "models/workspace/Role.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

Thread pruningThread(const char *id, std::optional<QString> wyrleId)
{
    return Thread{.id = u8(id), .wyrleId = std::move(wyrleId)};
}

// QMap lists its keys in sorted order, so the expected lists below are alphabetical whatever order
// the entries were written in.
template <typename Map>
QStringList pruningKeys(const Map &map)
{
    return map.keys();
}

const QSet<QString> pruningKnown{u8("w")};

} // namespace

TEST(WorkspacePruning, KeepsOnlyKnownWyrlesAndThePersonalHub)
{
    // Role maps make no exception for the personal key: it is dropped like any unknown wyrle,
    // whereas the hub map below keeps it.
    const QMap<QString, QList<Role>> roles{{u8("w"), {Role{}}}, {u8("gone"), {Role{}}}, {u8("personal"), {}}};
    EXPECT_EQ(pruningKeys(keepingKnownWyrles(roles, pruningKnown)), QStringList{u8("w")});

    const QMap<QString, WorkspaceBootstrapAPI::HubSummary> hubs{{u8("w"), {}}, {u8("gone"), {}},
        {u8("personal"), {.memoryChunkCount = 3}}};
    const auto keptHubs = keepingKnownHubs(hubs, pruningKnown);
    EXPECT_EQ(pruningKeys(keptHubs), (QStringList{u8("personal"), u8("w")}));
    EXPECT_EQ(keptHubs.value(u8("personal")).memoryChunkCount, 3);

    // a belongs to an unknown wyrle and goes. b has no wyrle at all, which is not the same as an
    // unknown one, so it stays, and the order of the rest is kept.
    const QList<Thread> recent{pruningThread("a", u8("gone")), pruningThread("b", std::nullopt),
        pruningThread("c", u8("w"))};
    const auto keptRecent = keepingKnownWyrleThreads(recent, pruningKnown);
    ASSERT_EQ(keptRecent.size(), 2);
    EXPECT_EQ(keptRecent[0].id, u8("b"));
    EXPECT_EQ(keptRecent[1].id, u8("c"));
}

TEST(WorkspacePruning, DropsWhatHangsOnThreadsOfUnknownWyrles)
{
    const QMap<QString, QList<Thread>> threads{{u8("w"), {pruningThread("t1", u8("w"))}},
        {u8("gone"), {pruningThread("t2", u8("gone")), pruningThread("t3", u8("gone"))}}};
    // The orphaned ids are the threads listed under wyrles outside the known set. The filters
    // below take this set, so it has to be worked out from the unpruned thread map.
    const QSet<QString> orphaned = orphanedThreadIds(threads, pruningKnown);
    EXPECT_EQ(orphaned, (QSet<QString>{u8("t2"), u8("t3")}));

    const QMap<QString, QList<ChatMessage>> messages{{u8("t1"), {}}, {u8("t2"), {}}, {u8("deleted"), {}}};
    // Messages go for either of two reasons: t2 is orphaned, and the third argument names a thread
    // deleted on its own. Only t1 escapes both.
    EXPECT_EQ(pruningKeys(keepingMessages(messages, orphaned, {u8("deleted")})), QStringList{u8("t1")});

    QList<TurnsAPI::ActiveTurnSummary> turns(2);
    turns[0].threadId = u8("t1");
    turns[1].threadId = u8("t3");
    const auto keptTurns = keepingActiveTurns(turns, orphaned);
    ASSERT_EQ(keptTurns.size(), 1);
    EXPECT_EQ(keptTurns[0].threadId, u8("t1"));

    // A task without a thread cannot be orphaned, so free stays beside kept, while orphan goes
    // with t2.
    const QList<ScheduledTask> tasks{ScheduledTask{.id = u8("free")},
        ScheduledTask{.id = u8("orphan"), .threadId = u8("t2")}, ScheduledTask{.id = u8("kept"), .threadId = u8("t1")}};
    const auto keptTasks = keepingScheduledTasks(tasks, orphaned);
    ASSERT_EQ(keptTasks.size(), 2);
    EXPECT_EQ(keptTasks[0].id, u8("free"));
    EXPECT_EQ(keptTasks[1].id, u8("kept"));
}

TEST(WorkspacePruning, ForgetsLocalChangesOfARemovedWyrle)
{
    // This filter takes the one wyrle to drop rather than the set to keep, so b, which has no
    // wyrle, is untouched.
    const QMap<QString, Thread> local{{u8("a"), pruningThread("a", u8("gone"))},
        {u8("b"), pruningThread("b", std::nullopt)}, {u8("c"), pruningThread("c", u8("w"))}};
    EXPECT_EQ(pruningKeys(keepingMetadataOutsideWyrle(local, u8("gone"))), (QStringList{u8("b"), u8("c")}));
}
