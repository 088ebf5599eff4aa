/*
 * Drives DraftSync::refresh with the fixture's fake server, clock and composer: a test sets the
 * server's draft, runs the refresh and then checks the composer, notes, conflicts and recorded
 * calls. A clean composer follows the server, one with unsent text can end in a conflict, and an
 * answer that comes too late is dropped. Writes wait for a pause after typing, so tests advance
 * 1500 ms before they look for a save or its absence.
 */
#include "models/workspace/Thread.h"
#include "tests/services/DraftSyncTestFixture.h"

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// The part after "thread:" is the id that serverDraftThreadIds reports for this key.
const QString fetchKey = QStringLiteral("thread:t1");

Thread fetchThread(const char *id, bool hasDraft)
{
    Thread thread;
    thread.id = QString::fromUtf8(id);
    thread.hasDraft = hasDraft;
    return thread;
}

} // namespace

using DraftSyncFetch = DraftSyncTest;

TEST_F(DraftSyncFetch, AServerDraftFillsTheComposerWithANoteUntilTheUserTypes)
{
    bindComposer(fetchKey);
    const RemoteDraft theirs = remoteDraft(QStringLiteral("theirs"), clock.now().addSecs(-300));
    serverDraft = theirs;
    // Counting begins here, so this has to come before the refresh whose changes it counts.
    const auto notesSpy = changeCount(DraftSync::Observed::notes);
    runTask(sync->refresh(fetchKey));
    ASSERT_EQ(callsOf(QStringLiteral("load")).size(), 1);
    EXPECT_EQ(calls[0].targetKey, fetchKey);
    EXPECT_EQ(composer, QStringLiteral("theirs"));
    EXPECT_EQ(sync->notes().value(fetchKey),
        (DraftNote{QStringLiteral("PHONE"), DevicePlatform::iphone, theirs.typedAt}));
    EXPECT_EQ(*notesSpy, 1);
    EXPECT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t1")});
    const DraftSync::KeyState filled = stateOf(fetchKey);
    // The base keeps the server's time, five minutes ago, while lastTypedAt takes the local time
    // of the fill. The two are not interchangeable: later remote drafts are compared with the
    // base.
    EXPECT_EQ(filled.synced, (SyncedDraft{theirs.text, theirs.typedAt}));
    EXPECT_EQ(filled.lastTypedAt, clock.now());
    // Long enough for a pending write to go out. None does, because a fill must not be sent back
    // as if the user had typed it.
    advance(1500ms);
    EXPECT_TRUE(callsOf(QStringLiteral("save")).isEmpty());

    // Typing dismisses the note; back at the server's text nothing is written.
    type(fetchKey, QStringLiteral("theirs!"));
    EXPECT_TRUE(sync->notes().isEmpty());
    // The dismissal is remembered by the draft's typed time, which is how the same draft is
    // recognised when it returns further down.
    EXPECT_EQ(stateOf(fetchKey).dismissedTypedAt, theirs.typedAt);
    type(fetchKey, QStringLiteral("theirs"));
    advance(1500ms);
    EXPECT_TRUE(callsOf(QStringLiteral("save")).isEmpty());

    // The server lost the draft: the clean composer is emptied.
    serverDraft.reset();
    // The text equals the base again, so it counts as clean and may be emptied. The base goes with
    // it.
    runTask(sync->refresh(fetchKey));
    EXPECT_EQ(composer, QString());
    EXPECT_EQ(stateOf(fetchKey).synced, std::nullopt);
    EXPECT_TRUE(sync->serverDraftThreadIds().isEmpty());

    // The very draft whose note was dismissed fills again without a note.
    serverDraft = theirs;
    runTask(sync->refresh(fetchKey));
    EXPECT_EQ(composer, QStringLiteral("theirs"));
    EXPECT_TRUE(sync->notes().isEmpty());
    advance(1500ms);
    EXPECT_TRUE(callsOf(QStringLiteral("save")).isEmpty() && callsOf(QStringLiteral("remove")).isEmpty());
}

TEST_F(DraftSyncFetch, TheComposersOwnTextOnTheServerBecomesTheBase)
{
    bindComposer(fetchKey);
    composer = QStringLiteral("same"); // typed, not reported yet: refresh records it first
    serverDraft = remoteDraft(QStringLiteral("same"), clock.now().addSecs(-5));
    runTask(sync->refresh(fetchKey));
    // Equal text settles the pending write: the base takes the server's time, 5 s ago, and nothing
    // is left to save.
    const DraftSync::KeyState state = stateOf(fetchKey);
    EXPECT_EQ(state.synced, (SyncedDraft{QStringLiteral("same"), serverDraft->typedAt}));
    EXPECT_FALSE(state.pendingText);
    advance(1500ms);
    EXPECT_TRUE(callsOf(QStringLiteral("save")).isEmpty());
}

TEST_F(DraftSyncFetch, AFetchOvertakenByTypingChangesNothing)
{
    bindComposer(fetchKey);
    // Holds the load open, so that the typing falls between the request and its answer.
    loadGate = SharedCompletion<void>();
    // An hour ahead, this draft is newer than the edit and would conflict if the answer were
    // applied. That no conflict appears shows that the answer was dropped.
    serverDraft = remoteDraft(QStringLiteral("theirs"), clock.now().addSecs(3600));
    TaskOutcome<void> outcome;
    // Starts the refresh without waiting for its end, unlike runTask, which would not return while
    // the gate is closed.
    auto running = collect(sync->refresh(fetchKey), outcome);
    type(fetchKey, QStringLiteral("mine"));
    loadGate->finish();
    settle();
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(sync->conflicts().isEmpty());
    // Even the knowledge that the server has a draft is not taken from an overtaken answer.
    EXPECT_TRUE(sync->serverDraftThreadIds().isEmpty());
    EXPECT_EQ(composer, QStringLiteral("mine"));
    EXPECT_EQ(stateOf(fetchKey).synced, std::nullopt);
}

TEST_F(DraftSyncFetch, AFailedFetchOrOneAnsweredAfterTheSessionEndedChangesNothing)
{
    bindComposer(fetchKey);
    loadFails = true;
    serverDraft = remoteDraft(QStringLiteral("theirs"), clock.now());
    runTask(sync->refresh(fetchKey));
    EXPECT_EQ(composer, QString());

    // Signing out or switching ends the session and its drafts.
    loadFails = false;
    loadGate = SharedCompletion<void>();
    TaskOutcome<void> outcome;
    auto running = collect(sync->refresh(fetchKey), outcome);
    // Destroys the object while its refresh waits at the gate. The resumed task must still run to
    // its end, without using the object; outcome.done shows that it ended.
    sync.reset();
    loadGate->finish();
    settle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(composer, QString()) << "the late draft fills no composer";
    EXPECT_EQ(callsOf(QStringLiteral("load")).size(), 2) << "nothing is asked again";
    EXPECT_TRUE(callsOf(QStringLiteral("save")).isEmpty());
}

TEST_F(DraftSyncFetch, AHeldKeyOnlyLearnsWhetherTheServerHasADraft)
{
    bindComposer(fetchKey);
    type(fetchKey, QStringLiteral("mine"));
    // Without the hold, this remote draft, 60 s newer than the unsent text, would be a conflict.
    // Held, the key updates the set of threads with drafts and leaves composer, base, notes and
    // conflicts alone.
    sync->hold(fetchKey);
    serverDraft = remoteDraft(QStringLiteral("theirs"), clock.now().addSecs(60));
    runTask(sync->refresh(fetchKey));
    EXPECT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t1")});
    EXPECT_TRUE(sync->conflicts().isEmpty() && sync->notes().isEmpty());
    EXPECT_EQ(composer, QStringLiteral("mine"));
    EXPECT_EQ(stateOf(fetchKey).synced, std::nullopt);
}

TEST_F(DraftSyncFetch, ConflictsAreResolvedByKeepingLocalTextAtOnce)
{
    bindComposer(fetchKey);
    const RemoteDraft theirs = remoteDraft(QStringLiteral("theirs"), clock.now().addSecs(60));
    // Scripts the answer to the next write: not applied, together with the draft the server has
    // instead. A refused save thus raises a conflict without any refresh.
    writeScripts.append([&] { return WriteResult{false, theirs}; });
    type(fetchKey, QStringLiteral("mine"));
    advance(1500ms);
    ASSERT_EQ(sync->conflicts().value(fetchKey), theirs);
    EXPECT_EQ(composer, QStringLiteral("mine"));

    // Moves past the server draft's time, 60 s after the typing. keepLocal stamps the kept text
    // with the current time, not the time it was typed, so its save is later than the draft it
    // overrules.
    clock.advance(120s);
    sync->keepLocal(fetchKey);
    EXPECT_TRUE(sync->conflicts().isEmpty());
    settle(); // no pause
    const QList<DraftServerCall> saves = callsOf(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].text, QStringLiteral("mine"));
    EXPECT_EQ(saves[1].typedAt, clock.now());
    EXPECT_EQ(stateOf(fetchKey).synced, (SyncedDraft{QStringLiteral("mine"), clock.now()}));

    // A later fetch that finds no server draft ends a conflict of the key.
    const RemoteDraft newer = remoteDraft(QStringLiteral("newer"), clock.now().addSecs(60));
    writeScripts.append([&] { return WriteResult{false, newer}; });
    type(fetchKey, QStringLiteral("mine, more"));
    advance(1500ms);
    ASSERT_EQ(sync->conflicts().value(fetchKey), newer);
    // The composer holds text the server did not accept, so the missing draft ends the conflict
    // but does not empty the composer, as it would a clean one.
    serverDraft.reset();
    runTask(sync->refresh(fetchKey));
    EXPECT_TRUE(sync->conflicts().isEmpty());
    EXPECT_EQ(composer, QStringLiteral("mine, more"));
}

TEST_F(DraftSyncFetch, MergingKeepsBothTextsOrTakesTheServersIntoAnEmptyComposer)
{
    bindComposer(fetchKey);
    type(fetchKey, QStringLiteral("mine"));
    serverDraft = remoteDraft(QStringLiteral("theirs"), clock.now().addSecs(60));
    runTask(sync->refresh(fetchKey));
    ASSERT_TRUE(sync->conflicts().contains(fetchKey));
    // Local text comes first, then a blank line, then the server's. The result counts as a new
    // edit and is saved after the usual pause; the write that waited for "mine" alone never goes
    // out.
    sync->mergeConflict(fetchKey);
    EXPECT_TRUE(sync->conflicts().isEmpty());
    EXPECT_EQ(composer, QStringLiteral("mine\n\ntheirs"));
    advance(1500ms);
    const QList<DraftServerCall> saves = callsOf(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].text, QStringLiteral("mine\n\ntheirs"));

    const QString wyrleKey = QStringLiteral("new:w1");
    composer.clear();
    bindComposer(wyrleKey);
    type(wyrleKey, QStringLiteral("x"));
    // Keeps the save of "x" unanswered, so both the refresh and the merge happen while a write is
    // open.
    writeGate = SharedCompletion<void>();
    advance(1500ms); // "x" is under way
    serverDraft = remoteDraft(QStringLiteral("server"), clock.now().addSecs(60));
    runTask(sync->refresh(wyrleKey));
    ASSERT_TRUE(sync->conflicts().contains(wyrleKey));
    // Emptied directly, without reporting it as typing: the merge has to read the composer itself,
    // not the last text it was told of. With nothing local, the server's text is taken alone,
    // without a blank line, and becomes the base.
    composer.clear();
    sync->mergeConflict(wyrleKey);
    EXPECT_EQ(composer, QStringLiteral("server"));
    EXPECT_EQ(stateOf(wyrleKey).synced->text, QStringLiteral("server"));
    // Lets the held write finish before the test ends, and removes the gate so that later writes
    // are not stopped.
    writeGate->finish();
    writeGate.reset();
    settle();
}

TEST_F(DraftSyncFetch, ThreadListsCountOnlyForThreadsNotTouchedSinceTheRequest)
{
    writeScripts.append([&] { return WriteResult{true, remoteDraft(QStringLiteral("x"), clock.now())}; });
    type(fetchKey, QStringLiteral("x"));
    advance(1500ms);
    ASSERT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t1")});

    // Stands for the moment the list was requested. The emptying of t1 comes 1 s later, so the
    // list's claim that t1 has a draft is out of date and is ignored; t2, untouched since, is
    // taken.
    const QDateTime listedAt = clock.now();
    advance(1s);
    type(fetchKey, QString()); // after the list was requested
    const auto spy = changeCount(DraftSync::Observed::serverDraftThreadIds);
    sync->applyServerDraftFlags({fetchThread("t1", true), fetchThread("t2", true), fetchThread("t3", false)}, listedAt);
    EXPECT_EQ(sync->serverDraftThreadIds(), QSet<QString>{QStringLiteral("t2")});
    EXPECT_EQ(*spy, 1);
    // Repeats what is already known about t2, so observers hear nothing and the count stays at 1.
    sync->applyServerDraftFlags({fetchThread("t2", true)}, listedAt);
    EXPECT_EQ(*spy, 1);
    advance(1500ms);
}
