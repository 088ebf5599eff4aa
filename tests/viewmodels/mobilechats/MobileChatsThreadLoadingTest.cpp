/*
 * Checks how the chats model fills its thread list from its own cache, the workspace store and
 * forced fetches, and which of several overlapping loads may write. loadThreads takes a force flag
 * and a quiet flag: an unforced load shows what the store has and then starts a forced
 * revalidation, and a quiet one leaves a known list in place without showing the loading state.
 * Tests either script automatic list replies or finish the recorded calls by hand to choose the
 * order. Reached waits for a request that a background task sends, and settled waits for the work
 * to end.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The chats tab's thread list over a real workspace store: non-forced loads
// read the store (which fetches "wN store" when it holds no list), forced
// ones fetch "wN forced" behind the store's fence.
class MobileChatsThreadLoadingTest : public MobileChatsFixture
{
protected:
    // The three wyrles are known but have no stored lists, so an unforced load has to fetch
    // through the store first unless a test fills the store again.
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2), chatsWyrle(chatsW3)});
    }

    // Chooses the wyrle without loading, as the carried place does.
    void chooseWithoutLoading(const QString &wyrleId) { makeModel(CarriedPlace{.wyrleId = wyrleId}); }

    QStringList storedIds(const QString &wyrleId) const
    {
        return chatsIds(workspace->contents().threadsByWyrleId().value(wyrleId));
    }
};

TEST_F(MobileChatsThreadLoadingTest, WithoutAChosenWyrleTheListEmptiesAndNothingIsFetched)
{
    makeModel();
    // A new model starts out as loading, so even a load with nothing to fetch must run to turn
    // that off.
    EXPECT_TRUE(model->isLoading());
    runTask(model->loadThreads(true, false));
    EXPECT_TRUE(model->threads().isEmpty());
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(lists.calls.isEmpty());
}

TEST_F(MobileChatsThreadLoadingTest, AStoreListIsShownThenRevalidatedAndCommitted)
{
    // Gives the store a list for chatsW1, so the first load needs no request of its own.
    readyWorkspace({chatsWyrle(chatsW1)}, {{chatsW1, {chatsThread(QStringLiteral("t1"), chatsW1, 1)}}});
    chooseWithoutLoading(chatsW1);
    // The task ends once the store's list is shown. The revalidation goes on separately, which is
    // why the test then waits for its request.
    runTask(model->loadThreads(false, false));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t1"}));
    EXPECT_FALSE(model->isLoading());

    ASSERT_TRUE(reached(lists, 1));
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"})) << "the store's list is revalidated";
    // Answered oldest first on purpose; the model and the store must both end up with t2 before
    // t1.
    lists.calls[0].reply.finish(
        {chatsThread(QStringLiteral("t1"), chatsW1, 1), chatsThread(QStringLiteral("t2"), chatsW1, 2)});
    ASSERT_TRUE(settled());
    EXPECT_EQ(chatsIds(model->threads()), texts({"t2", "t1"})) << "newest first";
    EXPECT_EQ(storedIds(chatsW1), texts({"t2", "t1"}));
    EXPECT_EQ(lists.calls.size(), 1) << "a forced load starts no revalidation";
}

TEST_F(MobileChatsThreadLoadingTest, AWyrleFoundEmptyIsRevalidatedWithoutTheLoadingState)
{
    chooseWithoutLoading(chatsW1);
    lists.autoReply = [](const QString &) { return std::optional(QList<Thread>{}); };
    QList<bool> loading;
    // Records each announced value of the flag rather than only the last, so a brief return to
    // loading during the revalidation would show up as extra entries.
    QObject::connect(model.get(), &MobileChatsViewModel::changed, [&](MobileChatsViewModel::Field field) {
        if (field == MobileChatsViewModel::Field::isLoading)
            loading.append(model->isLoading());
    });
    runTask(model->loadThreads(false, false));
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 store", "w1 forced"}));
    EXPECT_EQ(loading, QList<bool>({false, true, false}))
        << "the empty wyrle's first questions stay while its revalidation fetches";

    loading.clear();
    // The list is already known, though empty, so a quiet load must not announce any change of the
    // flag.
    runTask(model->loadThreads(true, true));
    EXPECT_TRUE(loading.isEmpty());

    // A list not known yet shows loading even when the load is quiet.
    lists.autoReply = {};
    // Builds a fresh model that knows nothing of chatsW2. Clearing the automatic reply first keeps
    // the request open long enough to see the loading state.
    chooseWithoutLoading(chatsW2);
    QCoro::Task<void> unknown = model->loadThreads(true, true);
    EXPECT_TRUE(model->isLoading());
    // Earlier loads in this test left their calls in the list, so the open one is the last.
    lists.calls.last().reply.finish({});
    runTask(std::move(unknown));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(MobileChatsThreadLoadingTest, QuietAndLoudFailuresTreatTheListDifferently)
{
    chooseWithoutLoading(chatsW1);
    lists.autoReply = [](const QString &) {
        return std::optional(QList<Thread>{chatsThread(QStringLiteral("t1"), chatsW1, 1)});
    };
    // Puts one thread in the list first, because the two kinds of failure differ only in what they
    // do to a list that is already there.
    runTask(model->loadThreads(true, false));
    ASSERT_EQ(model->threads().size(), 1);
    lists.autoReply = {};

    QList<bool> loading;
    QObject::connect(model.get(), &MobileChatsViewModel::changed, [&](MobileChatsViewModel::Field field) {
        if (field == MobileChatsViewModel::Field::isLoading)
            loading.append(model->isLoading());
    });
    // After the failure the old thread stays and no failure flag is set, so a background refresh
    // can't disturb what the user is reading.
    QCoro::Task<void> quiet = model->loadThreads(true, true);
    lists.calls.last().reply.fail(chatsHttpFailure());
    runTask(std::move(quiet));
    EXPECT_TRUE(loading.isEmpty()) << "a quiet load over a list never shows loading";
    EXPECT_EQ(model->threads().size(), 1);
    EXPECT_FALSE(model->threadsLoadFailed());

    // The same error on a loud load empties the list and sets the flag, so the failure is visible
    // instead of old threads passing for current ones.
    QCoro::Task<void> loud = model->loadThreads(true, false);
    EXPECT_TRUE(model->isLoading());
    lists.calls.last().reply.fail(chatsHttpFailure());
    runTask(std::move(loud));
    EXPECT_TRUE(model->threads().isEmpty());
    EXPECT_TRUE(model->threadsLoadFailed());

    QCoro::Task<void> next = model->loadThreads(true, false);
    EXPECT_FALSE(model->threadsLoadFailed()) << "a new load clears the flag at once";
    lists.calls.last().reply.finish({});
    runTask(std::move(next));
}

TEST_F(MobileChatsThreadLoadingTest, OnlyTheNewestLoadWritesWhateverOrderTheyEnd)
{
    chooseWithoutLoading(chatsW1);
    QCoro::Task<void> first = model->loadThreads(true, false);
    QCoro::Task<void> second = model->loadThreads(true, false);
    // The later request is answered first. The loading state ends with it, although the older
    // request is still out.
    lists.calls[1].reply.finish({chatsThread(QStringLiteral("new"), chatsW1, 2)});
    runTask(std::move(second));
    EXPECT_FALSE(model->isLoading());
    // This late answer must change neither the list nor the store, nor turn the loading state on
    // again.
    lists.calls[0].reply.finish({chatsThread(QStringLiteral("old"), chatsW1, 1)});
    runTask(std::move(first));
    EXPECT_EQ(chatsIds(model->threads()), texts({"new"}));
    EXPECT_EQ(storedIds(chatsW1), texts({"new"}));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(MobileChatsThreadLoadingTest, AResultForAWyrleNoLongerChosenIsDropped)
{
    chooseWithoutLoading(chatsW1);
    QCoro::Task<void> load = model->loadThreads(true, false);
    // Moves to chatsW2 with t9 open while the chatsW1 request is out. The t9 row is shown at once,
    // so the model has something to display and isn't loading.
    model->openThreadInWyrle(chatsThread(QStringLiteral("t9"), chatsW2, 9), chatsWyrle(chatsW2));
    EXPECT_FALSE(model->isLoading());
    lists.calls[0].reply.finish({chatsThread(QStringLiteral("t1"), chatsW1, 1)});
    runTask(std::move(load));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t9"}));
    // The second request belongs to the move to chatsW2. It is answered so that no work is left
    // running when the test ends.
    ASSERT_TRUE(reached(lists, 2));
    lists.calls.last().reply.finish({});
    ASSERT_TRUE(settled());
}

TEST_F(MobileChatsThreadLoadingTest, AThreadBeingDeletedIsNotShownAndTheStoreKeepsItsList)
{
    readyWorkspace({chatsWyrle(chatsW1)},
        {{chatsW1, {chatsThread(QStringLiteral("t1"), chatsW1, 1), chatsThread(QStringLiteral("t2"), chatsW1, 2)}}});
    lists.autoReply = [](const QString &) {
        return std::optional(QList<Thread>{chatsThread(QStringLiteral("t1"), chatsW1, 1),
            chatsThread(QStringLiteral("t2"), chatsW1, 2)});
    };
    chooseWithoutLoading(chatsW1);
    runTask(model->loadThreads(true, false));
    // t2 leaves the shown list now, and its delete request stays open through the next load.
    QCoro::Task<void> deletion = model->threadActions().deleteThread(QStringLiteral("t2"), std::nullopt);

    lists.autoReply = [](const QString &) {
        return std::optional(QList<Thread>{chatsThread(QStringLiteral("t1"), chatsW1, 1),
            chatsThread(QStringLiteral("t2"), chatsW1, 2), chatsThread(QStringLiteral("t3"), chatsW1, 3)});
    };
    // The reply still contains t2, because the backend hasn't finished deleting it. The model
    // filters it out and shows t3 and t1, but the store keeps its earlier t2 and t1 and doesn't
    // learn of t3 yet.
    runTask(model->loadThreads(true, false));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t1"}));
    EXPECT_EQ(storedIds(chatsW1), texts({"t2", "t1"})) << "not committed while a delete is out";
    deletes.calls[0].reply.finish();
    runTask(std::move(deletion));
}

TEST_F(MobileChatsThreadLoadingTest, TheScopeCacheKeepsTheMostRecentlyLoadedWyrles)
{
    // Names the thread after the wyrle in the request, so "w2 forced" yields "w2-t" and a list
    // shown under the wrong wyrle would be noticed.
    lists.autoReply = [](const QString &args) {
        const QString wyrleId = args.section(QLatin1Char(' '), 0, 0);
        return std::optional(QList<Thread>{chatsThread(wyrleId + QStringLiteral("-t"), wyrleId, 1)});
    };
    // Room for two lists: after visiting chatsW1, chatsW2 and chatsW3 in turn, chatsW1 is the one
    // pushed out.
    makeModel(std::nullopt, 2);
    for (const QString &wyrleId : {chatsW1, chatsW2, chatsW3}) {
        runTask(model->selectWyrle(wyrleId));
        ASSERT_TRUE(settled());
    }
    lists.calls.clear();
    runTask(model->selectWyrle(chatsW2));
    EXPECT_EQ(chatsIds(model->threads()), texts({"w2-t"}));
    EXPECT_TRUE(lists.calls.isEmpty()) << "w2 is cached";

    // The store now holds chatsW1's list, so the cache miss reads the store, then revalidates.
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
}

// A cancelled fetch is retried once; a retry cancelled again ends the load.
TEST_F(MobileChatsThreadLoadingTest, ACancelledFetchIsRetriedOnlyOnce)
{
    chooseWithoutLoading(chatsW1);
    // Returning nullopt leaves each request open for the test to answer, whereas an empty list
    // would count as a reply.
    lists.autoReply = [](const QString &) -> std::optional<QList<Thread>> { return std::nullopt; };
    QCoro::Task<void> load = model->loadThreads(false, false);
    ASSERT_TRUE(reached(lists, 1));
    lists.calls[0].reply.fail(chatsCancellation());
    ASSERT_TRUE(reached(lists, 2));
    // The load began unforced, but its retry is a forced fetch.
    EXPECT_EQ(lists.calls[1].args, QStringLiteral("w1 forced"));
    lists.calls[1].reply.fail(chatsCancellation());
    runTask(std::move(load));
    EXPECT_EQ(lists.calls.size(), 2);
    // A load given up after two cancellations stops loading without being reported as failed,
    // since cancelling is not an error to show.
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->threadsLoadFailed());
}

TEST_F(MobileChatsThreadLoadingTest, ProviderAccountsKeepTheNewestSuccess)
{
    makeModel();
    // Turns off the fixture's automatic reply so that the test decides in which order the two
    // loads end.
    providerAccounts.autoReply = {};
    ProviderAccount older;
    older.id = QStringLiteral("older");
    ProviderAccount newer;
    newer.id = QStringLiteral("newer");
    QCoro::Task<void> first = model->loadProviderAccounts();
    QCoro::Task<void> second = model->loadProviderAccounts();
    providerAccounts.calls[1].reply.finish({newer});
    runTask(std::move(second));
    // The earlier load succeeds last, and its result is dropped because a later load has already
    // succeeded.
    providerAccounts.calls[0].reply.finish({older});
    runTask(std::move(first));
    ASSERT_TRUE(model->providerAccounts());
    EXPECT_EQ(model->providerAccounts()->value(0).id, QStringLiteral("newer"));

    // A failed reload is logged but keeps the accounts from the last success.
    QCoro::Task<void> failing = model->loadProviderAccounts();
    providerAccounts.calls[2].reply.fail(chatsHttpFailure());
    runTask(std::move(failing));
    EXPECT_EQ(model->providerAccounts()->value(0).id, QStringLiteral("newer"));
    EXPECT_EQ(printed, texts({"⚠️ Failed to load provider accounts for chats CTA"}));
}

TEST_F(MobileChatsThreadLoadingTest, BecomingActiveReloadsOnlyAfterAnInactivePhase)
{
    chooseWithoutLoading(chatsW1);
    // Becoming active without having been inactive starts no task, so the first appearance doesn't
    // load twice.
    model->sceneDidBecomeActive();
    EXPECT_EQ(model->runningTasks(), 0);
    // The inactive phase in between is what makes the next activation reload, and it does so with
    // a forced fetch.
    model->sceneDidBecomeInactive();
    model->sceneDidBecomeActive();
    ASSERT_TRUE(reached(lists, 1));
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
    lists.calls[0].reply.finish({});
    ASSERT_TRUE(settled());
}

} // namespace
} // namespace quorell::test
