/*
 * Checks how the slot model sends a card's answer and reports the result to the queue that shows
 * the card. Answers to turn approvals wait on a completion the test finishes by hand, while the
 * error text and answered state of the other kinds come from their stores. The queue runs on a
 * fixed date and a scheduler that only collects its steps, so a settled card stays put until
 * show() runs them.
 */
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"

#include "base/async/SharedCompletion.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using OutcomeKind = AlongsideApprovalsOutcome::Kind;
using PhaseKind = AlongsideApprovalsPhase::Kind;

// A slot model whose turn answers the test completes, over a real queue
// whose delayed steps never run.
class AlongsideApprovalsSlotModelTest : public ::testing::Test
{
protected:
    AlongsideApprovalsSlotModelTest()
    {
        // The fixture owns this queue through a bare pointer, so that a test can delete it in the
        // middle of an answer.
        approvals = new AlongsideApprovals([] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); },
            [this](double, std::function<void()> action) { scheduled.append(std::move(action)); }, 3);
        model = std::make_unique<AlongsideApprovalsSlotModel>(AlongsideApprovalsSlotModel::Dependencies{
            .answerAlongside =
                [this](AlongsideApproval approval, bool approve) {
                    // Recorded before the wait, so an answer counts as sent while its result is
                    // still open.
                    sent << approval.id + (approve ? QStringLiteral(" approve") : QStringLiteral(" deny"));
                    return pendingAnswer.wait();
                },
            .answerAlongsideAction =
                [this](AlongsideApproval approval, ApprovalCardAction action) {
                    sent << approval.id + u' ' + action.choice;
                    return pendingAnswer.wait();
                },
            .refusalText = [](const AlongsideApproval &) { return std::optional<QString>(QStringLiteral("Refused.")); },
            .memoryProposals = *stores.memory,
            .slackDrafts = *stores.slack,
            .keyQuestions = *stores.keys,
        });
    }

    ~AlongsideApprovalsSlotModelTest() override
    {
        // The model goes before the queue and the stores it works with.
        model.reset();
        // Does nothing when the test has already deleted the queue, because the QPointer is null
        // by then.
        delete approvals.data();
        // Releases an answer that still waits, and the pump below lets it resume while the
        // fixture's members exist.
        pendingAnswer.finish(ApprovalAnswerOutcome::discarded);
        pumpEvents();
    }

    // Shows the approval, asking, once the card before it has played out.
    void show(const AlongsideApproval &approval)
    {
        // The update drops the card shown before, which may still have its answered and leaving
        // steps to play before this one can ask.
        approvals->update({approval});
        for (int step = 0; step < 4 && !scheduled.isEmpty(); ++step) {
            // The list is swapped out before its steps run, since a step may schedule the next one
            // and appending to the list being walked would invalidate the loop.
            for (const std::function<void()> &action : std::exchange(scheduled, {}))
                action();
        }
        ASSERT_EQ(approvals->showing()->approval.id, approval.id);
        ASSERT_EQ(approvals->showing()->phase.kind, PhaseKind::asking);
    }

    ApprovalSourceStores stores;
    // Becomes null by itself when the queue is deleted.
    QPointer<AlongsideApprovals> approvals;
    std::unique_ptr<AlongsideApprovalsSlotModel> model;
    // Shared by both answer callbacks; a test that answers twice puts a fresh one here in between.
    SharedCompletion<ApprovalAnswerOutcome> pendingAnswer;
    QStringList sent;
    // The queue's steps without their delays, which the scheduler above ignores.
    QList<std::function<void()>> scheduled;
};

TEST_F(AlongsideApprovalsSlotModelTest, ErrorTextAndAnsweredFollowTheSourceStores)
{
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-1"), QStringLiteral("t1"))};
    stores.drafts = {ApprovalSourceStores::draft(QStringLiteral("s-1"), QStringLiteral("t1"))};
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();
    const AlongsideApproval turn = sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{});
    const AlongsideApproval memory =
        sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")});
    const AlongsideApproval slack =
        sourceApproval(QStringLiteral("s"), AlongsideApprovalSlackDraftSource{QStringLiteral("s-1")});
    const AlongsideApproval key =
        sourceApproval(QStringLiteral("k"), AlongsideApprovalKeyQuestionSource{QStringLiteral("k-1")});

    // A turn approval has no store behind it, so its text comes from the refusalText callback.
    EXPECT_EQ(model->errorText(turn), QStringLiteral("Refused."));
    for (const AlongsideApproval &approval : {memory, slack, key}) {
        EXPECT_EQ(model->errorText(approval), std::nullopt) << approval.id.toStdString();
        EXPECT_FALSE(model->isAnswered(approval));
    }
    EXPECT_TRUE(model->isStillWaiting(key));
    // False although m-1 is loaded and unanswered, so being unanswered in its store is not enough
    // for a memory proposal.
    EXPECT_FALSE(model->isStillWaiting(memory));

    // Failed answers put the ids in the stores' failed sets.
    int changes = 0;
    // Connected after loading, so that only changes caused by the answers below are counted.
    QObject::connect(model.get(), &AlongsideApprovalsSlotModel::changed, [&] { ++changes; });
    stores.accept = false;
    runTask(stores.memory->review(QStringLiteral("m-1"), true, std::nullopt));
    runTask(stores.keys->answer(QStringLiteral("k-1"), QStringLiteral("Approve"), std::nullopt,
        AnalyticsEntryPoint::inlineContent));
    // Only asks for some signal, because the number of notifications per answer is no rule here.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(model->errorText(memory), QStringLiteral("Couldn't confirm your answer. Try again."));
    EXPECT_EQ(model->errorText(key), QStringLiteral("Couldn't confirm your answer. Try again."));

    // A recorded Slack refusal shows its own message and ends the answering.
    stores.slackResult =
        SlackDraftResult{.status = QStringLiteral("failed"), .errorCode = QStringLiteral("channel_not_found")};
    runTask(stores.slack->answer(QStringLiteral("s-1"), true, std::nullopt));
    // Counts as answered although the status is "failed": the refusal is a recorded result, unlike
    // the two failures above, which invite another try.
    EXPECT_TRUE(model->isAnswered(slack));
    // Compared with the store's own text rather than a literal, so the wording can change there
    // without breaking this test.
    EXPECT_EQ(model->errorText(slack), stores.slack->answerOutcome(QStringLiteral("s-1")));
    EXPECT_NE(model->errorText(slack), QStringLiteral("Couldn't confirm your answer. Try again."));
}

TEST_F(AlongsideApprovalsSlotModelTest, AnAnswerSettlesTheCardOrFreesItForAnotherTry)
{
    const AlongsideApproval turn = sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{});
    show(turn);

    // The answer stays in flight, since nothing has finished pendingAnswer yet.
    model->answer(*approvals, turn, true);
    EXPECT_EQ(approvals->answeringId(), QStringLiteral("turn"));
    model->answer(*approvals, turn, false);
    EXPECT_EQ(sent, QStringList{QStringLiteral("turn approve")}) << "a second answer in flight is dropped";

    // A refusal clears answeringId and leaves the card asking, so the person can answer again.
    pendingAnswer.finish(ApprovalAnswerOutcome::refused);
    pumpEvents();
    EXPECT_EQ(approvals->answeringId(), std::nullopt);
    EXPECT_EQ(approvals->showing()->phase.kind, PhaseKind::asking);

    // The first completion is already finished, so the second try needs its own to wait on.
    pendingAnswer = {};
    model->answer(*approvals, turn, false);
    // Accepted means that the answer was taken, not that the request was approved: the denial sent
    // above settles the card as denied.
    pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
    pumpEvents();
    EXPECT_EQ(approvals->showing()->phase,
        (AlongsideApprovalsPhase{.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::denied}}));
}

TEST_F(AlongsideApprovalsSlotModelTest, ACardActionSettlesWithItsLabelOrItsDenial)
{
    struct Case
    {
        QString choice;
        std::optional<QString> label;
        AlongsideApprovalsOutcome outcome;
    };
    // Without a label the choice decides: "deny" gives denied and "approve_once" gives approved.
    // With a label the outcome is chose and carries that label, and denied is set only when the
    // choice was "deny", so "always" leaves it unset.
    const QList<Case> cases = {
        {QStringLiteral("deny"), std::nullopt, {.kind = OutcomeKind::denied}},
        {QStringLiteral("approve_once"), std::nullopt, {.kind = OutcomeKind::approved}},
        {QStringLiteral("deny"), QStringLiteral("No"),
            {.kind = OutcomeKind::chose, .choice = QStringLiteral("No"), .denied = true}},
        {QStringLiteral("always"), QStringLiteral("Always"),
            {.kind = OutcomeKind::chose, .choice = QStringLiteral("Always")}},
    };
    int round = 0;
    for (const Case &c : cases) {
        // The ids run from turn-1 to turn-4, because the card of the round before is still playing
        // out when show() is called and must not be taken for this one.
        const AlongsideApproval turn =
            sourceApproval(QStringLiteral("turn-%1").arg(++round), AlongsideApprovalTurnSource{});
        show(turn);
        ApprovalCardAction action;
        action.choice = c.choice;
        action.resolvedLabel = c.label;
        // Replaced before the answer is sent, so that the call waits on this round's completion.
        pendingAnswer = {};
        model->answer(*approvals, turn, action);
        pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
        pumpEvents();
        EXPECT_EQ(approvals->showing()->phase.outcome, c.outcome) << c.choice.toStdString();
        // Takes the card off the list, but it stays up as answered until the next show() runs its
        // steps.
        approvals->update({});
    }
}

TEST_F(AlongsideApprovalsSlotModelTest, KeyQuestionAnswersGoThroughTheStoreOnly)
{
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();
    const AlongsideApproval memory =
        sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")});
    const AlongsideApproval key =
        sourceApproval(QStringLiteral("k"), AlongsideApprovalKeyQuestionSource{QStringLiteral("k-1")});

    show(memory);
    // The call turns down any source but a key question here and does so before marking the card
    // as being answered, which is why answeringId stays empty.
    EXPECT_FALSE(runTask(model->sendKeyQuestionAnswer(approvals, memory, QStringLiteral("Yes"), std::nullopt)));
    EXPECT_EQ(approvals->answeringId(), std::nullopt);

    // The memory card was not answered, so this update drops it and show() plays out its steps
    // before k can ask.
    show(key);
    // Marks the card as in flight by hand, standing in for an answer sent by another route.
    approvals->beginAnswering(QStringLiteral("k"));
    EXPECT_FALSE(runTask(model->sendKeyQuestionAnswer(approvals, key, std::nullopt, QStringLiteral("Later"))))
        << "another answer is in flight";
    // Frees the card again, or the next send would be turned down like the last one.
    approvals->answerFailed(QStringLiteral("k"));

    EXPECT_TRUE(runTask(model->sendKeyQuestionAnswer(approvals, key, std::nullopt, QStringLiteral("Friday"))));
    // Typed text settles the card as answered, neither approved nor denied.
    EXPECT_EQ(approvals->showing()->phase.outcome.kind, OutcomeKind::answered);
    EXPECT_FALSE(model->isStillWaiting(key));
}

TEST_F(AlongsideApprovalsSlotModelTest, AnAnswerOutlivingItsWindowTouchesNothing)
{
    const AlongsideApproval turn = sourceApproval(QStringLiteral("turn"), AlongsideApprovalTurnSource{});
    show(turn);
    model->answer(*approvals, turn, true);
    // The queue was passed to answer() by reference, so the waiting answer has to notice by itself
    // that it is gone.
    delete approvals.data();
    pendingAnswer.finish(ApprovalAnswerOutcome::accepted);
    // The answer resumes here; reaching for the deleted queue would be undefined behaviour.
    pumpEvents();
    EXPECT_TRUE(approvals.isNull());
}

} // namespace
} // namespace quorell::test
