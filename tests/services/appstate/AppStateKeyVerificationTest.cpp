/*
 * Drives the key check through session changes and direct runs, with the fixture standing in for
 * the key service. Each operation the state starts lands in keyCalls with its action, session id
 * and token, and stays open until the test finishes it, so tests choose the order in which results
 * arrive. A session change takes effect on the state at once, but the service reset and the check
 * after it wait for the event loop, hence the pumpEvents calls between steps. The last test covers
 * the onboarding flag, which is stored per user.
 */
#include "services/appstate/AppState.h"

#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using AppStateKeyVerificationTest = test::AppStateFixture;

// Typed as the full status rather than as one alternative, so they can be compared directly with
// what the state returns.
const KeyVerificationStatus keyNotChecked = keyverification::NotChecked{};
const KeyVerificationStatus keyChecking = keyverification::Checking{};
const KeyVerificationStatus keyVerified = keyverification::Verified{};

// Leaves one draft behind, whose presence or absence later tells whether a session change dropped
// the drafts.
void keepThreadDraft(AppState &state)
{
    state.setComposerDraft(QStringLiteral("draft"), {}, QStringLiteral("thread:t1"));
}

TEST_F(AppStateKeyVerificationTest, ANewIdentityDropsTheDraftsAndIsCheckedOnceAfterTheKeyServiceForgotTheOld)
{
    AppState &state = makeState();
    keepThreadDraft(state);

    // The id comes with spaces and a line break around it; the state binds the trimmed form, and
    // that same form reaches the key service further down.
    state.handleFirebaseSessionChange(QStringLiteral("  user-a \n"));
    EXPECT_EQ(state.keyCheck().keyVerificationFirebaseSessionID(), QStringLiteral("user-a"));
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
    EXPECT_TRUE(state.composerDrafts().isEmpty());
    EXPECT_EQ(state.composerDraftGeneration(), 1);
    // The check waits for the session reset, which runs after this call.
    EXPECT_EQ(keySessionResets, 0);
    EXPECT_TRUE(keyCalls.isEmpty());

    // Runs the queued task: first the reset, then the verify call, which stays open, so the status
    // rests at Checking until the test supplies a result.
    test::pumpEvents();
    EXPECT_EQ(keySessionResets, 1);
    ASSERT_EQ(keyCalls.size(), 1);
    EXPECT_EQ(keyCalls[0].action, KeyVerificationAction::verify);
    EXPECT_EQ(keyCalls[0].sessionId, QStringLiteral("user-a"));
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyChecking);
    keyCalls[0].result.finish(keyVerified);
    EXPECT_TRUE(state.keyCheck().automaticKeyVerificationTask().isFinished());
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyVerified);

    // The same identity again changes nothing.
    keepThreadDraft(state);
    // Matches the bound id, so the draft written just above survives and neither the reset count
    // nor the call count moves.
    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyVerified);
    EXPECT_EQ(state.composerDraftGeneration(), 1);
    EXPECT_TRUE(state.composerDraft(QStringLiteral("thread:t1")));
    EXPECT_EQ(keySessionResets, 1);
    EXPECT_EQ(keyCalls.size(), 1);
}

TEST_F(AppStateKeyVerificationTest, LeavingAnIdentityResetsTheKeyServiceAndNeverVerifies)
{
    AppState &state = makeState();
    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    keyCalls[0].result.finish(keyVerified);
    keepThreadDraft(state);

    // Null and blank ids both count as signed out. In the first round user-a is still bound, so
    // its bind is a no-op; in the second it is a real bind, undone by the sign-out before the
    // event loop runs.
    for (const QString &signedOut : {QString(), QStringLiteral(" \n")}) {
        state.handleFirebaseSessionChange(QStringLiteral("user-a"));
        state.handleFirebaseSessionChange(signedOut);
        test::pumpEvents();
    }
    EXPECT_EQ(state.keyCheck().keyVerificationFirebaseSessionID(), std::nullopt);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
    EXPECT_TRUE(state.composerDrafts().isEmpty());
    // Counts identity changes, with or without drafts to drop: the first bind gives 1, the first
    // sign-out 2, the second round's bind 3 and its sign-out 4.
    EXPECT_EQ(state.composerDraftGeneration(), 4);
    // The first bind's reset, then one for each sign-out: the bind in
    // between was cancelled before its task ran.
    EXPECT_EQ(keySessionResets, 3);
    // The one call is from the first bind. The second round's bind never got as far as asking the
    // service.
    EXPECT_EQ(keyCalls.size(), 1);
}

TEST_F(AppStateKeyVerificationTest, NoSessionWhileUnboundOnlyClearsAStatusLeftOver)
{
    AppState &state = makeState();
    keepThreadDraft(state);
    QList<AppState::Field> fields;
    QObject::connect(&state, &AppState::changed, [&fields](AppState::Field field) { fields.append(field); });

    // Nothing is bound and the status is already NotChecked, so there is nothing to clear: no
    // change is told and no reset is queued.
    state.handleFirebaseSessionChange(std::nullopt);
    test::pumpEvents();
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_EQ(keySessionResets, 0);

    // A status can be left over without a bound session. Clearing it costs one service reset, but
    // the drafts and their generation stay, because no identity was left.
    state.keyCheck().setKeyVerificationStatus(keyverification::Error{.message = QStringLiteral("offline")});
    state.handleFirebaseSessionChange(std::nullopt);
    test::pumpEvents();
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
    EXPECT_EQ(keySessionResets, 1);
    EXPECT_TRUE(keyCalls.isEmpty());
    EXPECT_TRUE(state.composerDraft(QStringLiteral("thread:t1")));
    EXPECT_EQ(state.composerDraftGeneration(), 0);
}

TEST_F(AppStateKeyVerificationTest, AnotherIdentityOutdatesTheCheckOfThePreviousOne)
{
    AppState &state = makeState();
    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    ASSERT_EQ(keyCalls.size(), 1);

    state.handleFirebaseSessionChange(QStringLiteral("user-b"));
    // Cancelled within the session change itself, before the event loop runs, so the old check
    // learns of it before the new one starts.
    EXPECT_TRUE(keyCalls[0].token.isCancelled());
    test::pumpEvents();
    ASSERT_EQ(keyCalls.size(), 2);
    EXPECT_EQ(keyCalls[1].sessionId, QStringLiteral("user-b"));

    // The old check answers anyway, with a result that would alarm user-b if it were applied.
    // Cancelling a token does not stop an operation from finishing, so the state has to drop the
    // result itself.
    keyCalls[0].result.finish(
        keyverification::Mismatch{.serverFingerprint = QStringLiteral("s"), .local = QStringLiteral("l")});
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyChecking);
    keyCalls[1].result.finish(keyVerified);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyVerified);
}

TEST_F(AppStateKeyVerificationTest, OnlyTheRunStartedLastAppliesItsResult)
{
    AppState &state = makeState();
    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    keyCalls[0].result.finish(keyverification::SyncPending{});

    // Two runs overlap here. Both reach the service without a turn of the event loop, so
    // waitForSync is keyCalls[1] and verify is keyCalls[2].
    test::TaskOutcome<void> waiting;
    test::TaskOutcome<void> verifying;
    test::collect(state.keyCheck().performKeyVerification(KeyVerificationAction::waitForSync), waiting);
    test::collect(state.keyCheck().performKeyVerification(KeyVerificationAction::verify), verifying);
    ASSERT_EQ(keyCalls.size(), 3);
    EXPECT_EQ(keyCalls[1].action, KeyVerificationAction::waitForSync);
    // Still the status from before the first of the two runs: the second began while the status
    // was Checking, and Checking must not replace the remembered one.
    EXPECT_EQ(state.keyCheck().statusBeforeKeyCheck(), KeyVerificationStatus(keyverification::SyncPending{}));

    // The later run finishes first. The earlier one then ends with SyncPending, which must not
    // overwrite Verified, yet both tasks still complete for their callers.
    keyCalls[2].result.finish(keyVerified);
    keyCalls[1].result.finish(keyverification::SyncPending{});
    EXPECT_TRUE(waiting.done && verifying.done);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyVerified);

    // A sign-out while a run waits drops its result too.
    test::TaskOutcome<void> accepting;
    test::collect(state.keyCheck().performKeyVerification(KeyVerificationAction::acceptNewKey), accepting);
    state.resetForSignOut();
    keyCalls[3].result.finish(keyVerified);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
}

TEST_F(AppStateKeyVerificationTest, ARunWithoutSessionOrWithItsTokenFiredEndsNotChecked)
{
    AppState &state = makeState();
    state.keyCheck().setKeyVerificationStatus(keyverification::Error{.message = QStringLiteral("offline")});
    // With no session bound the run returns without calling the service, and it clears the old
    // error rather than leaving it on show.
    test::runTask(state.keyCheck().performKeyVerification(KeyVerificationAction::verify));
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
    EXPECT_TRUE(keyCalls.isEmpty());

    state.handleFirebaseSessionChange(QStringLiteral("user-a"));
    test::pumpEvents();
    keyCalls[0].result.finish(keyverification::SyncPending{});
    CancellationSource source;
    test::TaskOutcome<void> run;
    test::collect(state.keyCheck().performKeyVerification(KeyVerificationAction::waitForSync, source.token()), run);
    // The caller's own token fires while the service is still working. The Verified that follows
    // is discarded, and the status becomes NotChecked instead of going back to the SyncPending
    // held before the run.
    source.cancel();
    keyCalls[1].result.finish(keyVerified);
    EXPECT_TRUE(run.done);
    EXPECT_EQ(state.keyCheck().keyVerificationStatus(), keyNotChecked);
}

TEST_F(AppStateKeyVerificationTest, OnboardingFlagFollowsTheBoundUser)
{
    const QString keyA = QStringLiteral("quorell_has_completed_onboarding.user-a");
    const QString keyB = QStringLiteral("quorell_has_completed_onboarding.user-b");
    // The key without a user suffix belongs to nobody in particular. Loading a real user removes
    // it, while loading a blank id leaves it alone.
    const QString legacyKey = QStringLiteral("quorell_has_completed_onboarding");
    defaults.setBoolean(keyA, true);
    defaults.setBoolean(keyB, true);
    defaults.setBoolean(legacyKey, true);
    AppState &state = makeState();

    state.loadOnboardingCompletion(QStringLiteral(" \t"));
    EXPECT_FALSE(state.hasCompletedOnboarding());
    EXPECT_TRUE(defaults.contains(legacyKey));

    state.loadOnboardingCompletion(QStringLiteral(" user-a\n"));
    EXPECT_TRUE(state.hasCompletedOnboarding());
    EXPECT_FALSE(defaults.contains(legacyKey));

    // Switching users writes false for the one being left, so user-b's stored true is read while
    // user-a's is lost. Going back to user-a below therefore finds false, and user-b loses its
    // true in the same way.
    state.loadOnboardingCompletion(QStringLiteral("user-b"));
    EXPECT_EQ(defaults.boolean(keyA), false);
    EXPECT_TRUE(state.hasCompletedOnboarding());

    state.loadOnboardingCompletion(QStringLiteral("user-a"));
    EXPECT_FALSE(state.hasCompletedOnboarding());
    EXPECT_EQ(defaults.boolean(keyB), false);

    // Cleared: false stays stored for the user, and later writes are nobody's.
    state.setHasCompletedOnboarding(true);
    defaults.setBoolean(legacyKey, true);
    state.clearOnboardingCompletion();
    EXPECT_FALSE(state.hasCompletedOnboarding());
    EXPECT_EQ(defaults.boolean(keyA), false);
    EXPECT_FALSE(defaults.contains(legacyKey));
    // No user is bound after the clear, so this changes the flag in memory but must not reach
    // user-a's stored value.
    state.setHasCompletedOnboarding(true);
    EXPECT_EQ(defaults.boolean(keyA), false);
}

} // namespace
