/*
 * Runs the draft sync against a hand-moved clock and a recorded server, and checks which writes go
 * out, when, and what state they leave. type() makes an edit, advance() moves the time, and a
 * write is put in calls before its answer comes. writeScripts gives the answers in order, and a
 * write with no script left is accepted. writeGate holds an answer back until finish(), so a test
 * can look at the state in between. An edit waits out a pause of 1500 ms, so without a flush
 * nothing is written until the clock is moved.
 */
#include "tests/services/DraftSyncTestFixture.h"

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

const QString writesKey = QStringLiteral("thread:t1");

} // namespace

using DraftSyncWrites = DraftSyncTest;

// The pause starts again with each edit. The edits here fall at 0, 500 and 1000 ms, so the one
// write is due at 2500 ms; a pause counted from the first edit would have ended at 1500 ms.
TEST_F(DraftSyncWrites, ABurstOfEditsMakesOneWriteOfTheLastText)
{
    type(writesKey, QStringLiteral("h"));
    advance(500ms);
    type(writesKey, QStringLiteral("he"));
    advance(500ms);
    type(writesKey, QStringLiteral("hey"));
    const QDateTime lastEdit = clock.now();
    // Stops at 2499 ms, one short of the limit, so that both sides of it are checked.
    advance(1499ms);
    EXPECT_TRUE(calls.isEmpty());
    advance(1ms);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].operation, QStringLiteral("save"));
    EXPECT_EQ(calls[0].targetKey, writesKey);
    EXPECT_EQ(calls[0].text, QStringLiteral("hey"));
    // The write carries the time of the edit, not the time it went out 1500 ms later.
    EXPECT_EQ(calls[0].typedAt, lastEdit);
    EXPECT_EQ(calls[0].account, QStringLiteral("uid-1"));

    const DraftSync::KeyState state = stateOf(writesKey);
    EXPECT_EQ(state.synced, (SyncedDraft{QStringLiteral("hey"), lastEdit}));
    EXPECT_FALSE(state.pendingText || state.inFlight || state.editedAt || state.inFlightEditedAt);
    EXPECT_EQ(state.lastTypedAt, lastEdit);
    // The waits begun by the first two edits must be gone as well, or a stale one would still wake
    // later.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(DraftSyncWrites, RevertingToTheSyncedTextWritesOnlyWhileAWriteIsUnderWay)
{
    type(writesKey, QStringLiteral("a"));
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);

    // Both edits fall within one pause. The second equals the synced text, so the pending edit is
    // dropped and there is nothing left to write.
    type(writesKey, QStringLiteral("ab"));
    type(writesKey, QStringLiteral("a"));
    EXPECT_FALSE(stateOf(writesKey).pendingText);
    advance(1500ms);
    EXPECT_EQ(calls.size(), 1);

    // A write of "ab" is under way: going back to "a" must be written again,
    // after it, in order.
    writeGate = SharedCompletion<void>();
    type(writesKey, QStringLiteral("ab"));
    advance(1500ms);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(stateOf(writesKey).inFlight, QStringLiteral("ab"));
    // The synced text is still "a" here, because "ab" has no answer yet. Comparing with the synced
    // text alone would drop this edit and leave "ab" on the server.
    type(writesKey, QStringLiteral("a"));
    // The pause runs out, but a key has one write under way at a time, so the third call has to
    // wait for the answer.
    advance(1500ms);
    EXPECT_EQ(calls.size(), 2);
    writeGate->finish();
    writeGate.reset();
    // No time is moved: the pause of the last edit is already over, so its write follows the
    // answer at once.
    settle();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].text, QStringLiteral("a"));
    EXPECT_EQ(stateOf(writesKey).synced->text, QStringLiteral("a"));
}

TEST_F(DraftSyncWrites, EmptyingTheComposerClearsTheServerDraft)
{
    // A minute before the edit, so the check below can tell that the synced time comes from the
    // server's draft and not from the local edit.
    const QDateTime serverTime = clock.now().addSecs(-60);
    writeScripts.append([&] { return WriteResult{true, remoteDraft(QStringLiteral("x"), serverTime)}; });
    type(writesKey, QStringLiteral("x"));
    advance(1500ms);
    EXPECT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t1")});
    EXPECT_EQ(stateOf(writesKey).synced, (SyncedDraft{QStringLiteral("x"), serverTime}));

    advance(10s);
    type(writesKey, QString());
    const QDateTime emptiedAt = clock.now();
    // The thread leaves the set as soon as the composer is emptied, 1500 ms before the remove goes
    // out.
    EXPECT_TRUE(sync->serverDraftThreadIds().isEmpty());
    advance(1500ms);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].operation, QStringLiteral("remove"));
    EXPECT_EQ(calls[1].typedAt, emptiedAt);
    EXPECT_EQ(stateOf(writesKey).synced, std::nullopt);

    // Nothing synced and nothing under way: emptying only drops the edit.
    type(QStringLiteral("thread:t2"), QStringLiteral("y"));
    type(QStringLiteral("thread:t2"), QString());
    advance(1500ms);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_FALSE(stateOf(QStringLiteral("thread:t2")).pendingText);
}

TEST_F(DraftSyncWrites, ARefusalIsWrittenOnceMoreWithAFreshTimeThenSettled)
{
    writeScripts.append([] { return WriteResult{false, std::nullopt}; });
    writeScripts.append([] { return WriteResult{false, std::nullopt}; });
    sync->textDidChange(writesKey, QStringLiteral("x"));
    const QDateTime firstEdit = clock.now();
    // One pause brings both writes: the first is refused, and the second follows in the same step
    // with the present time, 1500 ms after firstEdit.
    advance(1500ms);
    ASSERT_EQ(calls.size(), 2); // restamped at once, with no pause
    EXPECT_EQ(calls[0].typedAt, firstEdit);
    EXPECT_EQ(calls[1].text, QStringLiteral("x"));
    EXPECT_EQ(calls[1].typedAt, clock.now());
    EXPECT_GT(calls[1].typedAt, firstEdit);

    const DraftSync::KeyState state = stateOf(writesKey);
    EXPECT_EQ(state.restamped, QStringLiteral("x"));
    // A second refusal ends the matter. The text counts as synced so that it is not tried again,
    // yet the thread is not listed as having a server draft.
    EXPECT_EQ(state.synced, (SyncedDraft{QStringLiteral("x"), calls[1].typedAt}));
    EXPECT_FALSE(state.pendingText);
    EXPECT_TRUE(sync->serverDraftThreadIds().isEmpty());
    advance(60s);
    EXPECT_EQ(calls.size(), 2);
}

// Differs from the test above in one thing: the text was sent before its write was refused. A
// second write with a fresh time would offer text already sent as a draft again, so one call is
// enough and restamped stays unset.
TEST_F(DraftSyncWrites, ARefusalOfTheTextJustSentIsSettledAtOnce)
{
    writeScripts.append([] { return WriteResult{false, std::nullopt}; });
    type(writesKey, QStringLiteral("sent text"));
    sync->composerDidSend(writesKey, QStringLiteral("sent text"));
    advance(1500ms);
    advance(60s);
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(stateOf(writesKey).synced->text, QStringLiteral("sent text"));
    EXPECT_FALSE(stateOf(writesKey).restamped);
}

TEST_F(DraftSyncWrites, ARefusalWithTheServersDraftGoesThroughTheVerdict)
{
    bindComposer(writesKey);
    // The server's draft is 30 s newer than the local edit. It is kept as a conflict, and the text
    // in the composer is left alone.
    const QDateTime later = clock.now().addSecs(30);
    writeScripts.append([&] { return WriteResult{false, remoteDraft(QStringLiteral("theirs"), later)}; });
    type(writesKey, QStringLiteral("mine"));
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(sync->conflicts().value(writesKey), remoteDraft(QStringLiteral("theirs"), later));
    EXPECT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t1")});
    EXPECT_EQ(composer, QStringLiteral("mine"));
}

// The waits double from 4 s and stop growing at 30 s. Counted from the edit, the six writes go out
// at 1.5, 5.5, 13.5, 29.5, 59.5 and 89.5 s.
TEST_F(DraftSyncWrites, FailedWritesAreRetriedFiveTimesWithGrowingWaits)
{
    for (int i = 0; i < 6; ++i)
        writeScripts.append([]() -> WriteResult { throw SampleError(); });
    type(writesKey, QStringLiteral("x"));
    const QDateTime editedAt = clock.now();
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);
    for (const auto wait : {4s, 8s, 16s, 30s, 30s}) {
        advance(wait - 1ms);
        // Counted after wait - 1ms, so a retry that came too early is already in before and the
        // check for one more fails.
        const auto before = calls.size();
        advance(1ms);
        EXPECT_EQ(calls.size(), before + 1) << wait.count();
    }
    EXPECT_EQ(calls.size(), 6);
    advance(10min);
    EXPECT_EQ(calls.size(), 6);
    for (const DraftServerCall &call : calls)
        EXPECT_EQ(call.typedAt, editedAt); // the edit's own time, every time
    const DraftSync::KeyState state = stateOf(writesKey);
    EXPECT_EQ(state.failures, 6);
    // Giving up on retries does not give up the text: it stays pending for a later flush.
    EXPECT_EQ(state.pendingText, QStringLiteral("x"));

    // The next flush tries again, and a reply resets the count.
    runTask(sync->flush(writesKey));
    EXPECT_EQ(calls.size(), 7);
    EXPECT_EQ(stateOf(writesKey).failures, 0);
    EXPECT_EQ(stateOf(writesKey).synced->text, QStringLiteral("x"));
}

TEST_F(DraftSyncWrites, AnEditDuringAFailedWriteIsWrittenByItsOwnFlush)
{
    writeGate = SharedCompletion<void>();
    writeScripts.append([]() -> WriteResult { throw SampleError(); });
    type(writesKey, QStringLiteral("a"));
    advance(1500ms);
    // Typed while the write of "a" is held. When that write fails, the newer edit replaces it, so
    // no failure is counted and no retry is set up.
    type(writesKey, QStringLiteral("ab"));
    writeGate->finish();
    writeGate.reset();
    settle();
    EXPECT_EQ(stateOf(writesKey).failures, 0);
    advance(1500ms);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].text, QStringLiteral("ab"));
    // Long enough for a retry of "a", first due after 4 s, to show up as a third call.
    advance(1min);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(DraftSyncWrites, FlushAllWritesEveryPendingKeyWithoutThePause)
{
    type(writesKey, QStringLiteral("one"));
    type(QStringLiteral("new:w1"), QStringLiteral("two"));
    runTask(sync->flushAll());
    ASSERT_EQ(calls.size(), 2);
    QStringList written{calls[0].targetKey, calls[1].targetKey};
    // Sorted because the order in which the keys are written is not part of the check.
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("new:w1"), writesKey}));
    advance(1500ms);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(DraftSyncWrites, SendingTheUnsentTextWaitsForTheWriteUnderWay)
{
    EXPECT_FALSE(sync->hasUnsentText());
    writeGate = SharedCompletion<void>();
    type(writesKey, QStringLiteral("under way"));
    EXPECT_TRUE(sync->hasUnsentText());
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(sync->hasUnsentText()) << "a write without its answer is not sent yet";

    TaskOutcome<void> outcome;
    // Started without waiting for its end, so the test can see that it is still open while the
    // answer is held back.
    auto sending = collect(sync->sendUnsentText(), outcome);
    settle();
    EXPECT_FALSE(outcome.done) << "ended before the answer";
    writeGate->finish();
    settle();
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(calls.size(), 1) << "the text under way is not written twice";
    EXPECT_FALSE(sync->hasUnsentText());
}

// Calls the entry points with a key that leads to no server draft. Not even a state entry may be
// made for it, unlike for "thread:" and "new:" keys.
TEST_F(DraftSyncWrites, KeysWithoutATargetDoNothing)
{
    type(QStringLiteral("draft:x"), QStringLiteral("x"));
    runTask(sync->refresh(QStringLiteral("draft:x")));
    sync->hold(QStringLiteral("draft:x"));
    sync->composerDidSend(QStringLiteral("draft:x"), QStringLiteral("x"));
    advance(1500ms);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(sync->state(QStringLiteral("draft:x")), std::nullopt);
}

TEST_F(DraftSyncWrites, AfterTheSessionEndedNothingIsWrittenOrTriedAgain)
{
    // One write under way, whose reply fails, and another edit still waiting
    // for its pause.
    writeGate = SharedCompletion<void>();
    writeScripts.append([]() -> WriteResult { throw SampleError(); });
    type(writesKey, QStringLiteral("x"));
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);
    type(QStringLiteral("thread:t9"), QStringLiteral("z"));
    // Taken before the reset, so the held answer can still be let go once sync is gone.
    SharedCompletion<void> gate = *writeGate;

    // Signing out or switching ends the session and its drafts.
    sync.reset();
    gate.finish();
    // Passes the pause of the waiting edit; the minute after it passes the first retry waits.
    advance(1500ms);
    advance(60s);
    EXPECT_EQ(calls.size(), 1) << "neither a retry nor the waiting edit is written";
}
