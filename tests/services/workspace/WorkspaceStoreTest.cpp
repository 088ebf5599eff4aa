// The store's state, derived values and account lifecycle.

#include "services/workspace/WorkspaceStore.h"

#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

// These tests bind a store to accounts through switchAccount and read back the counters that let
// late work notice it belongs to an earlier state. The fixture makes the store at the first
// store() call and keeps it for the whole test, so expected counter values add up from step to
// step. Who is signed in (signedIn) and which account the store has loaded are set separately, and
// the context test plays one against the other. The recording app state shows what a switch tells
// the rest of the app.
TEST_F(WorkspaceStoreTest, StartsEmptyAndUnbound)
{
    const WorkspaceStore &s = store();
    EXPECT_TRUE(s.wyrles().isEmpty());
    EXPECT_TRUE(s.recentThreads().isEmpty());
    EXPECT_FALSE(s.lastFetchedAt());
    EXPECT_FALSE(s.isRefreshing());
    EXPECT_FALSE(s.isWorkspaceReady());
    EXPECT_FALSE(s.hasCompletedBootstrapAttempt());
    EXPECT_FALSE(s.lastError());
    EXPECT_FALSE(s.minimumBuild());
    EXPECT_FALSE(s.bootstrapFailed());
    EXPECT_FALSE(s.requiresAppUpdate());
    EXPECT_FALSE(s.contents().cachedFirebaseUserId());
    EXPECT_FALSE(s.didLoadDiskCache());
    EXPECT_EQ(s.bootstrapGeneration(), 0);
    EXPECT_EQ(s.accountMutationGeneration(), 0);
    EXPECT_EQ(s.appliedBootstrapCount(), 0);
    EXPECT_EQ(s.wyrleReconciliationFence().mutationGeneration, 0);
    EXPECT_EQ(s.threadCacheGenerationFence(), WorkspaceThreadCacheGenerationFence());
}

TEST_F(WorkspaceStoreTest, AppUpdateIsRequiredOnlyForAWholeBuildNumberBelowTheMinimum)
{
    // A build is text and may fail to parse; a minimum may be missing. In both cases the answer is
    // false, so no update is demanded without two numbers to compare.
    struct Case
    {
        const char *build;
        std::optional<qint64> minimum;
        bool required;
    };
    for (const Case &c : {
             // The comparison is strict: 120 is below 121 and needs the update, while 120 against
             // 120 does not. A sign is accepted, so "+120" counts as 120 and "-5" is below 0.
             // Twenty nines exceed the range of qint64, so that build counts as no number at all.
             Case{"120", 121, true}, Case{"120", 120, false}, Case{"120", std::nullopt, false},
             Case{"1.2", 121, false}, // not a whole number
             Case{"", 121, false}, Case{"+120", 121, true}, Case{"-5", 0, true},
             Case{" 120", 121, false}, // nothing but a sign and digits
             Case{"120a", 121, false}, Case{"+", 121, false}, Case{"99999999999999999999", 121, false}, // does not fit
         }) {
        SCOPED_TRACE(c.build);
        EXPECT_EQ(WorkspaceStore::buildRequiresUpdate(u8(c.build), c.minimum), c.required);
    }
}

TEST_F(WorkspaceStoreTest, SwitchingToTheCachedAccountChangesNothing)
{
    store().switchAccount(u8("uid-a"));
    // Taken after the first switch, which moves the fence itself, so a difference later can come
    // only from the repeated switch.
    const auto fence = store().wyrleReconciliationFence();
    // The first switch has recorded calls of its own; without clearing them the check for no calls
    // below would fail.
    appState.calls.clear();

    store().switchAccount(u8("uid-a"));
    EXPECT_EQ(store().wyrleReconciliationFence(), fence);
    EXPECT_EQ(store().bootstrapGeneration(), 0);
    EXPECT_TRUE(appState.calls.isEmpty());
}

TEST_F(WorkspaceStoreTest, TheFirstAccountMovesOnlyTheFenceAnotherMovesTheGenerations)
{
    // Both selections point at a wyrle before the switch, so that there is something to clear.
    appState.selectedWyrle = u8("w");
    appState.selectedThreadWyrle = u8("w");
    int readySignals = 0;
    // The signal carries the field that changed. Other fields may be announced during a switch and
    // are not counted.
    QObject::connect(&store(), &WorkspaceStore::changed,
        [&](WorkspaceStore::Field field) { readySignals += field == WorkspaceStore::Field::isWorkspaceReady ? 1 : 0; });

    // Going from no account to uid-a leaves both generations at 0 and moves the fence from 0 to 1.
    // Work fenced by the mutation generation is thus outdated even by the first binding.
    store().switchAccount(u8("uid-a"));
    EXPECT_EQ(store().contents().cachedFirebaseUserId(), u8("uid-a"));
    EXPECT_EQ(store().bootstrapGeneration(), 0);
    EXPECT_EQ(store().accountMutationGeneration(), 0);
    EXPECT_EQ(store().wyrleReconciliationFence().mutationGeneration, 1);
    // The whole list is compared, so an extra call or another order fails as well.
    EXPECT_EQ(appState.calls, (QStringList{u8("clear wyrle"), u8("clear thread of w"), u8("wyrles ")}));
    EXPECT_EQ(readySignals, 0); // was not ready: no change to tell

    // Replacing one account by another moves all three counters: the generations from 0 to 1, the
    // fence from 1 to 2.
    store().switchAccount(u8("uid-b"));
    EXPECT_EQ(store().contents().cachedFirebaseUserId(), u8("uid-b"));
    EXPECT_EQ(store().bootstrapGeneration(), 1);
    EXPECT_EQ(store().accountMutationGeneration(), 1);
    EXPECT_EQ(store().wyrleReconciliationFence().mutationGeneration, 2);

    store().noteWyrleSavedElsewhere(); // a settings screen saved a wyrle
    EXPECT_EQ(store().wyrleReconciliationFence().mutationGeneration, 3);
    EXPECT_EQ(store().bootstrapGeneration(), 1);
}

TEST_F(WorkspaceStoreTest, AContextExistsOnlyForTheLoadedSignedInAccount)
{
    EXPECT_FALSE(store().accountMutationContext()); // nothing loaded
    // Being signed in is not enough: until switchAccount has run, the store holds no data for
    // uid-a.
    signedIn = u8("uid-a");
    EXPECT_FALSE(store().accountMutationContext());

    store().switchAccount(u8("uid-a"));
    const auto context = store().accountMutationContext();
    ASSERT_TRUE(context);
    // The session generation is still 0 because binding the first account does not move it.
    EXPECT_EQ(*context, (WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-a"), .sessionGeneration = 0}));
    EXPECT_TRUE(store().isAccountMutationContextValid(*context));

    signedIn = u8("uid-b"); // the store still holds another account's data
    EXPECT_FALSE(store().accountMutationContext());
    EXPECT_FALSE(store().isAccountMutationContextValid(*context));
    signedIn.reset();
    EXPECT_FALSE(store().isAccountMutationContextValid(*context));

    signedIn = u8("uid-b");
    store().switchAccount(u8("uid-b"));
    // The account goes from uid-a to uid-b (generation 1) and back to uid-a (generation 2). The
    // old context names the right user but carries generation 0, so it is refused; a check of the
    // user id alone would let it through.
    signedIn = u8("uid-a");
    store().switchAccount(u8("uid-a")); // back again, in a new session
    EXPECT_FALSE(store().isAccountMutationContextValid(*context));
    EXPECT_EQ(store().accountMutationContext()->sessionGeneration, 2);
}
