// What a streaming session shows while an answer to an approval or a
// question is on its way, and after the server took or refused it.

#include "services/streaming/StreamingSession.h"

#include "models/chat/TurnStateSnapshot.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "tests/services/streaming/StreamingSessionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

using namespace quorell;
using namespace quorell::test;

namespace {

using StreamingSessionAnswersTest = StreamingSessionFixture;
using AnswerFloor = StreamingSession::AnsweredQuestionFloor;

// Drives the calls a session's `waits()` offers while the user's answer travels to the server, and
// checks what the session shows afterwards. An approval goes from waiting to answering, then to
// failed and possibly back to waiting; evidence versions and a failure serial decide whether a
// late result still applies. A question leaves an answered-question floor behind, and later
// results find that floor by its id. Most tests arrange a session, start a change counter once the
// arranging is done, make a single call and compare fields, so refused calls can be shown to write
// nothing and to announce nothing.
const QString answersQuestion = QStringLiteral("Which branch?");
const QString answersRefusal = QStringLiteral("Your answer wasn't sent.");

// The turn id and expected version are parameters because a failure is matched against both; the
// choice is the same for all callers since no test here varies it.
ApprovalCardAction approvalAnswer(const QString &turnId, qint64 expectedVersion)
{
    ApprovalCardAction action;
    action.turnId = turnId;
    action.expectedVersion = expectedVersion;
    action.choice = QStringLiteral("once");
    return action;
}

// The fields an answer may write, to show that a refused call wrote none.
auto answerFields(const StreamingSession &session)
{
    // `make_tuple` copies the values, so a tuple taken before a call does not follow later writes
    // to the session. Keep `answeredQuestionFloor` last: the final test of this file resets the
    // last element by position to build its expected value.
    return std::make_tuple(session.turnStatus, session.approvalRequest, session.error(), session.approvalFailureText,
        session.approvalRecovery, session.approvalFailureEvidenceVersion, session.approvalFailureSerial,
        session.approvalFailureDismissed, session.answeringApprovalEvidenceVersion,
        session.consumedApprovalEvidenceVersion, session.clarificationQuestion(), session.clarificationRecovery,
        session.answeredQuestionFloor);
}

} // namespace

// Builds the approval states in order, each helper starting from the one before, so a test can
// begin at waiting, answering or failed. The steps run through the real calls rather than by
// setting fields, which keeps the versions, status and serial consistent with each other.
class StreamingSessionApprovalAnswerTest : public StreamingSessionFixture
{
protected:
    // A session of turn A whose server state waits on approval 5 (4 consumed).
    std::unique_ptr<StreamingSession> waitingSession()
    {
        auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        // `EXPECT` is used because the `ASSERT` macros need a function that returns void, and this
        // helper has to return the session.
        EXPECT_TRUE(session->applyTurnState(awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4)));
        return session;
    }

    // The same with the answer to approval 5 in flight.
    std::unique_ptr<StreamingSession> answeringSession()
    {
        auto session = waitingSession();
        // Version 5 is above the consumed 4, so the call takes effect: the status becomes
        // "submitting" and 5 is recorded both as the version being answered and as consumed.
        session->waits().beginAnsweringApproval(answerableSessionApproval(5));
        return session;
    }

    // The same after that answer failed.
    std::unique_ptr<StreamingSession> failedSession()
    {
        auto session = answeringSession();
        // This is the session's first recorded failure and leaves the serial at 1, the value a
        // later state read must carry to be allowed to bring the approval back.
        EXPECT_TRUE(session->waits().markApprovalFailed(approvalAnswer(sessionTurnA, 5), answersRefusal, true));
        return session;
    }
};

TEST_F(StreamingSessionApprovalAnswerTest, AnsweringAFreshApprovalConsumesItAndEndsAnEarlierFailure)
{
    const auto session = waitingSession();
    // Leftovers of a failed answer to the older version 3, plus an open question below, are
    // planted so that the checks prove they are cleared and were not merely empty from the start.
    session->approvalFailureEvidenceVersion = 3;
    session->setError(QStringLiteral("Earlier failure"));
    session->approvalRecovery = StreamingSession::ApprovalRecovery{sessionTurnA, 3, QStringLiteral("refused")};
    session->setClarificationQuestion(answersQuestion);
    const auto changes = countSessionChanges(*session);

    session->waits().beginAnsweringApproval(answerableSessionApproval(5));

    // The call writes many fields but announces them as one change, so observers are not notified
    // halfway through the transition.
    EXPECT_EQ(*changes, 1);
    // The version counts as consumed as soon as the answer starts, not when the server confirms
    // it. This is what stops a second answer to the same approval while the first is in flight.
    EXPECT_EQ(session->consumedApprovalEvidenceVersion, 5);
    EXPECT_EQ(session->answeringApprovalEvidenceVersion, 5);
    EXPECT_EQ(session->approvalRequest, answerableSessionApproval(5));
    EXPECT_EQ(session->turnStatus, QStringLiteral("submitting"));
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
    EXPECT_EQ(session->approvalRecovery, std::nullopt);
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
}

TEST_F(StreamingSessionApprovalAnswerTest, OnlyAFreshApprovalIsAnswered)
{
    // An approval is fresh when it has a version above both consumed marks, the session's own and
    // the server's. Version 5 fails against a session mark of 5, and version 4 fails against the
    // server's 4 even though the session mark is 0.
    const struct
    {
        const char *name;
        std::optional<qint64> version;
        qint64 sessionConsumed;
    } cases[] = {
        {"no version", std::nullopt, 0},
        {"version 0", 0, 0},
        {"already consumed by the session", 5, 5},
        {"consumed on the server", 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = waitingSession();
        // Setting the session's mark by hand separates the two limits: with 0 here, the refusal of
        // version 4 has to come from the server state.
        session->consumedApprovalEvidenceVersion = c.sessionConsumed;
        // Taken after the arranging and before the call, so that a difference can only come from
        // the call under test.
        const auto before = answerFields(*session);
        const auto changes = countSessionChanges(*session);

        session->waits().beginAnsweringApproval(answerableSessionApproval(c.version));

        EXPECT_EQ(*changes, 0);
        EXPECT_EQ(answerFields(*session), before);
    }
}

TEST_F(StreamingSessionApprovalAnswerTest, AFailedAnswerIsRecordedOnTheApprovalItAnswered)
{
    // The flag decides whether an `ApprovalRecovery` is stored. The error, the failure text and
    // the failed version are recorded either way.
    for (const bool keepRecovery : {true, false}) {
        // Both "submitting" and "resuming" count as an answer in flight, and the comparison
        // ignores case and surrounding whitespace, as " Resuming\n" shows.
        for (const char *status : {"submitting", " Resuming\n"}) {
            SCOPED_TRACE(testing::Message() << status << (keepRecovery ? " with recovery" : ""));
            const auto session = answeringSession();
            session->turnStatus = QString::fromUtf8(status);
            // Starting from 2 and a dismissed failure shows that a new failure advances the
            // serial, here to 3, and becomes visible again even if the user had dismissed the
            // previous one.
            session->approvalFailureSerial = 2;
            session->approvalFailureDismissed = true;
            const auto changes = countSessionChanges(*session);

            EXPECT_TRUE(
                session->waits().markApprovalFailed(approvalAnswer(sessionTurnA, 5), answersRefusal, keepRecovery));

            EXPECT_EQ(*changes, 1);
            EXPECT_EQ(session->turnStatus, QStringLiteral("approval_failed"));
            // The card is withdrawn on failure; it returns when a matching server state shows that
            // the approval is still waiting.
            EXPECT_EQ(session->approvalRequest, std::nullopt);
            EXPECT_EQ(session->error(), answersRefusal);
            EXPECT_EQ(session->approvalFailureText, answersRefusal);
            EXPECT_EQ(session->approvalRecovery,
                keepRecovery ? std::optional(StreamingSession::ApprovalRecovery{sessionTurnA, 5, answersRefusal})
                             : std::nullopt);
            EXPECT_EQ(session->approvalFailureEvidenceVersion, 5);
            EXPECT_EQ(session->approvalFailureSerial, 3);
            EXPECT_FALSE(session->approvalFailureDismissed);
            EXPECT_EQ(session->answeringApprovalEvidenceVersion, std::nullopt);
            // Failing does not release the version. The server may have taken the answer although
            // the call failed, so 5 stays consumed until a state read proves otherwise.
            EXPECT_EQ(session->consumedApprovalEvidenceVersion, 5);
        }
    }
}

TEST_F(StreamingSessionApprovalAnswerTest, AFailureThatNoLongerBelongsToTheWaitingApprovalChangesNothing)
{
    // Each row breaks one condition of an otherwise valid failure for version 5 of turn A. A
    // result that arrives late must not overwrite what the turn shows by then, so one mismatch is
    // enough to ignore it.
    const struct
    {
        const char *name;
        std::function<void(StreamingSession &, ApprovalCardAction &)> edit;
    } cases[] = {
        {"another version answered", [](StreamingSession &, ApprovalCardAction &a) { a.expectedVersion = 4; }},
        {"no answer in flight",
            [](StreamingSession &s, ApprovalCardAction &) { s.answeringApprovalEvidenceVersion.reset(); }},
        {"the turn runs again",
            [](StreamingSession &s, ApprovalCardAction &) { s.turnStatus = QStringLiteral("running"); }},
        {"another turn", [](StreamingSession &, ApprovalCardAction &a) { a.turnId = sessionTurnB; }},
        {"the turn ended",
            [](StreamingSession &s, ApprovalCardAction &) {
                // The end is set in the store's renderer state while the session's own status
                // still reads "submitting", so the check has to consult the store as well as the
                // session.
                editRenderer(s, [](TurnRendererState &r) { r.isTerminal = true; });
            }},
        {"a later approval consumed",
            [](StreamingSession &s, ApprovalCardAction &) { s.consumedApprovalEvidenceVersion = 6; }},
        {"a newer approval waits",
            [](StreamingSession &s, ApprovalCardAction &) {
                // Here the session still holds approval 5 and the store already has 6. Recording
                // the failure of 5 would take the status away from an approval the user can still
                // answer.
                editRenderer(s, [](TurnRendererState &r) { r.approvalRequest = answerableSessionApproval(6); });
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = answeringSession();
        ApprovalCardAction action = approvalAnswer(sessionTurnA, 5);
        // The edit may touch the session or the action, so it has to run before the fields are
        // copied below; otherwise the edit itself would look like a write by the call.
        c.edit(*session, action);
        const auto before = answerFields(*session);
        const auto changes = countSessionChanges(*session);

        EXPECT_FALSE(session->waits().markApprovalFailed(action, answersRefusal, true));

        EXPECT_EQ(*changes, 0);
        EXPECT_EQ(answerFields(*session), before);
    }
}

TEST_F(StreamingSessionApprovalAnswerTest, TheServerStillWaitingOnTheFailedApprovalBringsItBack)
{
    const auto session = failedSession();
    const auto changes = countSessionChanges(*session);

    // The snapshot still asks for 5 and reports 4 as consumed, which proves the failed answer
    // never took effect on the server. The 1 is the serial of the failure this read was made for.
    EXPECT_TRUE(session->waits().restoreApprovalAfterFailure(awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4), 1));

    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(session->approvalRequest, answerableSessionApproval(5));
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    EXPECT_EQ(session->error(), std::nullopt);
    EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
    // The consumed version falls back from 5 to the server's 4. Without that step the card would
    // be visible again, yet a new answer to 5 would be refused as already consumed.
    EXPECT_EQ(session->waits().consumedVersion(), 4) << "the approval can be answered again";
    EXPECT_TRUE(session->waits().hasActionableApproval(4));
}

TEST_F(StreamingSessionApprovalAnswerTest, AReadOvertakenByALaterFailureOrStateChangesNothing)
{
    // The state read runs after the failure and can be overtaken, so the serial, the snapshot and
    // the session must all still agree with that failure. For example, serial 0 is refused because
    // the recorded failure has serial 1, and a consumed version of 5 means the server did take the
    // answer.
    const struct
    {
        const char *name;
        std::optional<qint64> serial;
        std::function<void(StreamingSession &, TurnStateSnapshot &)> edit;
    } cases[] = {
        {"an older failure's read", 0, {}},
        {"no serial", std::nullopt, {}},
        {"another turn", 1, [](StreamingSession &, TurnStateSnapshot &s) { s.turnId = sessionTurnB; }},
        {"the approval consumed", 1,
            [](StreamingSession &, TurnStateSnapshot &s) { s.state.approvalConsumedVersion = 5; }},
        {"another approval", 1,
            [](StreamingSession &, TurnStateSnapshot &s) { s.state.approvalRequest = answerableSessionApproval(6); }},
        {"no approval", 1, [](StreamingSession &, TurnStateSnapshot &s) { s.state.approvalRequest.reset(); }},
        {"a terminal status", 1,
            [](StreamingSession &, TurnStateSnapshot &s) { s.status = QStringLiteral("cancelled"); }},
        {"running again", 1, [](StreamingSession &, TurnStateSnapshot &s) { s.status = QStringLiteral("running"); }},
        {"the session moved on", 1,
            [](StreamingSession &session, TurnStateSnapshot &) { session.turnStatus = QStringLiteral("running"); }},
        {"the store refuses the state", 1,
            [](StreamingSession &session, TurnStateSnapshot &) {
                // The store is copied, completed and set back, and the snapshot itself stays
                // valid. The refusal therefore comes from the store, and it must leave the
                // session's approval fields as untouched as the earlier checks do.
                TurnSessionStore store = session.turnSessionStore();
                store.markCompleted();
                session.setTurnSessionStore(store);
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = failedSession();
        TurnStateSnapshot snapshot = awaitingApprovalSessionSnapshot(sessionTurnA, 5, 4);
        // Rows that differ just in the serial have an empty function, and calling an empty
        // `std::function` throws.
        if (c.edit)
            c.edit(*session, snapshot);
        const auto before = answerFields(*session);
        const auto changes = countSessionChanges(*session);

        EXPECT_FALSE(session->waits().restoreApprovalAfterFailure(snapshot, c.serial));

        EXPECT_EQ(*changes, 0);
        EXPECT_EQ(answerFields(*session), before);
        EXPECT_EQ(session->consumedApprovalEvidenceVersion, 5);
    }
}

TEST_F(StreamingSessionAnswersTest, AnsweringAQuestionRaisesTheFloorForTheActiveTurn)
{
    // Both old floors have version 2 and are already marked delivered, so a new floor that reused
    // their values would be noticed.
    const AnswerFloor ofThisTurn{QUuid::createUuid(), sessionTurnA, 2, QStringLiteral("Earlier question"), true};
    const AnswerFloor ofAnotherTurn{QUuid::createUuid(), sessionTurnB, 2, QStringLiteral("Earlier question"), true};
    const struct
    {
        const char *name;
        std::optional<QString> question;
        std::optional<AnswerFloor> floor;
        // The new floor takes its text from the question shown. Without one it inherits the text
        // of the floor it replaces, provided that floor belongs to the same turn; text from
        // another turn is not carried over.
        std::optional<QString> floorText;
    } cases[] = {
        {"the question shown", answersQuestion, ofThisTurn, answersQuestion},
        {"no question, this turn's floor", std::nullopt, ofThisTurn, ofThisTurn.text},
        {"no question, another turn's floor", std::nullopt, ofAnotherTurn, std::nullopt},
        {"no question, no floor", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        // The floor's version is read from the renderer state, so this 7 is what the new floor
        // must hold, in place of the old 2.
        editRenderer(*session, [](TurnRendererState &r) { r.version = 7; });
        session->answeredQuestionFloor = c.floor;
        session->setClarificationQuestion(c.question);
        session->clarificationRecovery = StreamingSession::ClarificationRecovery{sessionTurnA, answersQuestion,
            QStringLiteral("main"), answersRefusal};
        const auto changes = countSessionChanges(*session);

        const std::optional<QUuid> floorId = session->waits().beginAnsweringQuestion();

        EXPECT_EQ(*changes, 1);
        ASSERT_TRUE(floorId);
        // A new floor starts undelivered, whatever the old one said; delivery is marked later
        // through the returned id.
        EXPECT_EQ(session->answeredQuestionFloor, (AnswerFloor{*floorId, sessionTurnA, 7, c.floorText, false}));
        // A fresh id for each answer keeps the late result of an earlier answer from touching the
        // floor of a newer one.
        EXPECT_NE(*floorId, ofThisTurn.id);
        EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
        EXPECT_EQ(session->clarificationRecovery, std::nullopt);
    }
}

TEST_F(StreamingSessionAnswersTest, WithoutAnActiveTurnTheQuestionGoesAndTheFloorStays)
{
    const auto session = makeSession();
    // Guards the precondition: a session that adopted a turn would take the other path and replace
    // the floor.
    ASSERT_EQ(session->turnSessionStore().activeTurnId(), std::nullopt);
    const AnswerFloor floor{QUuid::createUuid(), sessionTurnA, 2, answersQuestion, false};
    session->answeredQuestionFloor = floor;
    session->setClarificationQuestion(answersQuestion);

    // The caller gets no id, and the later calls treat a missing id as matching no floor, so it
    // can pass the result on without a check of its own.
    EXPECT_EQ(session->waits().beginAnsweringQuestion(), std::nullopt);
    EXPECT_EQ(session->answeredQuestionFloor, floor);
    EXPECT_EQ(session->clarificationQuestion(), std::nullopt);
}

TEST_F(StreamingSessionAnswersTest, ADeliveredAnswerMarksOnlyItsOwnFloor)
{
    const QUuid floorId = QUuid::createUuid();
    const AnswerFloor floor{floorId, sessionTurnA, 7, answersQuestion, false};
    // Id and turn must match, and a question, if given, must equal the floor's text. The version
    // never goes down: 7 with a delivered 9 becomes 9, while 7 with a delivered 5 stays 7 and is
    // still marked as delivered.
    const struct
    {
        const char *name;
        std::optional<QUuid> id;
        qint64 version;
        QString turnId;
        std::optional<QString> question;
        std::optional<AnswerFloor> expected;
    } cases[] = {
        {"a newer version, same question", floorId, 9, sessionTurnA, answersQuestion,
            AnswerFloor{floorId, sessionTurnA, 9, answersQuestion, true}},
        {"an older version, no question", floorId, 5, sessionTurnA, std::nullopt,
            AnswerFloor{floorId, sessionTurnA, 7, answersQuestion, true}},
        {"no floor id", std::nullopt, 9, sessionTurnA, answersQuestion, floor},
        {"another floor", QUuid::createUuid(), 9, sessionTurnA, answersQuestion, floor},
        {"another turn", floorId, 9, sessionTurnB, answersQuestion, floor},
        {"a different question", floorId, 9, sessionTurnA, QStringLiteral("Which region?"), floor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        // No turn is adopted here, so the turn id is compared with the one stored in the floor and
        // not with an active turn.
        session->answeredQuestionFloor = floor;
        const auto changes = countSessionChanges(*session);

        session->waits().markQuestionAnswerDelivered(c.id, c.version, c.turnId, c.question);

        EXPECT_EQ(session->answeredQuestionFloor, c.expected);
        // Rows that expect the original floor also expect silence, because a result that matches
        // nothing must not notify observers.
        EXPECT_EQ(*changes, c.expected == floor ? 0 : 1);
    }
}

TEST_F(StreamingSessionAnswersTest, OnlyItsOwnFailedAnswerDropsTheFloor)
{
    const QUuid floorId = QUuid::createUuid();
    const AnswerFloor floor{floorId, sessionTurnA, 7, answersQuestion, false};
    // The id alone decides. A missing id must not act as a wildcard, or a failure without a floor
    // would remove one that belongs to another answer.
    const struct
    {
        const char *name;
        std::optional<QUuid> id;
        bool dropped;
    } cases[] = {
        {"its own id", floorId, true},
        {"another id", QUuid::createUuid(), false},
        {"no id", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->answeredQuestionFloor = floor;
        const auto changes = countSessionChanges(*session);

        session->waits().dropAnsweredQuestionFloor(c.id);

        EXPECT_EQ(session->answeredQuestionFloor, c.dropped ? std::nullopt : std::optional(floor));
        EXPECT_EQ(*changes, c.dropped ? 1 : 0);
    }
}

TEST_F(StreamingSessionAnswersTest, ARefusedAnswerPutsTheQuestionBackWithTheAnswerToFillIn)
{
    const auto session = makeSession();
    session->adoptTurnId(sessionTurnA);
    // The capital letter is deliberate input: as with approvals, the in-flight status is
    // recognised without regard to case.
    session->turnStatus = QStringLiteral("Resuming");
    const QUuid floorId = QUuid::createUuid();
    session->answeredQuestionFloor = AnswerFloor{floorId, sessionTurnA, 7, answersQuestion, false};
    const auto changes = countSessionChanges(*session);

    EXPECT_TRUE(session->waits().restoreQuestionAfterFailedAnswer(floorId, sessionTurnA, answersQuestion,
        QStringLiteral("main"), answersRefusal));

    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(session->answeredQuestionFloor, std::nullopt);
    EXPECT_EQ(session->clarificationQuestion(), answersQuestion);
    EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    // The recovered answer is looked up by its question and returns what the user had typed
    // together with the reason for the refusal, so the input can be filled in again.
    EXPECT_EQ(session->waits().recoveredAnswer(answersQuestion),
        (RecoveredAnswer{QStringLiteral("main"), answersRefusal}));
}

TEST_F(StreamingSessionAnswersTest, ARefusedAnswerTheTurnNoLongerWaitsOnOnlyDropsItsFloor)
{
    const QUuid floorId = QUuid::createUuid();
    // Two decisions are tested separately. A matching id drops the floor even if the question
    // cannot return, because the answer it stood for has failed; the question returns just when
    // the turn is the same, still in flight, not ended, and shows neither a new question nor an
    // approval.
    const struct
    {
        const char *name;
        std::optional<QUuid> id;
        QString turnId;
        std::function<void(StreamingSession &)> edit;
        bool floorDropped;
    } cases[] = {
        {"another floor", QUuid::createUuid(), sessionTurnA, {}, false},
        {"another turn", floorId, sessionTurnB, {}, true},
        {"running again", floorId, sessionTurnA, [](StreamingSession &s) { s.turnStatus = QStringLiteral("running"); },
            true},
        {"a new question shown", floorId, sessionTurnA,
            [](StreamingSession &s) { s.setClarificationQuestion(QStringLiteral("Which region?")); }, true},
        {"an approval shown", floorId, sessionTurnA,
            [](StreamingSession &s) { s.approvalRequest = answerableSessionApproval(6); }, true},
        {"the turn ended", floorId, sessionTurnA,
            [](StreamingSession &s) { editRenderer(s, [](TurnRendererState &r) { r.isTerminal = true; }); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->adoptTurnId(sessionTurnA);
        session->turnStatus = QStringLiteral("resuming");
        session->answeredQuestionFloor = AnswerFloor{floorId, sessionTurnA, 7, answersQuestion, false};
        if (c.edit)
            c.edit(*session);
        const auto before = answerFields(*session);

        EXPECT_FALSE(session->waits().restoreQuestionAfterFailedAnswer(c.id, c.turnId, answersQuestion,
            QStringLiteral("main"), answersRefusal));

        auto expected = before;
        // The floor is the last element of the tuple from `answerFields`, so this resets it and
        // leaves the other expected fields equal to their values before the call.
        if (c.floorDropped)
            std::get<std::tuple_size_v<decltype(before)> - 1>(expected).reset();
        EXPECT_EQ(answerFields(*session), expected);
    }
}
