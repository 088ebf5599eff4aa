// The approval and question waits a streaming session shows, and the
// versions and floors that keep an answered one from coming back.

#include "services/streaming/StreamingSession.h"

#include "models/chat/RunRecords.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "tests/services/streaming/StreamingSessionFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quorell;

namespace {

using test::countSessionChanges;
using test::sessionApproval;
using test::sessionTurnA;
using test::sessionTurnB;
using test::SessionWait;
using StreamingSessionWaitsTest = test::StreamingSessionFixture;

using Floor = StreamingSession::AnsweredQuestionFloor;

// The two questions must differ, because answered questions and recoveries are recognised by their
// text.
const QString waitsQuestion = QStringLiteral("Which branch?");
const QString waitsOtherQuestion = QStringLiteral("Which region?");

// A request the user can answer once or deny.
HermesApprovalRequest answerableWaitsApproval(std::optional<qint64> evidenceVersion)
{
    // sessionApproval alone offers no actions, and the tests below use it as the card that can be
    // seen but not answered.
    HermesApprovalRequest request = sessionApproval(evidenceVersion);
    request.actions = {QStringLiteral("once"), QStringLiteral("deny")};
    return request;
}

} // namespace

// The callback shows a request only if its version is above both consumed versions, the session's
// and the renderer's. With 4 and 3 consumed, version 5 passes; 4 would not. A request without a
// version is refused even when nothing was consumed, as there is no proof that it is new.
TEST_F(StreamingSessionWaitsTest, ApprovalCallbackShowsOnlyAFreshRequest)
{
    const struct
    {
        const char *name;
        qint64 sessionConsumed;
        qint64 rendererConsumed;
        std::optional<qint64> version;
        bool shown;
    } cases[] = {
        {"older than consumed", 4, 0, 3, false},
        {"equal to consumed", 4, 0, 4, false},
        {"equal to the renderer's consumed", 0, 4, 4, false},
        {"no version", 4, 0, std::nullopt, false},
        {"no version, nothing consumed", 0, 0, std::nullopt, false},
        {"version 0, nothing consumed", 0, 0, 0, false},
        {"newer than both", 4, 3, 5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->consumedApprovalEvidenceVersion = c.sessionConsumed;
        // The renderer keeps its own consumed version. The third row has 0 in the session and 4
        // here, so version 4 is refused on the renderer's word alone.
        editRenderer(*session, [&](TurnRendererState &r) { r.approvalConsumedVersion = c.rendererConsumed; });
        // A question is showing beforehand, so the test can see that a shown approval takes its
        // place and a refused one leaves it alone.
        session->setClarificationQuestion(waitsQuestion);
        const auto changes = countSessionChanges(*session);

        session->waits().showApprovalRequest(sessionApproval(c.version));

        // A refused request must not notify at all. A shown one changes request, question and
        // status but notifies once.
        EXPECT_EQ(*changes, c.shown ? 1 : 0);
        EXPECT_EQ(session->approvalRequest, c.shown ? std::optional(sessionApproval(c.version)) : std::nullopt);
        EXPECT_EQ(session->clarificationQuestion(), c.shown ? std::nullopt : std::optional(waitsQuestion));
        EXPECT_EQ(session->turnStatus, c.shown ? QStringLiteral("awaiting_user") : QStringLiteral("running"));
    }
}

// Both kinds of question replace a shown approval and set the status to wait for the user. They
// differ in what they record: a live one is remembered in liveQuestion and clears endedWait, a
// snapshot one does neither.
TEST_F(StreamingSessionWaitsTest, LiveQuestionClearsTheEndedWaitAndASnapshotQuestionDoesNot)
{
    for (const bool fromSnapshot : {false, true}) {
        SCOPED_TRACE(fromSnapshot ? "from a snapshot" : "live");
        const auto session = makeSession();
        // The shown approval and the ended wait carry the same version 3. The approval goes in
        // both runs, the ended wait only in the live one.
        session->approvalRequest = sessionApproval(3);
        session->endedWait = SessionWait::approval(3);
        const auto changes = countSessionChanges(*session);

        session->waits().showQuestion(waitsQuestion, fromSnapshot);

        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(session->clarificationQuestion(), waitsQuestion);
        EXPECT_EQ(session->liveQuestion, fromSnapshot ? std::nullopt : std::optional(waitsQuestion));
        EXPECT_EQ(session->endedWait, fromSnapshot ? std::optional(SessionWait::approval(3)) : std::nullopt);
        EXPECT_EQ(session->approvalRequest, std::nullopt);
        EXPECT_EQ(session->turnStatus, QStringLiteral("awaiting_user"));
    }
}

// A snapshot question replaces the live one, and a recovery kept for the old question no longer
// fits what is on screen, so both are dropped.
TEST_F(StreamingSessionWaitsTest, SnapshotQuestionDropsTheLiveOneAndTheOtherQuestionsRecovery)
{
    const auto session = makeSession();
    session->waits().showQuestion(waitsQuestion, false);
    // The recovery belongs to waitsQuestion, the question about to be replaced.
    session->clarificationRecovery = {sessionTurnA, waitsQuestion, QStringLiteral("main"), QStringLiteral("Refused")};
    const auto changes = countSessionChanges(*session);

    session->waits().showQuestion(waitsOtherQuestion, true);

    EXPECT_EQ(*changes, 1) << "one notice for the whole operation";
    EXPECT_EQ(session->liveQuestion, std::nullopt);
    EXPECT_EQ(session->clarificationRecovery, std::nullopt);

    // Showing the same snapshot question again must be silent, as snapshots can repeat what is
    // already on screen.
    session->waits().showQuestion(waitsOtherQuestion, true);
    EXPECT_EQ(*changes, 1) << "nothing changed";
}

// The callback passes no version, so a question is held back by turn and text alone: it stays
// hidden when the floor names the same turn and the same question.
TEST_F(StreamingSessionWaitsTest, AnsweredQuestionOfTheTurnDoesNotReturnThroughTheCallback)
{
    // Version 99 and the responded flag make no difference here. A floor without text cannot
    // identify a question, so it holds nothing back.
    const struct
    {
        const char *name;
        std::optional<Floor> floor;
        QString turnId;
        bool shown;
    } cases[] = {
        {"no floor", std::nullopt, sessionTurnA, true},
        {"answered, any version", Floor{.turnId = sessionTurnA, .version = 99, .text = waitsQuestion}, sessionTurnA,
            false},
        {"answered and taken", Floor{.turnId = sessionTurnA, .text = waitsQuestion, .responded = true}, sessionTurnA,
            false},
        {"another turn", Floor{.turnId = sessionTurnB, .text = waitsQuestion}, sessionTurnA, true},
        {"another question", Floor{.turnId = sessionTurnA, .text = waitsOtherQuestion}, sessionTurnA, true},
        {"floor without text", Floor{.turnId = sessionTurnA}, sessionTurnA, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->answeredQuestionFloor = c.floor;
        const auto changes = countSessionChanges(*session);

        session->waits().showQuestionUnlessAnswered(waitsQuestion, c.turnId, false);

        // A question held back leaves the session untouched: no notice, no question, and the
        // status stays at running.
        EXPECT_EQ(*changes, c.shown ? 1 : 0);
        EXPECT_EQ(session->clarificationQuestion(), c.shown ? std::optional(waitsQuestion) : std::nullopt);
        EXPECT_EQ(session->turnStatus, c.shown ? QStringLiteral("awaiting_user") : QStringLiteral("running"));
    }
}

// The gate, unlike the callback, also weighs versions. For the floor's turn, a version at or below
// the floor is refused whatever the text; above it, the same text is refused until the answer was
// taken. With no version, only the text decides.
TEST_F(StreamingSessionWaitsTest, QuestionGateKeepsTheAnsweredQuestionOut)
{
    // An answer was sent for version 7, but the server has not yet been seen to take it.
    const Floor pending{.turnId = sessionTurnA, .version = 7, .text = waitsQuestion};
    Floor taken = pending;
    taken.responded = true;
    // With no text to compare, this floor can refuse by version only.
    const Floor textless{.turnId = sessionTurnA, .version = 7};
    // Against the pending floor at 7, version 6 with another question is refused as old, while 8
    // with another question passes. Version 8 with the same question passes only for the taken
    // floor, where it means that the agent has asked again.
    const struct
    {
        const char *name;
        std::optional<Floor> floor;
        QString turnId;
        std::optional<qint64> version;
        QString question;
        bool expected;
    } cases[] = {
        {"no floor", std::nullopt, sessionTurnA, 1, waitsQuestion, true},
        {"same version", pending, sessionTurnA, 7, waitsQuestion, false},
        {"newer, answer not taken", pending, sessionTurnA, 8, waitsQuestion, false},
        {"no version", pending, sessionTurnA, std::nullopt, waitsQuestion, false},
        {"newer, another question", pending, sessionTurnA, 8, waitsOtherQuestion, true},
        {"older, another question", pending, sessionTurnA, 6, waitsOtherQuestion, false},
        {"another turn", pending, sessionTurnB, 1, waitsQuestion, true},
        {"newer, answer taken", taken, sessionTurnA, 8, waitsQuestion, true},
        {"no version, answer taken", taken, sessionTurnA, std::nullopt, waitsQuestion, false},
        {"no version, another question", taken, sessionTurnA, std::nullopt, waitsOtherQuestion, true},
        {"textless floor, newer", textless, sessionTurnA, 8, waitsQuestion, true},
        {"textless floor, no version", textless, sessionTurnA, std::nullopt, waitsQuestion, true},
        {"textless floor, same version", textless, sessionTurnA, 7, waitsQuestion, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->answeredQuestionFloor = c.floor;
        EXPECT_EQ(session->waits().shouldShowQuestion(c.turnId, c.version, c.question), c.expected);
    }
}

// After an answer, the server may go on reporting that it waits for the user. With nothing shown
// to answer, that report is turned into resuming, so the user is not asked to act on an empty
// wait.
TEST_F(StreamingSessionWaitsTest, StatusChangeAfterAnAnsweredQuestion)
{
    const struct
    {
        const char *name;
        bool floor;
        bool question;
        bool approval;
        const char *status;
        const char *expectedStatus;
        bool waitsCleared;
        // Counts notices, not changed fields. The first row gives 0 because the translated status
        // equals the one already set.
        int changes;
    } cases[] = {
        {"answered, nothing shown", true, false, false, "awaiting_user", "resuming", false, 0},
        {"answered, approval shown", true, false, true, "awaiting_user", "awaiting_user", false, 1},
        {"answered, question shown", true, true, false, "awaiting_user", "awaiting_user", false, 1},
        {"nothing answered", false, false, false, "awaiting_user", "awaiting_user", false, 1},
        {"not compared normalised", true, false, false, "Awaiting_User", "Awaiting_User", false, 1},
        {"running clears the waits", false, true, true, "running", "running", true, 1},
        {"another status keeps them", false, true, true, "submitting", "submitting", false, 1},
        {"the same status", false, false, false, "resuming", "resuming", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        // A starting status that is also the translated one, which lets the first and last rows
        // check that an unchanged status stays silent.
        session->turnStatus = QStringLiteral("resuming");
        // Its text differs from the question shown in the third row, so that row depends on a
        // question being visible and not on which one.
        if (c.floor)
            session->answeredQuestionFloor = Floor{.turnId = sessionTurnA, .text = waitsOtherQuestion};
        if (c.question)
            session->setClarificationQuestion(waitsQuestion);
        if (c.approval)
            session->approvalRequest = sessionApproval(2);
        const auto changes = countSessionChanges(*session);

        session->waits().applyStatusChange(QString::fromUtf8(c.status));

        EXPECT_EQ(session->turnStatus, QString::fromUtf8(c.expectedStatus));
        // Only running takes the waits down. Another status such as submitting leaves both on
        // screen.
        EXPECT_EQ(session->clarificationQuestion().has_value(), c.question && !c.waitsCleared);
        EXPECT_EQ(session->approvalRequest.has_value(), c.approval && !c.waitsCleared);
        EXPECT_EQ(*changes, c.changes);
    }
}

// Covers a whole approval report from the server: request, status and consumed version together.
// The higher consumed version wins, then the request is shown, hidden or cleared against it.
TEST_F(StreamingSessionWaitsTest, ApprovalStateShowsOrHidesAsTheServerReportsIt)
{
    const struct
    {
        const char *name;
        qint64 consumedBefore;
        std::optional<HermesApprovalRequest> request;
        const char *status;
        qint64 serverConsumed;
        // Also true in the first row, where there is no request: that is a valid state to apply,
        // not a hidden card, so the old request is cleared and the status kept.
        bool shown;
        const char *expectedStatus;
        qint64 expectedConsumed;
    } cases[] = {
        {"no request", 2, std::nullopt, "running", 0, true, "running", 2},
        {"fresh request", 2, sessionApproval(3), "awaiting_user", 2, true, "awaiting_user", 2},
        {"consumed by this session", 3, sessionApproval(3), "awaiting_user", 0, false, "resuming", 3},
        {"consumed by the server", 0, sessionApproval(3), "awaiting_user", 3, false, "resuming", 3},
        {"hidden, another status", 3, sessionApproval(3), "submitting", 0, false, "submitting", 3},
        {"version 0", 0, sessionApproval(0), "awaiting_user", 0, false, "resuming", 0},
        {"no version, server caught up", 2, sessionApproval(std::nullopt), "awaiting_user", 2, true, "awaiting_user",
            2},
        {"no version, server behind", 2, sessionApproval(std::nullopt), "awaiting_user", 1, false, "resuming", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->consumedApprovalEvidenceVersion = c.consumedBefore;
        // An older request is on screen in every case, so a hidden or missing one must actively
        // remove it.
        session->approvalRequest = sessionApproval(1);
        session->answeringApprovalEvidenceVersion = 3;

        session->waits().applyApprovalState(c.request, QString::fromUtf8(c.status), c.serverConsumed);

        EXPECT_EQ(session->approvalRequest, c.shown ? c.request : std::nullopt);
        EXPECT_EQ(session->turnStatus, QString::fromUtf8(c.expectedStatus));
        // The server's 0 does not pull the session's 3 down, while the server's 3 lifts the
        // session's 0. Lowering it would let an answered request come back.
        EXPECT_EQ(session->consumedApprovalEvidenceVersion, c.expectedConsumed) << "only rises";
        // The version being answered is forgotten when the report is accepted, but kept while the
        // request is hidden.
        EXPECT_EQ(session->answeringApprovalEvidenceVersion, c.shown ? std::nullopt : std::optional<qint64>(3));
    }
}

// The renderer's consumed version has the same weight as the session's own, even when the server
// reports less.
TEST_F(StreamingSessionWaitsTest, ApprovalStateCountsTheRenderersConsumedVersion)
{
    const auto session = makeSession();
    editRenderer(*session, [](TurnRendererState &r) { r.approvalConsumedVersion = 5; });

    // Version 5 is not above the 5 the renderer has consumed, so it is hidden although the server
    // claims to have consumed nothing.
    session->waits().applyApprovalState(sessionApproval(5), QStringLiteral("awaiting_user"), 0);
    EXPECT_EQ(session->approvalRequest, std::nullopt);
    EXPECT_EQ(session->turnStatus, QStringLiteral("resuming"));

    // A request without a version needs the server to have consumed as much as the session knew.
    session->waits().applyApprovalState(sessionApproval(std::nullopt), QStringLiteral("awaiting_user"), 4);
    EXPECT_EQ(session->approvalRequest, std::nullopt);
    // The server's 5 has caught up with the known 5, which shows that it has seen the earlier
    // answers. A request without a version can then be taken as a new one.
    session->waits().applyApprovalState(sessionApproval(std::nullopt), QStringLiteral("awaiting_user"), 5);
    EXPECT_EQ(session->approvalRequest, sessionApproval(std::nullopt));
}

// The check reads the renderer's card, not the session's approvalRequest. The card must be
// pending, offer answers, belong to a turn, and have a version above both the given one and the
// renderer's consumed one.
TEST_F(StreamingSessionWaitsTest, ActionableApprovalNeedsANewerAnswerableCard)
{
    // Version 4 beats the failure at 3 in the first row. In the fifth it still beats 3 but not the
    // renderer's consumed 4, so both limits have to be checked.
    const struct
    {
        const char *name;
        std::optional<HermesApprovalRequest> request;
        const char *status;
        qint64 rendererConsumed;
        std::optional<QString> turnId;
        qint64 version;
        bool expected;
    } cases[] = {
        {"newer and answerable", answerableWaitsApproval(4), "awaiting_user", 0, sessionTurnA, 3, true},
        {"no request", std::nullopt, "awaiting_user", 0, sessionTurnA, 3, false},
        {"no version", answerableWaitsApproval(std::nullopt), "awaiting_user", 0, sessionTurnA, 0, false},
        {"not newer than the failure", answerableWaitsApproval(3), "awaiting_user", 0, sessionTurnA, 3, false},
        {"consumed by the renderer", answerableWaitsApproval(4), "awaiting_user", 4, sessionTurnA, 3, false},
        {"card not pending", answerableWaitsApproval(4), "resuming", 0, sessionTurnA, 3, false},
        {"no answers offered", sessionApproval(4), "awaiting_user", 0, sessionTurnA, 3, false},
        {"no turn to answer", answerableWaitsApproval(4), "awaiting_user", 0, std::nullopt, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        // Without a turn id there is nothing to send an answer to, so the last row is refused
        // although its card is otherwise the same as in the first.
        session->setTurnId(c.turnId);
        editRenderer(*session, [&](TurnRendererState &r) {
            r.approvalRequest = c.request;
            r.status = QString::fromUtf8(c.status);
            r.approvalConsumedVersion = c.rendererConsumed;
        });
        EXPECT_EQ(session->waits().hasActionableApproval(c.version), c.expected);
    }
}

// A recorded failure is cleared only when the user has a newer card to act on. Otherwise the error
// would vanish with nothing to take its place.
TEST_F(StreamingSessionWaitsTest, NewerAnswerableApprovalEndsTheRecordedFailure)
{
    for (const bool answerable : {true, false}) {
        SCOPED_TRACE(answerable ? "answerable" : "not answerable");
        const auto session = makeSession();
        session->setTurnId(sessionTurnA);
        // The error shown is the failure's own text, so clearing the failure has to clear the
        // error with it.
        session->setError(session->approvalFailureText);
        session->approvalFailureEvidenceVersion = 3;
        session->approvalFailureDismissed = true;
        editRenderer(*session, [&](TurnRendererState &r) {
            // The two runs differ only in the renderer's card. The request passed in below is
            // answerable in both, which shows that the renderer's card decides whether the failure
            // ends.
            r.approvalRequest = answerable ? answerableWaitsApproval(4) : sessionApproval(4);
            r.status = QStringLiteral("awaiting_user");
        });
        const auto changes = countSessionChanges(*session);

        session->waits().applyApprovalState(answerableWaitsApproval(4), QStringLiteral("awaiting_user"), 3);

        // Showing the request and clearing the failure, its version and its dismissal are one
        // operation with one notice.
        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(session->approvalRequest, answerableWaitsApproval(4));
        if (answerable) {
            EXPECT_EQ(session->error(), std::nullopt);
            EXPECT_EQ(session->approvalFailureEvidenceVersion, std::nullopt);
            EXPECT_FALSE(session->approvalFailureDismissed);
        } else {
            // The new request is shown in this run too, but the failure, its version and the
            // dismissal are left as they were.
            EXPECT_EQ(session->error(), session->approvalFailureText);
            EXPECT_EQ(session->approvalFailureEvidenceVersion, 3);
            EXPECT_TRUE(session->approvalFailureDismissed);
        }
    }
}

// Brings the shown error in line with the failure record: its text if there is an undismissed
// failure, otherwise no error. A dismissal without a failure is out of date and is reset.
TEST_F(StreamingSessionWaitsTest, SyncedFailureErrorShowsUnlessDismissed)
{
    const struct
    {
        const char *name;
        std::optional<qint64> failureVersion;
        bool dismissed;
        std::optional<QString> error;
        bool expectedDismissed;
    } cases[] = {
        {"failure on record", 3, false, QStringLiteral("Refused by the server"), false},
        {"dismissed failure", 3, true, std::nullopt, true},
        {"no failure", std::nullopt, false, std::nullopt, false},
        {"dismissed, no failure", std::nullopt, true, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        // An unrelated error to begin with, so the sync has something to change in each case,
        // either to the failure's text or to none.
        session->setError(QStringLiteral("Something else"));
        session->approvalFailureText = QStringLiteral("Refused by the server");
        session->approvalFailureEvidenceVersion = c.failureVersion;
        session->approvalFailureDismissed = c.dismissed;
        const auto changes = countSessionChanges(*session);

        session->waits().syncApprovalFailureError();

        EXPECT_EQ(session->error(), c.error);
        // Dismissing hides the error but does not erase the failure, so its version can still be
        // compared with later requests.
        EXPECT_EQ(session->approvalFailureEvidenceVersion, c.failureVersion) << "the failure stays on record";
        EXPECT_EQ(session->approvalFailureDismissed, c.expectedDismissed);
        EXPECT_EQ(*changes, 1);

        session->waits().syncApprovalFailureError();
        EXPECT_EQ(*changes, 1) << "a second sync changes nothing";
    }
}

// A saved answer is offered back only if the recovery's turn is the session's turn and its
// question is both the one asked about and the one still shown.
TEST_F(StreamingSessionWaitsTest, RecoveredAnswerOnlyForTheShownQuestionOfThisTurn)
{
    const StreamingSession::ClarificationRecovery recovery{sessionTurnA, waitsQuestion, QStringLiteral("main"),
        QStringLiteral("The agent has moved on")};
    // The last two rows separate the two question checks: in one the asked question is not the
    // recovery's, in the other it is, but it is no longer on screen.
    const struct
    {
        const char *name;
        std::optional<QString> turnId;
        std::optional<QString> shown;
        QString asked;
        bool recovered;
    } cases[] = {
        {"shown question of this turn", sessionTurnA, waitsQuestion, waitsQuestion, true},
        {"another turn", sessionTurnB, waitsQuestion, waitsQuestion, false},
        {"no turn", std::nullopt, waitsQuestion, waitsQuestion, false},
        {"another question asked", sessionTurnA, waitsOtherQuestion, waitsOtherQuestion, false},
        {"the question is no longer shown", sessionTurnA, std::nullopt, waitsQuestion, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto session = makeSession();
        session->setTurnId(c.turnId);
        session->setClarificationQuestion(c.shown);
        // Set after the turn and the question, so that setting those cannot alter it.
        session->clarificationRecovery = recovery;
        // Only the answer and the text are handed back. The turn and question serve for matching
        // alone.
        const auto expected = c.recovered
            ? std::optional(RecoveredAnswer{.answer = recovery.answer, .text = recovery.text})
            : std::nullopt;
        EXPECT_EQ(session->waits().recoveredAnswer(c.asked), expected);
    }
    // A new session has no recovery, and asking for one gives nothing.
    EXPECT_EQ(makeSession()->waits().recoveredAnswer(waitsQuestion), std::nullopt) << "no recovery";
}
