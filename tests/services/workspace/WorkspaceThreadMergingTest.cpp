// Local thread changes over loaded lists, and the recent-thread merge.

#include "services/workspace/WorkspaceThreadMerging.h"

#include "base/time/Iso8601.h"
#include "models/workspace/Thread.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// A thread of a wyrle whose recency is the given minute of one hour.
Thread mergingThread(const QString &id, std::optional<QString> wyrleId, int minute, bool archived = false,
    const char *title = "server")
{
    // The minute is padded to two digits, so 5 becomes 10:05, and must stay within 0 to 59 because
    // the parsed time is dereferenced unchecked.
    return Thread{.id = id,
        .wyrleId = std::move(wyrleId),
        .title = u8(title),
        .isArchived = archived,
        .createdAt = *iso8601::parse(u8("2026-03-01T10:%1:00Z").arg(minute, 2, 10, QLatin1Char('0')))};
}

QStringList mergingIds(const QList<Thread> &threads)
{
    // A star marks a thread whose title is not the default "server", which tells a replaced copy
    // from the loaded one: "a" against "a*".
    QStringList ids;
    for (const Thread &t : threads)
        ids.append(t.id + (t.title == u8("server") ? QString() : u8("*")));
    return ids;
}

} // namespace

TEST(WorkspaceThreadMerging, OverlaysOnlyChangesNewerThanTheLoadOfTheSameWyrle)
{
    const QList<Thread> loaded{mergingThread(u8("a"), u8("w"), 1), mergingThread(u8("b"), u8("w"), 2)};
    const QMap<QString, Thread> local{
        {u8("a"), mergingThread(u8("a"), u8("w"), 5, false, "renamed")},
        {u8("n"), mergingThread(u8("n"), std::nullopt, 9, false, "no wyrle")},
        {u8("o"), mergingThread(u8("o"), u8("other"), 9, false, "other wyrle")},
    };
    // n and o carry 100, far newer than either load, so only the check of their wyrle can keep
    // them out.
    const QMap<QString, qint64> generations{{u8("a"), 7}, {u8("n"), 100}, {u8("o"), 100}};

    struct Case
    {
        qint64 loadGeneration;
        QStringList expected;
    };
    // The change to a has generation 7. Against load 7 it is not newer, so a keeps minute 1 and
    // sorts after b. Against load 6 it wins, and its minute 5 puts it before b at 2.
    for (const Case &c : {Case{7, {u8("b"), u8("a")}}, // same generation: only sorted
             Case{6, {u8("a*"), u8("b")}}}) {          // newer local copy replaces, then sorted
        SCOPED_TRACE(c.loadGeneration);
        EXPECT_EQ(mergingIds(overlayThreadMetadata(loaded, u8("w"), c.loadGeneration, local, generations)), c.expected);
    }
    // A change without a recorded generation counts as 0.
    EXPECT_EQ(mergingIds(overlayThreadMetadata(loaded, u8("w"), 0, local, {})), (QStringList{u8("b"), u8("a")}));
}

TEST(WorkspaceThreadMerging, ALocallyArchivedThreadLeavesTheLoadedList)
{
    // The loaded list holds a twice; the newer archived copy (2 against 1) must take out both.
    const QList<Thread> loaded{mergingThread(u8("a"), u8("w"), 1), mergingThread(u8("b"), u8("w"), 2),
        mergingThread(u8("a"), u8("w"), 3)};
    const QMap<QString, Thread> local{{u8("a"), mergingThread(u8("a"), u8("w"), 1, true, "archived")}};
    EXPECT_EQ(mergingIds(overlayThreadMetadata(loaded, u8("w"), 1, local, {{u8("a"), 2}})), QStringList{u8("b")});
}

TEST(WorkspaceThreadMerging, RecentThreadsKeepTheTenNewestUnarchived)
{
    // Leaves 14 different unarchived threads. The second t0 moves from minute 0 to 30 and comes
    // first, t13 down to t5 fill the other nine places, and t1 to t4 fall off.
    QList<Thread> candidates;
    for (int minute = 0; minute < 14; ++minute)
        candidates.append(mergingThread(u8("t%1").arg(minute), u8("w"), minute));
    candidates.append(mergingThread(u8("archived"), u8("w"), 59, true));
    candidates.append(mergingThread(u8("t0"), u8("w"), 30, false, "moved")); // later copy replaces

    const QList<Thread> recent = recentThreadsOf(candidates);
    EXPECT_EQ(mergingIds(recent),
        (QStringList{u8("t0*"), u8("t13"), u8("t12"), u8("t11"), u8("t10"), u8("t9"), u8("t8"), u8("t7"), u8("t6"),
            u8("t5")}));
}

TEST(WorkspaceThreadMerging, MergingAWyrleReplacesItsRecentThreads)
{
    // Every recent thread of w is replaced by the list: gone is dropped and kept takes its fresh
    // copy. Archived threads go from both sides, old as well as arch, and the rest sorts by
    // minute: 10, 8, 7.
    const QList<Thread> recent{mergingThread(u8("gone"), u8("w"), 9), mergingThread(u8("v1"), u8("v"), 8),
        mergingThread(u8("kept"), u8("w"), 7), mergingThread(u8("old"), u8("v"), 1, true)};
    const QList<Thread> wyrleList{mergingThread(u8("kept"), u8("w"), 7, false, "fresh"),
        mergingThread(u8("new"), u8("w"), 10), mergingThread(u8("arch"), u8("w"), 11, true)};

    EXPECT_EQ(mergingIds(mergedRecentThreads(recent, u8("w"), wyrleList)),
        (QStringList{u8("new"), u8("v1"), u8("kept*")}));
    // An empty list still replaces, so w loses all its recent threads.
    EXPECT_EQ(mergingIds(mergedRecentThreads(recent, u8("w"), {})), QStringList{u8("v1")});
}
