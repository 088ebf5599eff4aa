// The thread-cache generation fence and the wyrle reconciliation fence.

#include "services/workspace/WorkspaceFences.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(WorkspaceFences, OnlyTheLoadBegunLastStaysCurrent)
{
    WorkspaceThreadCacheGenerationFence fence;
    const qint64 first = fence.reserveForWyrle(u8("w"));
    const qint64 second = fence.reserveForWyrle(u8("w"));
    const qint64 other = fence.reserveForWyrle(u8("v"));
    // One counter serves all wyrles: v gets 3 rather than 1, because w has already taken 1 and 2.
    EXPECT_EQ((QList<qint64>{first, second, other}), (QList<qint64>{1, 2, 3}));

    EXPECT_FALSE(fence.isCurrent(u8("w"), first)); // finishing last does not help it
    EXPECT_TRUE(fence.isCurrent(u8("w"), second));
    EXPECT_TRUE(fence.isCurrent(u8("v"), other));
    // A wyrle that never reserved is not current even for 0, so a missing entry cannot pass for
    // generation zero.
    EXPECT_FALSE(fence.isCurrent(u8("unknown"), 0));
}

TEST(WorkspaceFences, ALocalRemovalMakesALoadInFlightStale)
{
    WorkspaceThreadCacheGenerationFence fence;
    const qint64 load = fence.reserveForWyrle(u8("w"));
    // A removal draws from the same counter as a load. It gets 2, which by itself leaves the load
    // holding 1 behind.
    const qint64 removal = fence.reserveForWyrle(u8("w"));
    fence.commit(u8("w"), removal);
    EXPECT_FALSE(fence.isCurrent(u8("w"), load));
    EXPECT_EQ(fence.committedGeneration(u8("w")), removal);
}

TEST(WorkspaceFences, CommitNeverGoesBackAndDropsTheLoadGeneration)
{
    WorkspaceThreadCacheGenerationFence fence;
    fence.commitLoad(u8("w"), 9);
    EXPECT_EQ(fence.loadGenerationByWyrleId.value(u8("w")), 9);
    // 5 is below the committed 9, so the commit stays at 9, yet the load generation is dropped all
    // the same.
    fence.commit(u8("w"), 5);
    EXPECT_EQ(fence.committedGeneration(u8("w")), 9);
    EXPECT_FALSE(fence.loadGenerationByWyrleId.contains(u8("w")));
    EXPECT_EQ(fence.committedGeneration(u8("never")), 0);

    // Newer means strictly greater: the committed 9 beats 8 but not 9. A wyrle without a commit
    // counts as 0, which does not beat 0.
    EXPECT_TRUE(fence.isNewerThanBootstrap(u8("w"), 8));
    EXPECT_FALSE(fence.isNewerThanBootstrap(u8("w"), 9));
    EXPECT_FALSE(fence.isNewerThanBootstrap(u8("never"), 0));
}

TEST(WorkspaceFences, ABootstrapStalesEveryLoadButKeepsCommits)
{
    WorkspaceThreadCacheGenerationFence fence;
    const qint64 load = fence.reserveForWyrle(u8("w"));
    fence.commitLoad(u8("v"), fence.reserveForWyrle(u8("v")));

    // w took 1 and v took 2, so the bootstrap gets 3. It empties both per-wyrle maps, while v's
    // commit at 2 remains for isNewerThanBootstrap to compare with.
    EXPECT_EQ(fence.reserveForBootstrap(), 3);
    EXPECT_FALSE(fence.isCurrent(u8("w"), load));
    EXPECT_TRUE(fence.generationByWyrleId.isEmpty());
    EXPECT_TRUE(fence.loadGenerationByWyrleId.isEmpty());
    EXPECT_EQ(fence.committedGeneration(u8("v")), 2);
}

TEST(WorkspaceFences, AThreadChangeDropsItsWyrlesLoadGenerationOnly)
{
    WorkspaceThreadCacheGenerationFence fence;
    fence.commitLoad(u8("w"), fence.reserveForWyrle(u8("w")));
    fence.commitLoad(u8("v"), fence.reserveForWyrle(u8("v")));

    // The two loads hold 1 and 2, so the changes take 3 and 4. A change without a wyrle id uses up
    // a number but has no load generation to drop, so v keeps its 2.
    EXPECT_EQ(fence.reserveForThreadChange(u8("w")), 3);
    EXPECT_EQ(fence.reserveForThreadChange(std::nullopt), 4);
    EXPECT_FALSE(fence.loadGenerationByWyrleId.contains(u8("w")));
    EXPECT_EQ(fence.loadGenerationByWyrleId.value(u8("v")), 2);
    EXPECT_TRUE(fence.isCurrent(u8("w"), 1)); // a change does not stale a load

    fence.reset();
    EXPECT_EQ(fence, WorkspaceThreadCacheGenerationFence());
}

TEST(WorkspaceFences, ReconciliationFenceAdvancesByOne)
{
    WorkspaceWyrleReconciliationFence fence;
    // A copy taken before the advance is how a caller can later tell that a mutation happened in
    // between.
    const WorkspaceWyrleReconciliationFence captured = fence;
    fence.advance();
    EXPECT_EQ(fence.mutationGeneration, 1);
    EXPECT_NE(fence, captured);
}
