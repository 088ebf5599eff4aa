/*
 * Follows a text from the composer to the turn start that carries it. composerDidSend leaves a
 * stamp for the thread, sentStamp claims one per turn start, and composerSendFailed takes one back
 * by its ticket. For a wyrle draft, hold stops the writes and returns its time; recordWyrleClear
 * ties that time to a thread, and completeHold or cancelHold ends the hold that has the same time.
 */
#include "tests/services/DraftSyncTestFixture.h"

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

const QString sendsThreadKey = QStringLiteral("thread:t1");
const QString sendsWyrleKey = QStringLiteral("new:w1");

} // namespace

using DraftSyncSends = DraftSyncTest;

TEST_F(DraftSyncSends, OneComposerSendStampsOneTurnStart)
{
    type(sendsThreadKey, QStringLiteral("hello"));
    const QDateTime typedAt = clock.now();
    // Separates typing from sending: the stamp's draftTypedAt is the time of typing, while
    // clientNow is 10 s later, when the stamp is claimed.
    advance(10s);
    sync->composerDidSend(sendsThreadKey, QStringLiteral("hello"));
    EXPECT_EQ(stateOf(sendsThreadKey).justSent, QStringLiteral("hello"));

    const DraftsAPI::SentStamp first = sync->sentStamp(QStringLiteral("t1"));
    EXPECT_EQ(first.draftTypedAt, typedAt);
    EXPECT_FALSE(first.keepDraft);
    EXPECT_EQ(first.wyrleClear, std::nullopt);
    EXPECT_EQ(first.clientNow, clock.now());

    // The one send was claimed above, so this turn start did not come from the composer. It
    // carries no typed time and asks to keep the draft.
    const DraftsAPI::SentStamp second = sync->sentStamp(QStringLiteral("t1"));
    EXPECT_EQ(second.draftTypedAt, std::nullopt);
    EXPECT_TRUE(second.keepDraft);

    // Nothing typed on this device: the send itself is the stamp.
    sync->composerDidSend(QStringLiteral("thread:t2"), QStringLiteral("x"));
    EXPECT_EQ(sync->sentStamp(QStringLiteral("t2")).draftTypedAt, clock.now());
    // A wyrle key gets no stamp and no state from a send, and the call returns no ticket, as the
    // next test checks.
    sync->composerDidSend(sendsWyrleKey, QStringLiteral("x"));
    EXPECT_EQ(sync->state(sendsWyrleKey), std::nullopt);
}

TEST_F(DraftSyncSends, AFailedSendGivesBackItsStampOnly)
{
    type(sendsThreadKey, QStringLiteral("queued"));
    const QDateTime queuedAt = clock.now();
    sync->composerDidSend(sendsThreadKey, QStringLiteral("queued")); // still waits for its turn
    advance(10s);
    type(sendsThreadKey, QStringLiteral("hello"));
    // Two stamps now wait in order, "queued" and, 10 s later, "hello". The ticket names the
    // second, so a failure removes that one; the next turn start gets the time of "queued", and
    // the one after finds nothing.
    const std::optional<DraftSync::SendTicket> stamped = sync->composerDidSend(sendsThreadKey, QStringLiteral("hello"));
    ASSERT_TRUE(stamped);

    sync->composerSendFailed(sendsThreadKey, QStringLiteral("hello"), *stamped);
    EXPECT_EQ(stateOf(sendsThreadKey).justSent, std::nullopt);
    EXPECT_EQ(sync->sentStamp(QStringLiteral("t1")).draftTypedAt, queuedAt);
    EXPECT_EQ(sync->sentStamp(QStringLiteral("t1")).draftTypedAt, std::nullopt);

    // A stamp a turn start already claimed is not taken from a later send.
    const std::optional<DraftSync::SendTicket> claimed = sync->composerDidSend(sendsThreadKey, QStringLiteral("again"));
    ASSERT_TRUE(sync->sentStamp(QStringLiteral("t1")).draftTypedAt);
    sync->composerDidSend(sendsThreadKey, QStringLiteral("next"));
    // The ticket's stamp was used by the turn start above, so there is none to give back. The text
    // differs as well, so justSent stays "next", and the stamp of "next" is still there to claim.
    sync->composerSendFailed(sendsThreadKey, QStringLiteral("again"), *claimed);
    EXPECT_EQ(stateOf(sendsThreadKey).justSent, QStringLiteral("next"));
    EXPECT_TRUE(sync->sentStamp(QStringLiteral("t1")).draftTypedAt);
    EXPECT_FALSE(sync->composerDidSend(sendsWyrleKey, QStringLiteral("x")).has_value());
}

TEST_F(DraftSyncSends, AHeldWyrleDraftIsNotWrittenAndIsClearedWithTheNewThread)
{
    bindComposer(sendsWyrleKey);
    type(sendsWyrleKey, QStringLiteral("draft"));
    advance(1500ms);
    ASSERT_EQ(calls.size(), 1);

    type(sendsWyrleKey, QStringLiteral("draft, more")); // pending, dropped by the hold
    advance(1s);
    // The returned time identifies this hold; the calls that complete or cancel it, or record a
    // clear, must pass the same value.
    const QDateTime heldAt = sync->hold(sendsWyrleKey);
    EXPECT_EQ(heldAt, clock.now());
    // Emptying a held composer is not a deletion by the user: no remove is sent for it, which the
    // count of calls below confirms.
    type(sendsWyrleKey, QString());
    // A draft 60 s newer would fill the empty composer if the key were not held.
    serverDraft = remoteDraft(QStringLiteral("elsewhere"), clock.now().addSecs(60));
    runTask(sync->refresh(sendsWyrleKey));
    advance(1500ms);
    EXPECT_TRUE(callsOf(QStringLiteral("save")).size() == 1 && callsOf(QStringLiteral("remove")).isEmpty());
    EXPECT_EQ(composer, QString());
    EXPECT_TRUE(sync->notes().isEmpty() && sync->conflicts().isEmpty());

    sync->recordWyrleClear(QStringLiteral("t9"), sendsWyrleKey, heldAt);
    sync->recordWyrleClear(QStringLiteral("t8"), sendsThreadKey, heldAt); // not a wyrle draft
    // The clear carries the key's id without its "new:" prefix, and the time of the hold, not the
    // time of typing.
    const DraftsAPI::SentStamp::WyrleClear clear{QStringLiteral("w1"), heldAt};
    EXPECT_EQ(sync->pendingWyrleClear(QStringLiteral("t9")), clear);
    EXPECT_EQ(sync->pendingWyrleClear(QStringLiteral("t8")), std::nullopt);
    EXPECT_EQ(sync->sentStamp(QStringLiteral("t9")).wyrleClear, clear);
    EXPECT_EQ(sync->pendingWyrleClear(QStringLiteral("t9")), clear); // every message carries it

    sync->completeHold(sendsWyrleKey, heldAt.addSecs(-1)); // another hold: stays held
    EXPECT_EQ(stateOf(sendsWyrleKey).heldSince, heldAt);
    // The matching time ends the hold. The base was typed before it and is dropped with it, so the
    // old draft no longer counts as synced, but the clear recorded for t9 outlives the hold.
    sync->completeHold(sendsWyrleKey, heldAt);
    const DraftSync::KeyState done = stateOf(sendsWyrleKey);
    EXPECT_EQ(done.heldSince, std::nullopt);
    EXPECT_EQ(done.synced, std::nullopt); // typed before the hold
    EXPECT_EQ(sync->pendingWyrleClear(QStringLiteral("t9")), clear);
}

TEST_F(DraftSyncSends, ACancelledHoldKeepsTheBaseAndForgetsItsClears)
{
    bindComposer(sendsWyrleKey);
    type(sendsWyrleKey, QStringLiteral("draft"));
    advance(1500ms);
    const QDateTime heldAt = sync->hold(sendsWyrleKey);
    type(sendsWyrleKey, QString());
    sync->recordWyrleClear(QStringLiteral("t9"), sendsWyrleKey, heldAt);
    // Unlike completing, cancelling keeps the base and removes the clear recorded with this hold.
    // Otherwise a message in t9 would still carry a clear for a draft that is in use again.
    sync->cancelHold(sendsWyrleKey, heldAt);
    EXPECT_EQ(sync->pendingWyrleClear(QStringLiteral("t9")), std::nullopt);
    const DraftSync::KeyState state = stateOf(sendsWyrleKey);
    EXPECT_EQ(state.heldSince, std::nullopt);
    EXPECT_EQ(state.synced->text, QStringLiteral("draft"));

    // The submission puts the text back: it matches the base, nothing to write.
    type(sendsWyrleKey, QStringLiteral("draft"));
    advance(1500ms);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(DraftSyncSends, AHeldComposerWritesAgainOnceTheUserTypes)
{
    type(sendsWyrleKey, QStringLiteral("draft"));
    advance(1500ms);
    sync->hold(sendsWyrleKey);
    type(sendsWyrleKey, QString());
    // While this is set, an empty text is taken as the submission's own emptying and not written.
    // Typing "n" ends that, so the next empty text is the user's deletion and goes out as a
    // remove, the second call after the save of "draft".
    EXPECT_TRUE(stateOf(sendsWyrleKey).swallowsEmpty);
    type(sendsWyrleKey, QStringLiteral("n"));
    EXPECT_FALSE(stateOf(sendsWyrleKey).swallowsEmpty);
    type(sendsWyrleKey, QString());
    advance(1500ms);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].operation, QStringLiteral("remove"));
}
