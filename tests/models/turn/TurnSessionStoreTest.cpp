// One thread's turn session: snapshots, slices of an agent run, and marks.

#include "models/turn/TurnSessionStore.h"

#include "models/chat/TurnStateSnapshot.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;
using test::u8;

namespace {

using SessionStore = TurnSessionStore;
using SliceIdentity = TurnSessionStore::ContinuationIdentity;
using SessionEnd = TurnSessionStore::TerminalState;

// A canonical id per number.
QString uuidOf(int n)
{
    // Both numbers are padded with zeros, so uuidOf(0xa1) gives
    // 000000a1-abcd-4def-8abc-0000000000a1. The digits are lower case and the fourth group starts
    // with 8, which is the form canonicalUUID accepts.
    return QString::asprintf("%08x-abcd-4def-8abc-%012x", n, n);
}

const QString threadUuid = uuidOf(0xa1);
const QString userUuid = uuidOf(0xa2);
const QString runUuid = uuidOf(0xa3);
// This must stay uuidOf(1): sliceSnapshot(0) gives its turn the id uuidOf(0 + 1), and a root slice
// has to be its own root.
const QString rootUuid = uuidOf(1);

// Slice n of the run is turn n + 1; slice 0 is the root.
TurnStateSnapshot sliceSnapshot(qint64 slice, const char *status = "running", qint64 version = 1,
    bool namesSuccessor = false)
{
    TurnStateSnapshot s;
    // Slice 2, for example, is turn uuidOf(3), continues from uuidOf(2) and, if asked to, names
    // uuidOf(4). That last id is the turn of sliceSnapshot(3), so neighbouring slices link up
    // without further setup.
    s.turnId = uuidOf(int(slice) + 1);
    s.threadId = threadUuid;
    s.userId = userUuid;
    s.status = u8(status);
    s.version = version;
    s.agentRunId = runUuid;
    s.rootTurnId = rootUuid;
    // The root gets no predecessor, because fromSnapshot refuses a slice 0 that continues from
    // another turn.
    if (slice > 0)
        s.continuesFromTurnId = uuidOf(int(slice));
    if (namesSuccessor)
        s.continuedByTurnId = uuidOf(int(slice) + 2);
    s.sliceIndex = slice;
    return s;
}

// The store of a turn the user just started as the root slice.
SessionStore rootSession()
{
    // No user or run is passed in, so the session can't place itself in a run until a live
    // snapshot has been applied.
    return SessionStore::startingTurn(rootUuid, u8("Fix the build"), threadUuid);
}

} // namespace

// Refused rows break the form in one way or another: wrong case, braces, no hyphens, a hyphen
// moved by one place, a letter beyond f, or a space in place of a digit. The last three keep the
// full length of 36, so a check of length alone would let them through.
TEST(TurnSessionStore, CanonicalUUIDTakesOnlyTheLowerCaseRFCForm)
{
    const struct
    {
        const char *text;
        bool canonical;
    } cases[] = {
        {"0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d", true},
        {"0a1b2c3d-4e5f-0a6b-9c7d-8e9f0a1b2c3d", true}, // any version digit
        {"0a1b2c3d-4e5f-4a6b-ac7d-8e9f0a1b2c3d", true},
        {"0a1b2c3d-4e5f-4a6b-bc7d-8e9f0a1b2c3d", true},
        {"0a1b2c3d-4e5f-4a6b-cc7d-8e9f0a1b2c3d", false}, // fourth group starts with c
        {"0a1b2c3d-4e5f-4a6b-7c7d-8e9f0a1b2c3d", false},
        {"0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D", false},
        {"0a1b2c3d-4e5f-4a6b-8C7d-8e9f0a1b2c3d", false},
        {"00000000-0000-0000-0000-000000000000", false},
        {"{0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d}", false},
        {"0a1b2c3d4e5f4a6b8c7d8e9f0a1b2c3d", false},
        {"0a1b2c3d-4e5f4-a6b-8c7d-8e9f0a1b2c3d", false},
        {"0a1b2c3g-4e5f-4a6b-8c7d-8e9f0a1b2c3d", false},
        {" a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QUuid> uuid = SessionStore::canonicalUUID(u8(c.text));
        EXPECT_EQ(uuid.has_value(), c.canonical);
        // Refused rows have no value to read. For accepted ones the parsed id must print back as
        // the same text; WithoutBraces is needed because QUuid adds braces by default.
        if (uuid) {
            EXPECT_EQ(uuid->toString(QUuid::WithoutBraces), u8(c.text));
        }
    }
    // A missing id is refused like a malformed one, so an optional field can be passed in without
    // a check first.
    EXPECT_FALSE(SessionStore::canonicalUUID(std::nullopt));
}

TEST(TurnSessionStore, SliceIdentityNeedsCanonicalIdsAndAConsistentPlace)
{
    // Slice 1 follows the root directly, so its predecessor and its root are the same id,
    // uuidOf(1), while the successor it names is uuidOf(3).
    const std::optional<SliceIdentity> second = SliceIdentity::fromSnapshot(sliceSnapshot(1, "running", 1, true));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second,
        (SliceIdentity{.turnId = uuidOf(2),
            .threadId = threadUuid,
            .userId = userUuid,
            .agentRunId = runUuid,
            .rootTurnId = rootUuid,
            .continuesFromTurnId = rootUuid,
            .expectedSuccessorTurnId = uuidOf(3),
            .sliceIndex = 1}));
    // The root has neither predecessor nor successor here and still gets an identity. The refusals
    // below start from this same valid snapshot, or from slice 1.
    ASSERT_TRUE(SliceIdentity::fromSnapshot(sliceSnapshot(0)));

    // Each row spoils one field of a valid snapshot, so the refusal can be put down to that field.
    // The slice number matters because the rules differ by place: a root must not continue from a
    // turn, a later slice must.
    const struct
    {
        const char *name;
        qint64 slice;
        std::function<void(TurnStateSnapshot &)> change;
    } refused[] = {
        {"upper-case turn", 0, [](TurnStateSnapshot &s) { s.turnId = s.turnId.toUpper(); }},
        {"user not a UUID", 0, [](TurnStateSnapshot &s) { s.userId = u8("user-1"); }},
        {"thread nil UUID", 0, [](TurnStateSnapshot &s) { s.threadId = u8("00000000-0000-0000-0000-000000000000"); }},
        {"no run", 0, [](TurnStateSnapshot &s) { s.agentRunId.reset(); }},
        {"no root", 1, [](TurnStateSnapshot &s) { s.rootTurnId.reset(); }},
        {"no slice index", 0, [](TurnStateSnapshot &s) { s.sliceIndex.reset(); }},
        {"negative slice index", 0, [](TurnStateSnapshot &s) { s.sliceIndex = -1; }},
        {"root not its own root", 0, [](TurnStateSnapshot &s) { s.rootTurnId = uuidOf(9); }},
        {"root continues", 0, [](TurnStateSnapshot &s) { s.continuesFromTurnId = uuidOf(9); }},
        {"later slice is its own root", 1, [](TurnStateSnapshot &s) { s.rootTurnId = s.turnId; }},
        {"later slice continues from nothing", 1, [](TurnStateSnapshot &s) { s.continuesFromTurnId.reset(); }},
        {"continues from itself", 1, [](TurnStateSnapshot &s) { s.continuesFromTurnId = s.turnId; }},
        {"continues from a bad id", 1, [](TurnStateSnapshot &s) { s.continuesFromTurnId = u8("x"); }},
        {"continued by itself", 0, [](TurnStateSnapshot &s) { s.continuedByTurnId = s.turnId; }},
        {"continued by its predecessor", 1, [](TurnStateSnapshot &s) { s.continuedByTurnId = s.continuesFromTurnId; }},
        {"continued by a bad id", 0, [](TurnStateSnapshot &s) { s.continuedByTurnId = u8(""); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that one row's change doesn't carry over into the next.
        TurnStateSnapshot snapshot = sliceSnapshot(c.slice);
        c.change(snapshot);
        EXPECT_FALSE(SliceIdentity::fromSnapshot(snapshot));
    }

    // The expected successor is not part of the slice.
    SliceIdentity named = *second;
    named.expectedSuccessorTurnId.reset();
    EXPECT_TRUE(second->isSameSlice(named));
    // The predecessor does count. The successor is still unset at this point, but the check before
    // has shown that this alone makes no difference.
    named.continuesFromTurnId.reset();
    EXPECT_FALSE(second->isSameSlice(named));
}

TEST(TurnSessionStore, ANewSessionRunsWithNothingKnown)
{
    const SessionStore store = rootSession();
    EXPECT_EQ(store.activeTurnId(), rootUuid);
    EXPECT_EQ(store.pendingUserMessage(), u8("Fix the build"));
    // The whole state is compared with a default one that has just its status set, so a field that
    // startingTurn filled in by mistake would show up here.
    EXPECT_EQ(store.rendererState(), TurnRendererState{.status = u8("running")});
    EXPECT_EQ(store.expectedThreadId(), threadUuid);
    EXPECT_EQ(store.terminalState(), std::nullopt);
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_EQ(SessionStore().activeTurnId(), std::nullopt);
}

TEST(TurnSessionStore, LiveSnapshotTakesStatusFieldsAndLeavesStreamFieldsAlone)
{
    SessionStore store = rootSession();
    TurnStateSnapshot snapshot = sliceSnapshot(0, "awaiting_user", 5);
    // A reference into the snapshot, not a copy: the changes made further down reach the second
    // applyLiveSnapshot through it.
    TurnStateInner &state = snapshot.state;
    state.answer = u8("from the snapshot");
    state.scratchpad = u8("plan");
    state.toolsInProgress = {{u8("bash"), AnyCodable{}}};
    state.tasks = {AgentTask{u8("1"), u8("Task"), false}};
    state.lifecycleEvent = u8("run.waiting");
    state.clarificationQuestion = u8("Which branch?");
    state.approvalConsumedVersion = 2;
    state.runStatusMessage = u8("Thinking");
    state.runningConfirmedAt = test::isoAt(30);
    state.runningTool = u8("bash");
    state.artifacts = {RunArtifact{.artifactId = u8("pr")}};
    ASSERT_TRUE(store.applyLiveSnapshot(snapshot));

    const TurnRendererState &r = store.rendererState();
    EXPECT_EQ(r.status, u8("awaiting_user"));
    EXPECT_EQ(r.version, 5);
    EXPECT_EQ(r.lifecycleEvent, u8("run.waiting"));
    EXPECT_EQ(r.clarificationQuestion, u8("Which branch?"));
    EXPECT_EQ(r.approvalConsumedVersion, 2);
    EXPECT_EQ(r.runStatusMessage, u8("Thinking"));
    EXPECT_EQ(r.runningConfirmedAt, test::at(30));
    EXPECT_EQ(r.runningTool, u8("bash"));
    // The snapshot carries no such line; it is built from the waiting status and the question. The
    // question wins over the status message "Thinking" and the running tool "bash", which are set
    // as well.
    EXPECT_EQ(r.currentOperation, u8("Needs response: Which branch?"));
    EXPECT_EQ(r.artifacts.size(), 1);
    // The snapshot has a value for each of these four, with its scratchpad standing behind
    // planning. A live snapshot must not write them, or it would overwrite what the stream has
    // already built up.
    EXPECT_TRUE(r.answer.isEmpty());
    EXPECT_TRUE(r.planning.isEmpty());
    EXPECT_TRUE(r.toolsInProgress.isEmpty());
    EXPECT_TRUE(r.tasks.isEmpty());

    // The consumed approval count of this turn never goes back.
    state.approvalConsumedVersion = 1;
    // The version is still 5, so this also shows that a snapshot of equal version is applied
    // again. The count stays at 2 although the snapshot now says 1.
    state.clarificationQuestion.reset();
    ASSERT_TRUE(store.applyLiveSnapshot(snapshot));
    EXPECT_EQ(store.rendererState().approvalConsumedVersion, 2);
}

TEST(TurnSessionStore, LiveSnapshotKeepsTheOperationLineOnceFactsOwnTheTrace)
{
    TurnStateSnapshot waiting = sliceSnapshot(0, "awaiting_user", 3);
    waiting.state.clarificationQuestion = u8("Which branch?");
    SessionStore store = rootSession();
    // The state is written through the reference that rendererState() returns, in place of a
    // stream. Without this flag the waiting snapshot would turn the line into "Needs response:
    // Which branch?"; with it, the question is still stored but the line is left alone.
    store.rendererState().factsOwnTrace = true;
    store.rendererState().currentOperation = u8("Running tests");
    ASSERT_TRUE(store.applyLiveSnapshot(waiting));
    EXPECT_EQ(store.rendererState().currentOperation, u8("Running tests"));
    EXPECT_EQ(store.rendererState().clarificationQuestion, u8("Which branch?"));
}

TEST(TurnSessionStore, RefusesSnapshotsThatDoNotBelong)
{
    SessionStore store = rootSession();
    // This sets the version to 4 and tells the store which slice it is on, which the rows below
    // are measured against.
    ASSERT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 4)));
    const SessionStore before = store;

    // The two altered snapshots have version 5, newer than the store's 4, so their refusal can't
    // come from a stale version.
    TurnStateSnapshot otherThread = sliceSnapshot(0, "running", 5);
    otherThread.threadId = uuidOf(0xb1);
    TurnStateSnapshot unrelated = sliceSnapshot(0, "running", 5);
    unrelated.turnId = uuidOf(0xc1);
    const struct
    {
        const char *name;
        TurnStateSnapshot snapshot;
    } refused[] = {
        {"stale version", sliceSnapshot(0, "running", 3)},
        {"terminal status", sliceSnapshot(0, "completed", 5)},
        {"other thread", otherThread},
        {"unrelated turn", unrelated},
        {"slice two on", sliceSnapshot(2, "running", 1)},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(store.applyLiveSnapshot(c.snapshot));
        // A refusal must leave no trace, so the whole store is compared and not just the return
        // value.
        EXPECT_EQ(store, before);
    }
    // Version 4 again is accepted: a snapshot is stale when its version is lower, not when it is
    // equal.
    EXPECT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 4)));
}

TEST(TurnSessionStore, AnEmptyStoreTakesTheFirstSnapshotsTurn)
{
    SessionStore store;
    TurnStateSnapshot first = sliceSnapshot(0, "running", 2);
    // With no active turn to compare against, the store takes this id as it is. It isn't
    // canonical, though, so fromSnapshot yields no identity for the slice.
    first.turnId = u8("turn-without-a-uuid");
    ASSERT_TRUE(store.applyLiveSnapshot(first));
    EXPECT_EQ(store.activeTurnId(), u8("turn-without-a-uuid"));
    EXPECT_EQ(store.rendererState().status, u8("running"));
    // No slice identity, so no successor can follow.
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(1, "running", 3)));
}

TEST(TurnSessionStore, FollowsTheNamedSuccessorSliceBySlice)
{
    SessionStore store = rootSession();
    ASSERT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 3)));
    // Not yet named by the active slice.
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(1, "running", 1)));

    // The version is the same as before, 3, and the name of the successor, uuidOf(2), is still
    // picked up from it.
    ASSERT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 3, true)));
    // Once named, another successor is refused; no name leaves it as it is.
    TurnStateSnapshot renamed = sliceSnapshot(0, "running", 4);
    // Version 4 is newer than 3, so what gets this refused is the name uuidOf(0xd1) in place of
    // uuidOf(2).
    renamed.continuedByTurnId = uuidOf(0xd1);
    EXPECT_FALSE(store.applyLiveSnapshot(renamed));
    EXPECT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 4)));

    // The successor starts its own versions, lower than the root's.
    ASSERT_TRUE(store.applyLiveSnapshot(sliceSnapshot(1, "running", 5)));
    // Applying the successor moves the active turn on to uuidOf(2), and the version shown is now
    // the one from that slice's snapshot.
    EXPECT_EQ(store.activeTurnId(), uuidOf(2));
    EXPECT_EQ(store.rendererState().version, 5);
    // The root is now another turn: refused.
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 9, true)));
}

TEST(TurnSessionStore, AdoptsAnyLaterSliceOfTheSameRun)
{
    SessionStore store = rootSession();
    ASSERT_TRUE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 7)));
    // applyLiveSnapshot follows a successor only once the active slice has named it, so it won't
    // jump to slice 2. adoptSuccessor is the way to skip slices.
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(2, "running", 1)));

    EXPECT_TRUE(store.adoptSuccessor(sliceSnapshot(0, "running", 1), rootUuid)); // the active turn
    // Handing in the turn that is already active counts as success but changes nothing: the
    // version stays 7 although the snapshot says 1.
    EXPECT_EQ(store.rendererState().version, 7);

    const SessionStore before = store;
    TurnStateSnapshot otherRun = sliceSnapshot(2);
    otherRun.agentRunId = uuidOf(0xe1);
    TurnStateSnapshot upperCase = sliceSnapshot(2);
    upperCase.turnId = upperCase.turnId.toUpper();
    const struct
    {
        const char *name;
        TurnStateSnapshot snapshot;
        // The turn the caller believes is on show. It has to match the store's active turn, in
        // canonical form, before a later slice is adopted.
        QString current;
    } refused[] = {
        {"caller shows another turn", sliceSnapshot(2), uuidOf(0xf1)},
        {"caller's id not canonical", sliceSnapshot(2), rootUuid.toUpper()},
        {"snapshot's id not canonical", upperCase, rootUuid},
        {"another run", otherRun, rootUuid},
        {"finished slice that names its successor", sliceSnapshot(2, "completed", 1, true), rootUuid},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(store.adoptSuccessor(c.snapshot, c.current));
        EXPECT_EQ(store, before);
    }

    ASSERT_TRUE(store.adoptSuccessor(sliceSnapshot(2, "running", 9), rootUuid));
    EXPECT_EQ(store.activeTurnId(), uuidOf(3));
    // Adopting moves the session to the new turn but doesn't take the snapshot's version 9. The
    // version starts at 0, which is why a live snapshot with version 1 gets in below; had 9 been
    // kept, that one would be stale.
    EXPECT_EQ(store.rendererState().version, 0);
    // The caller's turn is right and the run is the same, so the refusal rests on order alone:
    // slice 1 comes before the active slice 2.
    EXPECT_FALSE(store.adoptSuccessor(sliceSnapshot(1), uuidOf(3))); // not later
    EXPECT_TRUE(store.applyLiveSnapshot(sliceSnapshot(2, "running", 1)));
}

TEST(TurnSessionStore, AdoptsWithoutAnIdentityFromTheCallersTurn)
{
    // A fresh session knows no slice yet: the successor must name the
    // caller's turn as its predecessor or its root.
    SessionStore store = rootSession();
    // The id uuidOf(0xf1) is neither the session's active turn nor the predecessor or root of
    // slice 1.
    EXPECT_FALSE(store.adoptSuccessor(sliceSnapshot(1), uuidOf(0xf1)));
    TurnStateSnapshot notFromHere = sliceSnapshot(2);
    // Slice 2 continues from uuidOf(2), so with its root changed too, nothing in the snapshot
    // leads back to rootUuid.
    notFromHere.rootTurnId = uuidOf(0xf2);
    EXPECT_FALSE(store.adoptSuccessor(notFromHere, rootUuid));
    EXPECT_TRUE(store.adoptSuccessor(sliceSnapshot(2), rootUuid)); // by its root
    // This session starts on uuidOf(2), which slice 2 names as its predecessor. The root of slice
    // 2 is uuidOf(1), so the predecessor is the one link between them.
    SessionStore second = SessionStore::startingTurn(uuidOf(2), u8("Go on"), threadUuid);
    EXPECT_TRUE(second.adoptSuccessor(sliceSnapshot(2), uuidOf(2))); // by its predecessor
    EXPECT_EQ(second.activeTurnId(), uuidOf(3));
}

TEST(TurnSessionStore, TerminalSnapshotEndsTheTurnOnce)
{
    SessionStore store = rootSession();
    TurnStateSnapshot live = sliceSnapshot(0, "awaiting_user", 2);
    live.state.approvalRequest = HermesApprovalRequest{.id = u8("a1"), .title = u8("OK?")};
    ASSERT_TRUE(store.applyLiveSnapshot(live));

    TurnStateSnapshot done = sliceSnapshot(0, "completed", 3);
    done.state.answer = u8("Final answer");
    // The closing snapshot brings an open approval and a question of its own. Both must be gone
    // afterwards, since a turn that has ended can't wait for the user.
    done.state.approvalRequest = live.state.approvalRequest;
    done.state.clarificationQuestion = u8("Still there?");
    EXPECT_FALSE(store.applyTerminalSnapshot(live, true, test::at(0))); // not an end
    TurnStateSnapshot moved = done;
    // The slice is completed but names a successor, so the run goes on in another turn and the
    // session must not be closed by it.
    moved.continuedByTurnId = uuidOf(2);
    EXPECT_FALSE(store.applyTerminalSnapshot(moved, true, test::at(0)));

    ASSERT_TRUE(store.applyTerminalSnapshot(done, true, test::at(0)));
    EXPECT_EQ(store.terminalState(), (SessionEnd{.kind = SessionEnd::Kind::completed, .turnId = rootUuid}));
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    const TurnRendererState &r = store.rendererState();
    EXPECT_EQ(r.answer, u8("Final answer"));
    EXPECT_TRUE(r.isTerminal);
    EXPECT_EQ(r.approvalRequest, std::nullopt);
    EXPECT_EQ(r.clarificationQuestion, std::nullopt);
    EXPECT_EQ(r.currentOperation, std::nullopt);

    // Ended: nothing more gets in.
    const SessionStore ended = store;
    // The end is final. The live snapshot below has version 9, newer than 3, and is still refused,
    // and so is a later slice. The marks return nothing, so comparing the whole store is how their
    // having no effect is seen.
    EXPECT_FALSE(store.applyTerminalSnapshot(done, true, test::at(0)));
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 9)));
    EXPECT_FALSE(store.adoptSuccessor(sliceSnapshot(1), rootUuid));
    store.markCompleted();
    store.markApprovalResolved(u8("running"));
    store.markClarificationAnswered(u8("running"));
    EXPECT_EQ(store, ended);
}

TEST(TurnSessionStore, TerminalSnapshotKeepsTheStreamsTraceAndMaybeItsAnswer)
{
    TurnStateSnapshot cancelled = sliceSnapshot(0, "cancelled", 3);
    cancelled.state.answer = u8("Snapshot text");
    cancelled.state.scratchpad = u8("Snapshot plan");
    for (const bool replaceAnswer : {false, true}) {
        SCOPED_TRACE(replaceAnswer);
        SessionStore store = rootSession();
        TurnRendererState &streamed = store.rendererState();
        streamed.answer = u8("Streamed. More");
        // "Streamed." is 9 characters long, so the open segment begins right after the part that
        // the trace already holds.
        streamed.answerSegmentStart = 9;
        streamed.planning = u8("Streamed plan");
        streamed.trace = {test::noteStep(0, TurnTraceStep::Kind::said, "Streamed.")};
        streamed.factsOwnTrace = true;
        streamed.threadStateUpdateStarted = true;
        // This has to be a copy: streamed refers to the state inside the store and changes along
        // with it.
        const TurnRendererState before = streamed;

        ASSERT_TRUE(store.applyTerminalSnapshot(cancelled, replaceAnswer, test::at(0)));
        EXPECT_EQ(store.terminalState(), (SessionEnd{.kind = SessionEnd::Kind::cancelled, .turnId = rootUuid}));
        const TurnRendererState &r = store.rendererState();
        EXPECT_EQ(r.status, u8("cancelled"));
        // Planning comes from the snapshot in both rounds; replaceAnswer decides about the answer
        // alone.
        EXPECT_EQ(r.planning, u8("Snapshot plan"));
        EXPECT_EQ(r.trace, before.trace);
        EXPECT_TRUE(r.factsOwnTrace);
        EXPECT_TRUE(r.threadStateUpdateStarted);
        EXPECT_EQ(r.answer, replaceAnswer ? u8("Snapshot text") : before.answer);
        // The start is an offset into the answer, so it must go back to 0 when the text is
        // replaced. Kept at 9, it would cut "Snapshot text" down to "text".
        EXPECT_EQ(r.answerSegmentStart, replaceAnswer ? 0 : 9);
    }
}

TEST(TurnSessionStore, FailedSnapshotGivesTheErrorLineWhenItHasOne)
{
    for (const auto &[code, reason] : std::initializer_list<std::pair<const char *, const char *>>{
             {"turn_runtime_timeout", "This reply took too long and timed out. Please send again."},
             {"no_such_code", nullptr}}) {
        SCOPED_TRACE(code);
        SessionStore store = rootSession();
        TurnStateSnapshot failed = sliceSnapshot(0, "failed", 2);
        failed.state.errorCode = u8(code);
        ASSERT_TRUE(store.applyTerminalSnapshot(failed, false, test::at(0)));
        // A code without a known text gives no error line at all, not the raw code. The terminal
        // state, errorMessage() and failureReason must agree on this.
        const std::optional<QString> expected = reason ? std::optional(u8(reason)) : std::nullopt;
        EXPECT_EQ(store.terminalState(),
            (SessionEnd{.kind = SessionEnd::Kind::failed, .turnId = rootUuid, .reason = expected}));
        EXPECT_EQ(store.errorMessage(), expected);
        EXPECT_EQ(store.rendererState().failureReason, expected);
    }
}

TEST(TurnSessionStore, MarkCompletedEndsTheTurnWithoutASnapshot)
{
    SessionStore store = rootSession();
    TurnStateSnapshot waiting = sliceSnapshot(0, "awaiting_user", 2);
    waiting.state.clarificationQuestion = u8("Which branch?");
    ASSERT_TRUE(store.applyLiveSnapshot(waiting));
    // No snapshot is at hand here, so the mark itself has to set the status, close the turn and
    // clear the question and the line built from it.
    store.markCompleted();
    EXPECT_EQ(store.terminalState(), (SessionEnd{.kind = SessionEnd::Kind::completed, .turnId = rootUuid}));
    EXPECT_EQ(store.rendererState().status, u8("completed"));
    EXPECT_TRUE(store.rendererState().isTerminal);
    EXPECT_EQ(store.rendererState().clarificationQuestion, std::nullopt);
    EXPECT_EQ(store.rendererState().currentOperation, std::nullopt);
    // Version 3 is newer than 2; it is refused because the turn has ended.
    EXPECT_FALSE(store.applyLiveSnapshot(sliceSnapshot(0, "running", 3)));
    EXPECT_EQ(store.rendererState().status, u8("completed"));

    SessionStore empty;
    // A store without an active turn can be marked as well. It still gets a terminal state, with a
    // default QString as the turn id.
    empty.markCompleted();
    EXPECT_EQ(empty.terminalState(), (SessionEnd{.kind = SessionEnd::Kind::completed, .turnId = QString()}));
}

TEST(TurnSessionStore, ResumeMarksTakeTheNormalizedStatus)
{
    // The status is trimmed, put in lower case, and its hyphens and spaces become underscores, so
    // "awaiting-user" and "  AWAITING_USER \n" both turn into awaiting_user. As the user has just
    // responded, a status that still says so is replaced by "resuming"; others, such as
    // in_progress, are kept.
    const struct
    {
        const char *status;
        const char *approvalStatus;
        const char *approvalOperation;
        const char *answeredStatus;
    } cases[] = {
        {"  AWAITING_USER \n", "resuming", "Resuming after approval", "resuming"},
        {"awaiting-user", "resuming", "Resuming after approval", "resuming"},
        {"awaiting user", "resuming", "Resuming after approval", "resuming"},
        {"", "pending", nullptr, "pending"},
        {"In-Progress", "in_progress", nullptr, "in_progress"},
        {"running", "running", nullptr, "running"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        TurnStateSnapshot waiting = sliceSnapshot(0, "awaiting_user", 2);
        waiting.state.approvalRequest = HermesApprovalRequest{.id = u8("a1"), .title = u8("OK?")};
        waiting.state.clarificationQuestion = u8("Which branch?");
        SessionStore approved = rootSession();
        ASSERT_TRUE(approved.applyLiveSnapshot(waiting));
        // Copied before either mark, so that both start from the same state with an approval and a
        // question open.
        SessionStore answered = approved;

        approved.markApprovalResolved(u8(c.status));
        EXPECT_EQ(approved.rendererState().status, u8(c.approvalStatus));
        EXPECT_EQ(approved.rendererState().currentOperation,
            c.approvalOperation ? std::optional(u8(c.approvalOperation)) : std::nullopt);
        EXPECT_EQ(approved.rendererState().approvalRequest, std::nullopt);
        // Each mark clears its own item and leaves the other: here the question stays open, and in
        // the answered copy the approval request does. Just the approval mark puts up a line, and
        // only when the status becomes "resuming".
        EXPECT_EQ(approved.rendererState().clarificationQuestion, u8("Which branch?"));

        answered.markClarificationAnswered(u8(c.status));
        EXPECT_EQ(answered.rendererState().status, u8(c.answeredStatus));
        EXPECT_EQ(answered.rendererState().currentOperation, std::nullopt);
        EXPECT_EQ(answered.rendererState().clarificationQuestion, std::nullopt);
        EXPECT_TRUE(answered.rendererState().approvalRequest.has_value());
    }
}
