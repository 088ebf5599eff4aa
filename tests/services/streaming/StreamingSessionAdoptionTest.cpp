// Taking in a running turn: its id, its agent, the times it was heard from
// and its running state snapshots.

#include "services/streaming/StreamingSession.h"

#include "models/chat/TurnStateSnapshot.h"
#include "services/diagnostics/QAObservationLog.h"
#include "tests/services/streaming/StreamingSessionFixture.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using StreamingSessionAdoptionTest = StreamingSessionFixture;

// A running snapshot of turnId in the session's thread.
TurnStateSnapshot runningAdoptionSnapshot(const QString &turnId, qint64 version = 3)
{
    // The builder takes the status as an argument, so "running" makes this a snapshot of a live
    // turn. The version is written both on the snapshot and on its state, to keep the two equal
    // unless a test changes one.
    TurnStateSnapshot snapshot = terminalSessionSnapshot(turnId, "running");
    snapshot.version = version;
    snapshot.state.version = version;
    return snapshot;
}

// Version 3 throughout; evidenceVersion belongs to the approval and is counted apart from the
// snapshot's version. Passing nullopt gives an approval that carries no version of its own.
TurnStateSnapshot awaitingApprovalSnapshot(const QString &turnId, std::optional<qint64> evidenceVersion)
{
    TurnStateSnapshot snapshot = runningAdoptionSnapshot(turnId);
    snapshot.status = QStringLiteral("awaiting_user");
    snapshot.state.approvalRequest = sessionApproval(evidenceVersion);
    return snapshot;
}

// A session that follows turnId and has seen an approval of version 4 consumed,
// whose later answer failed.
void giveApprovalHistory(StreamingSession &session, const QString &turnId)
{
    // Has to come first: adopting a new turn id clears the evidence fields and the approval error,
    // so values set before it would be lost.
    session.adoptTurnId(turnId);
    session.consumedApprovalEvidenceVersion = 4;
    session.answeringApprovalEvidenceVersion = 5;
    session.approvalFailureEvidenceVersion = 5;
    // The error text is the approval failure's own, which is what lets the tests see it disappear
    // together with the failure's evidence version.
    session.setError(session.approvalFailureText);
}

} // namespace

TEST_F(StreamingSessionAdoptionTest, AdoptingATurnIdStartsItsStoreOverAndResetsEvidenceOnlyForANewId)
{
    // Set before makeSession, as in the other tests here that read qaLog.
    environment = AppEnvironment::development;
    const auto session = makeSession();
    giveApprovalHistory(*session, sessionTurnA);
    // Makes the store differ from a fresh one. Without the partial answer the store would already
    // equal startingTurn, and the comparison below would pass even if adopting the same id did
    // nothing.
    editRenderer(*session, [](TurnRendererState &renderer) { renderer.answer = QStringLiteral("partial"); });
    // Counting begins after the set-up, so the changes made by giveApprovalHistory and the edit
    // are not included.
    const auto changes = countSessionChanges(*session);

    session->adoptTurnId(sessionTurnA);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(session->turnSessionStore(),
        TurnSessionStore::startingTurn(sessionTurnA, QStringLiteral("Deploy the site"), sessionThread))
        << "the same id again starts the store over";
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 4) << "the same turn keeps its evidence";
    EXPECT_EQ(session->answeringApprovalEvidenceVersion, 5);
    EXPECT_EQ(session->error(), session->approvalFailureText);
    EXPECT_TRUE(session->earlierTurnIds.isEmpty());

    // A different id moves the old one into earlierTurnIds and clears what was known about its
    // approvals: the consumed version goes from 4 back to 0, and the failure's error goes with its
    // version.
    session->adoptTurnId(sessionTurnB);
    EXPECT_EQ(*changes, 2);
    EXPECT_EQ(session->turnId(), sessionTurnB);
    EXPECT_EQ(session->qaLog->turnId(), sessionTurnB);
    EXPECT_EQ(session->turnSessionStore().activeTurnId(), sessionTurnB);
    EXPECT_EQ(session->earlierTurnIds, QStringList{sessionTurnA});
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 0);
    EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
}

TEST_F(StreamingSessionAdoptionTest, RecoveredTurnIdsAreTakenOnlyWhenCanonicalAndNotAnotherTurn)
{
    // Needs at least one hex letter in sessionTurnA. With digits alone, upper would equal it and
    // the last case would follow the path where nothing changes.
    const QString upper = sessionTurnA.toUpper();
    // Each case gives the id followed before, the id recovery found, and the expected outcome. In
    // the "variant c" case the fourth group starts with c, while a standard UUID has 8, 9, a or b
    // there, so it is refused although its shape is right. An upper-case id is accepted but stored
    // in lower case.
    const struct
    {
        const char *name;
        std::optional<QString> current;
        std::optional<QString> found;
        bool accepted;
        std::optional<QString> turnIdAfter;
    } cases[] = {
        {"none found", std::nullopt, std::nullopt, false, std::nullopt},
        {"not a UUID", std::nullopt, QStringLiteral("turn-1"), false, std::nullopt},
        {"braced", std::nullopt, QLatin1Char('{') + sessionTurnA + QLatin1Char('}'), false, std::nullopt},
        {"nil UUID", std::nullopt, QStringLiteral("00000000-0000-0000-0000-000000000000"), false, std::nullopt},
        {"variant c", std::nullopt, QStringLiteral("00000001-abcd-4def-cabc-000000000001"), false, std::nullopt},
        {"upper case", std::nullopt, upper, true, sessionTurnA},
        {"another turn followed", sessionTurnB, sessionTurnA, false, sessionTurnB},
        {"current id not a UUID", QStringLiteral("turn-1"), sessionTurnA, false, QStringLiteral("turn-1")},
        {"same turn in upper case", upper, sessionTurnA, true, sessionTurnA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        environment = AppEnvironment::development;
        const auto session = makeSession();
        // adoptTurnId takes any text, even "turn-1"; only the recovery path checks the form. That
        // is how a session can come to follow an id that is not a UUID.
        if (c.current)
            session->adoptTurnId(*c.current);
        // Set after adopting, which would have reset it to 0. A 4 afterwards means the evidence
        // was kept, a 0 that the id counted as new.
        session->consumedApprovalEvidenceVersion = 4;
        // Taken after the first adoption, so entries from the set-up do not count towards the one
        // that recovery may add.
        const qsizetype entriesBefore = session->qaLog->entries().size();
        const auto changes = countSessionChanges(*session);

        EXPECT_EQ(session->adoptRecoveredTurnId(c.found), c.accepted);
        EXPECT_EQ(session->turnId(), c.turnIdAfter);
        EXPECT_EQ(*changes, c.accepted ? 1 : 0);
        if (!c.accepted) {
            EXPECT_EQ(session->consumedApprovalEvidenceVersion, 4);
            EXPECT_EQ(session->qaLog->entries().size(), entriesBefore);
            continue;
        }
        EXPECT_EQ(session->consumedApprovalEvidenceVersion, 0) << "a new id, even of the same turn";
        EXPECT_EQ(session->turnSessionStore().activeTurnId(), sessionTurnA);
        // Stops the test here on a mismatch, because last() below must not be called on an empty
        // list.
        ASSERT_EQ(session->qaLog->entries().size(), entriesBefore + 1);
        const QAObservationLog::Entry &entry = session->qaLog->entries().last();
        EXPECT_EQ(entry.source, QAObservationLog::Source::serverReported);
        EXPECT_EQ(entry.text, QStringLiteral("turn ") + sessionTurnA + QStringLiteral(" found by recovery"));
    }
}

TEST_F(StreamingSessionAdoptionTest, RecoveryRefusesTheTraceIdAndRepeatsNothingForTheTurnItFollows)
{
    const auto session = makeSession();
    // The trace id is a well-formed UUID, so the form check alone would let it through; it is
    // refused because it names the session's trace and not a turn.
    EXPECT_FALSE(session->adoptRecoveredTurnId(session->traceId.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(session->turnId(), std::nullopt);

    session->adoptTurnId(sessionTurnA);
    session->consumedApprovalEvidenceVersion = 4;
    // A store that was started over would lose this text, so the equality below shows that the
    // store was left alone.
    editRenderer(*session, [](TurnRendererState &renderer) { renderer.answer = QStringLiteral("partial"); });
    const TurnSessionStore store = session->turnSessionStore();
    const auto changes = countSessionChanges(*session);
    // The found id becomes equal to the one followed once it is in lower case, so this is true
    // without any change. In the table above the followed id itself was in upper case, and there
    // the same turn counted as a new id.
    EXPECT_TRUE(session->adoptRecoveredTurnId(sessionTurnA.toUpper()));
    EXPECT_EQ(session->turnSessionStore(), store);
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 4);
    EXPECT_EQ(*changes, 0);
}

TEST_F(StreamingSessionAdoptionTest, AnAgentIsKeptAndOnlyLearnsTheRolesThatNameIt)
{
    const Role ada{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada")};
    const Role bob{.id = QStringLiteral("role-2"), .name = QStringLiteral("Bob")};
    // Same id as ada under another name, to show that a list which already names the agent is not
    // replaced by a newer one.
    const Role adaRenamed{.id = QStringLiteral("role-1"), .name = QStringLiteral("Ada L.")};
    // With no agent yet, the id and the list are taken as given, even though {ada} does not name
    // role-2. Once there is an agent its id stays, and the list is replaced only when the present
    // one lacks the agent and the given one names it: {bob} gives way to {bob, ada} for role-1,
    // but not to another {bob}.
    const struct
    {
        const char *name;
        std::optional<QString> roleId;
        QList<Role> roles;
        const char *givenId;
        QList<Role> given;
        bool takes;
    } cases[] = {
        {"no agent yet", std::nullopt, {}, "role-2", {ada}, true},
        {"another agent", QStringLiteral("role-1"), {}, "role-2", {ada, bob}, false},
        {"roles already name it", QStringLiteral("role-1"), {ada}, "role-1", {adaRenamed}, false},
        {"list lacks it", QStringLiteral("role-1"), {bob}, "role-1", {bob}, false},
        {"list names it", QStringLiteral("role-1"), {bob}, "role-1", {bob, ada}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession(c.roleId, c.roles);
        const auto changes = countSessionChanges(*session);
        session->adoptRole(test::u8(c.givenId), c.given);
        // A refused call must leave both fields alone; taking the roles but not the id would mix
        // two agents.
        EXPECT_EQ(session->roleId, c.takes ? test::u8(c.givenId) : c.roleId);
        EXPECT_EQ(session->roles, c.takes ? c.given : c.roles);
        EXPECT_EQ(*changes, c.takes ? 1 : 0);
    }
}

TEST_F(StreamingSessionAdoptionTest, HeardTimesOnlyMoveForwardAndMayMoveAnUnconfirmedStartBack)
{
    const auto session = makeSession();
    const QDateTime start = session->startedAt;
    const auto changes = countSessionChanges(*session);

    // Ten seconds after the start moves only the last heard time.
    session->noteHeard(start.addSecs(10));
    EXPECT_EQ(session->lastHeardAt, start.addSecs(10));
    EXPECT_EQ(session->startedAt, start);
    EXPECT_EQ(*changes, 1);

    session->noteHeard(start.addSecs(5));
    EXPECT_EQ(session->lastHeardAt, start.addSecs(10));
    EXPECT_EQ(*changes, 1) << "an earlier time after the start changes nothing";

    // Three seconds before the start cannot be right for a turn that began later, so the start
    // moves back to it and is marked as server time. The last heard time stays at plus ten, since
    // it never goes back.
    session->noteHeard(start.addSecs(-3));
    EXPECT_EQ(session->lastHeardAt, start.addSecs(10));
    EXPECT_EQ(session->startedAt, start.addSecs(-3));
    EXPECT_TRUE(session->startedAtIsServerTime);
    EXPECT_EQ(*changes, 2);

    session->hasAuthoritativeRunStart = true;
    // Cleared by hand so that a call which wrongly moved the start would be seen setting it to
    // true again.
    session->startedAtIsServerTime = false;
    session->noteHeard(start.addSecs(-9));
    EXPECT_EQ(session->startedAt, start.addSecs(-3)) << "the server's run start stays";
    EXPECT_FALSE(session->startedAtIsServerTime);
    EXPECT_EQ(*changes, 2);
}

TEST_F(StreamingSessionAdoptionTest, ARunningSnapshotBecomesTheSessionsState)
{
    environment = AppEnvironment::development;
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    const auto changes = countSessionChanges(*session);

    TurnStateSnapshot unversioned = runningAdoptionSnapshot(sessionTurnA, 0);
    // A valid time is given on purpose: that lastHeardAt stays empty is then due to version 0 and
    // not to a missing time.
    unversioned.state.lastProgressAt = QStringLiteral("2026-12-17T08:00:00Z");
    ASSERT_TRUE(session->applyTurnState(unversioned));
    EXPECT_EQ(session->lastHeardAt, std::nullopt) << "a snapshot of version 0 says nothing of when";
    EXPECT_EQ(*changes, 1);

    TurnStateSnapshot snapshot = runningAdoptionSnapshot(sessionTurnA);
    snapshot.state.lastProgressAt = QStringLiteral("2026-12-17T09:00:00Z");
    // The surrounding blanks and the line break are trimmed before the id is stored.
    snapshot.agentRunId = QStringLiteral("  run-7\n");
    snapshot.state.clarificationQuestion = QStringLiteral("Which branch?");
    snapshot.status = QStringLiteral("awaiting_user");
    ASSERT_TRUE(session->applyTurnState(snapshot));

    EXPECT_EQ(*changes, 2);
    EXPECT_EQ(session->lastHeardAt, QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(session->logicalAgentRunId, QStringLiteral("run-7"));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->clarificationQuestion(), QStringLiteral("Which branch?"));
    // The status and the question are held by the session as well as by its store's renderer
    // state, and one applied snapshot has to update both.
    EXPECT_EQ(session->turnSessionStore().rendererState().status, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->turnSessionStore().rendererState().version, 3);
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(session->qaLog->lastServerStatus());
    EXPECT_EQ(session->qaLog->lastServerStatus()->status, QStringLiteral("awaiting_user"));

    // Version 0 against the stored 3. The first time it was accepted because the store had nothing
    // newer.
    ASSERT_FALSE(session->applyTurnState(unversioned)) << "older than what the store shows";

    TurnStateSnapshot later = runningAdoptionSnapshot(sessionTurnA, 4);
    // A time that cannot be parsed does not refuse the snapshot: the last heard time stays at
    // 09:00 while the rest is applied. The question goes away because this snapshot has none.
    later.state.lastProgressAt = QStringLiteral("not a time");
    ASSERT_TRUE(session->applyTurnState(later));
    EXPECT_EQ(session->lastHeardAt, QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
    EXPECT_EQ(session->turnStatus, QStringLiteral("running"));
}

TEST_F(StreamingSessionAdoptionTest, ARefusedSnapshotChangesNothing)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    session->consumedApprovalEvidenceVersion = 4;
    // Copied, not referenced, so that it still holds the earlier state after the snapshots have
    // been offered.
    const TurnSessionStore store = session->turnSessionStore();
    const auto changes = countSessionChanges(*session);

    TurnStateSnapshot otherThread = runningAdoptionSnapshot(sessionTurnA);
    otherThread.threadId = sessionUuid(0xb1);
    // A readable time, so an unchanged lastHeardAt shows that the thread is checked before any
    // time is taken over.
    otherThread.state.lastProgressAt = QStringLiteral("2026-12-17T09:00:00Z");
    TurnStateSnapshot ended = runningAdoptionSnapshot(sessionTurnA);
    ended.status = QStringLiteral("failed");
    // Three separate grounds for refusal: another thread, a status that has ended, and another
    // turn than the one the store follows. They are offered one after the other to the same
    // session, so a field changed by an early one would also fail the later rounds.
    for (const TurnStateSnapshot &snapshot : {otherThread, ended, runningAdoptionSnapshot(sessionTurnB)}) {
        EXPECT_FALSE(session->applyTurnState(snapshot));
        EXPECT_EQ(session->turnSessionStore(), store);
        EXPECT_EQ(session->lastHeardAt, std::nullopt);
        EXPECT_EQ(session->turnId(), sessionTurnA);
        EXPECT_EQ(session->consumedApprovalEvidenceVersion, 4);
    }
    EXPECT_EQ(*changes, 0);
}

TEST_F(StreamingSessionAdoptionTest, AnApprovalAlreadyConsumedShowsAsResuming)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    session->consumedApprovalEvidenceVersion = 4;

    // The approval's evidence version 4 is not above the consumed 4, so it was already answered.
    // It is taken out, and the status becomes "resuming" in place of the snapshot's
    // "awaiting_user", so the user is not asked twice.
    ASSERT_TRUE(session->applyTurnState(awaitingApprovalSnapshot(sessionTurnA, 4)));
    // A reference into the session's store, so it is read only before the next snapshot is
    // applied.
    const TurnRendererState &renderer = session->turnSessionStore().rendererState();
    EXPECT_EQ(renderer.approvalRequest, std::nullopt);
    EXPECT_EQ(renderer.status, QStringLiteral("resuming"));
    EXPECT_EQ(renderer.currentOperation, QStringLiteral("Resuming after approval"));
    EXPECT_EQ(session->approvalRequest, std::nullopt);
    EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));

    // Both snapshots have version 3, and an equal version is not refused as old. Evidence 5 is
    // above the consumed 4, so this approval is a new one.
    ASSERT_TRUE(session->applyTurnState(awaitingApprovalSnapshot(sessionTurnA, 5)));
    EXPECT_EQ(session->approvalRequest, sessionApproval(5)) << "a newer approval shows";
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
}

TEST_F(StreamingSessionAdoptionTest, AnUnversionedApprovalIsDroppedWhenTheServerCountsFewerThanTheSession)
{
    // Without an evidence version the approval cannot be compared directly, so the server's own
    // count of consumed approvals decides. At 3 against the session's 4 the snapshot was made
    // before the server saw the answer, and the approval is dropped; at 4 against 4 it must be a
    // new request and is kept.
    const struct
    {
        const char *name;
        qint64 serverConsumed;
        bool dropped;
    } cases[] = {
        {"server behind", 3, true},
        {"server caught up", 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        session->consumedApprovalEvidenceVersion = 4;
        TurnStateSnapshot snapshot = awaitingApprovalSnapshot(sessionTurnA, std::nullopt);
        snapshot.state.approvalConsumedVersion = c.serverConsumed;
        ASSERT_TRUE(session->applyTurnState(snapshot));
        EXPECT_EQ(session->turnSessionStore().rendererState().approvalRequest.has_value(), !c.dropped);
    }
}

TEST_F(StreamingSessionAdoptionTest, AnAnsweredQuestionStaysAnswered)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    // Records that this question was answered at version 3 of this turn. A snapshot of version 3
    // that still carries the same text is then an echo of the answered question: it is hidden and
    // the status reads "resuming".
    session->answeredQuestionFloor = StreamingSession::AnsweredQuestionFloor{.id = QUuid::createUuid(),
        .turnId = sessionTurnA,
        .version = 3,
        .text = QStringLiteral("Which branch?")};

    TurnStateSnapshot snapshot = runningAdoptionSnapshot(sessionTurnA);
    snapshot.status = QStringLiteral("awaiting_user");
    snapshot.state.clarificationQuestion = QStringLiteral("Which branch?");
    ASSERT_TRUE(session->applyTurnState(snapshot));
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
    EXPECT_EQ(session->turnSessionStore().rendererState().clarificationQuestion, std::nullopt);
    EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));

    // Only the snapshot's own version rises; state.version stays 3. The text changes in the same
    // step, so this part shows a new question getting through but not which of the two differences
    // lets it.
    snapshot.version = 4;
    snapshot.state.clarificationQuestion = QStringLiteral("Which tag?");
    ASSERT_TRUE(session->applyTurnState(snapshot));
    EXPECT_EQ(session->clarificationQuestion(), QStringLiteral("Which tag?"));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
}

TEST_F(StreamingSessionAdoptionTest, TheFirstSnapshotOfAnotherTurnStartsItsApprovalsAfresh)
{
    const auto session = makeSession();
    // Leaves the consumed version at 4 and a failed answer at 5, both belonging to turn A. The
    // empty store set next matters: with one that follows A, a snapshot of turn B would be
    // refused.
    giveApprovalHistory(*session, sessionTurnA);
    // A store that has followed no turn yet.
    session->setTurnSessionStore(TurnSessionStore());

    // Evidence version 1 is below A's consumed 4, so the approval would be hidden if it were
    // compared before the reset. It shows only because the change of turn puts the count back to 0
    // first.
    ASSERT_TRUE(session->applyTurnState(awaitingApprovalSnapshot(sessionTurnB, 1)));
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 0);
    EXPECT_EQ(session->approvalRequest, sessionApproval(1));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->error(), std::nullopt) << "the other turn's failure goes";
    EXPECT_EQ(session->turnId(), sessionTurnB);
    // Taking in another turn through a snapshot leaves the same trail as adoptTurnId does: the
    // former id is kept in the list.
    EXPECT_EQ(session->earlierTurnIds, QStringList{sessionTurnA});
}
