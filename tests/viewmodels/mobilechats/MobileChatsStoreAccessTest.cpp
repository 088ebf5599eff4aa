/*
 * Checks that a thread list fetched for a wyrle reaches the workspace store only if nothing
 * overtook it while its request was out. A fetch runs in two steps: fetchWyrleThreadsFenced sends
 * the request and returns the fenced result, and commitFetchedThreads then writes it or answers
 * nullopt. Each test starts the fetch, changes something in the gap between, and only then answers
 * the scripted request. The last two tests cover cachedStoreWyrles, which may read the disk
 * snapshot a single time and leaves it alone when nobody is signed in.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "services/workspace/WorkspaceAccountMutationContext.h"
#include "base/async/GuardedAwait.h"
#include "tests/support/Async.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"
#include "viewmodels/mobilechats/MobileChatsStoreAccess.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class MobileChatsStoreAccessTest : public MobileChatsFixture
{
protected:
    // Stands in for the request that lists threads. It records its arguments as text, so a forced
    // fetch of w1 appears as "w1 forced", and hands back a reply the test finishes by hand. The
    // unnamed bool is left out of that text, so no test here can check it.
    MobileChatsThreadListing listing()
    {
        return [this](QString wyrleId, bool, bool force, CancellationToken token) {
            return lists.take(wyrleId + (force ? QStringLiteral(" forced") : QString()), std::move(token));
        };
    }

    // A fetch for w1 begun now, its request still out.
    QCoro::Task<FencedThreadFetch> beginFetch()
    {
        return fetchWyrleThreadsFenced(*workspace, signedIn, listing(), QStringLiteral("w1"));
    }

    enum class Meanwhile { otherAccount, storeReset, wyrleDeleted };
    // Returns void because ASSERT_TRUE can only be used in a void function. A failed assertion
    // therefore leaves this helper but does not stop the calling test.
    void happen(Meanwhile meanwhile)
    {
        switch (meanwhile) {
        case Meanwhile::otherAccount:
            signedIn = QStringLiteral("uid-2");
            break;
        // The same user is loaded again, so the account id alone can't give the change away; the
        // commit has to notice that the store itself started over.
        case Meanwhile::storeReset:
            loadWorkspaceAnew(*workspace, QStringLiteral("uid-1"));
            readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
            break;
        case Meanwhile::wyrleDeleted:
            ASSERT_TRUE(workspace->removeWyrle(QStringLiteral("w1"), *workspace->accountMutationContext()));
            break;
        }
    }

    QStringList storedIds() const
    {
        return chatsIds(workspace->contents().threadsByWyrleId().value(QStringLiteral("w1")));
    }
};

TEST_F(MobileChatsStoreAccessTest, OnlyTheNewestOfTwoOverlappingFetchesCommits)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    QCoro::Task<FencedThreadFetch> first = beginFetch();
    QCoro::Task<FencedThreadFetch> second = beginFetch();
    ASSERT_EQ(lists.argsSent(), QStringList({QStringLiteral("w1 forced"), QStringLiteral("w1 forced")}));

    // Calls are indexed in the order they were sent, so calls[1] belongs to the second fetch.
    // Answering it first makes the older reply arrive late, which is the order that could
    // overwrite t2 with t1.
    lists.calls[1].reply.finish({chatsThread(QStringLiteral("t2"), QStringLiteral("w1"), 2)});
    const FencedThreadFetch newer = runTask(std::move(second));
    EXPECT_EQ(chatsIds(commitFetchedThreads(*workspace, newer, QStringLiteral("w1")).value()), texts({"t2"}));

    lists.calls[0].reply.finish({chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1)});
    const FencedThreadFetch older = runTask(std::move(first));
    EXPECT_EQ(commitFetchedThreads(*workspace, older, QStringLiteral("w1")), std::nullopt);
    EXPECT_EQ(storedIds(), texts({"t2"}));
}

// Whatever moved while the request was out, a stale fetch writes nothing.
TEST_F(MobileChatsStoreAccessTest, AFetchOvertakenByAnAccountOrStoreChangeCommitsNothing)
{
    for (const Meanwhile meanwhile : {Meanwhile::otherAccount, Meanwhile::storeReset, Meanwhile::wyrleDeleted}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        signedIn = QStringLiteral("uid-1");
        loadWorkspaceAnew(*workspace, QStringLiteral("uid-1"));
        readyWorkspace({chatsWyrle(QStringLiteral("w1"))},
            {{QStringLiteral("w1"), {chatsThread(QStringLiteral("t0"), QStringLiteral("w1"), 0)}}});
        // Requests of the previous round are dropped so that calls[0] below is the one this round
        // sends.
        lists.calls.clear();
        QCoro::Task<FencedThreadFetch> fetch = beginFetch();
        happen(meanwhile);
        // Read after the change, not before it, because resetting the store or deleting the wyrle
        // may itself alter the stored list. The comparison then isolates what the commit does.
        const QStringList before = storedIds();
        lists.calls[0].reply.finish({chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1)});
        EXPECT_EQ(commitFetchedThreads(*workspace, runTask(std::move(fetch)), QStringLiteral("w1")), std::nullopt);
        EXPECT_EQ(storedIds(), before);
    }
}

TEST_F(MobileChatsStoreAccessTest, AThreadChangedHereDuringTheFetchKeepsItsLocalState)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))},
        {{QStringLiteral("w1"), {chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1, QStringLiteral("Old"))}}});
    QCoro::Task<FencedThreadFetch> fetch = beginFetch();
    Thread renamed = chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1, QStringLiteral("Renamed"));
    // The local copy must be newer than the fetched one. The reply below still carries the
    // original time, 60 seconds behind, along with the title "Old".
    renamed.updatedAt = renamed.updatedAt->addSecs(60);
    // The update goes into the store while the request is out, so the later commit has to merge
    // with it; the commit still succeeds and returns the merged list.
    ASSERT_TRUE(workspace->applyThreadUpdate(renamed, QStringLiteral("uid-1"), workspace->bootstrapGeneration()));

    lists.calls[0].reply.finish({chatsThread(QStringLiteral("t1"), QStringLiteral("w1"), 1, QStringLiteral("Old"))});
    const std::optional<QList<Thread>> committed =
        commitFetchedThreads(*workspace, runTask(std::move(fetch)), QStringLiteral("w1"));
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->value(0).title, QStringLiteral("Renamed"));
}

TEST_F(MobileChatsStoreAccessTest, SignedOutFetchFailsWithoutTouchingTheFence)
{
    // A fetch that fails for lack of a user must leave the fence as it was, since moving it could
    // make another fetch in progress look stale.
    const WorkspaceThreadCacheGenerationFence before = workspace->threadCacheGenerationFence();
    const Settled<FencedThreadFetch> outcome =
        runTask(quorell::settled(fetchWyrleThreadsFenced(*workspace, std::nullopt, listing(), QStringLiteral("w1"))));
    EXPECT_TRUE(isNoAuthToken(outcome.failure));
    EXPECT_EQ(workspace->threadCacheGenerationFence(), before);
    EXPECT_TRUE(lists.calls.isEmpty());
}

TEST_F(MobileChatsStoreAccessTest, CachedWyrlesReadTheDiskSnapshotOnce)
{
    // Finding nothing still counts as the one read: didLoadDiskCache is true afterwards.
    EXPECT_EQ(cachedStoreWyrles(*workspace), std::nullopt);
    EXPECT_TRUE(workspace->didLoadDiskCache());

    // A snapshot written after the first read is not read again.
    WorkspaceDiskSnapshot snapshot{.bootstrapVersion = 2,
        .userId = QStringLiteral("p1"),
        .firebaseUserId = QStringLiteral("uid-1"),
        .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
        .user = User{.id = QStringLiteral("p1")}};
    snapshot.wyrles = {chatsWyrle(QStringLiteral("w1"))};
    workspace->writeSnapshot(snapshot);
    workspace->waitForPendingWrites();
    // Proves that the snapshot is on disk and readable for this user. Without it, the nullopt
    // below could just as well come from a write that never landed.
    ASSERT_TRUE(workspace->loadDiskSnapshot(QStringLiteral("uid-1")));
    EXPECT_EQ(cachedStoreWyrles(*workspace), std::nullopt);
}

TEST_F(MobileChatsStoreAccessTest, CachedWyrlesWithoutAUserLeaveTheDiskAlone)
{
    readyWorkspace({chatsWyrle(QStringLiteral("w1"))});
    signedIn.reset();
    // The flag is compared with its earlier value rather than with a fixed one, so the test
    // doesn't depend on what readyWorkspace did to it.
    const bool loadedBefore = workspace->didLoadDiskCache();
    const std::optional<QList<Wyrle>> cached = cachedStoreWyrles(*workspace);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->value(0).id, QStringLiteral("w1"));
    EXPECT_EQ(workspace->didLoadDiskCache(), loadedBefore);
}

} // namespace
} // namespace quorell::test
