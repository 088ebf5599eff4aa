#include "tests/viewmodels/activity/ActivityModelFixture.h"

#include "services/streaming/StreamingSessionWaits.h"

using namespace quorell;
using namespace quorell::test;

namespace {

AlongsideApproval turnApproval(const QString &threadId, const QString &turnId)
{
    ApprovalCardAction deny;
    deny.approvalId = QStringLiteral("approval-1");
    deny.turnId = turnId;
    deny.expectedVersion = 1;
    deny.choice = QStringLiteral("deny");
    AlongsideApprovalTurnSource source;
    source.threadId = threadId;
    source.deny = deny;
    return sourceApproval(QStringLiteral("approval-1#1"), source);
}

} // namespace

class ActivityModelAnswersTest : public ActivityModelFixture
{
protected:
    // An operation that answers outcome, after setting the running list to
    // what the answer leaves behind.
    ActivityModel::AnswerOperation answering(
        ApprovalAnswerOutcome outcome, std::function<void()> afterwards = [] {})
    {
        return [this, outcome, afterwards](AlongsideApprovalAnswers &) -> QCoro::Task<ApprovalAnswerOutcome> {
            calls << QStringLiteral("answer");
            afterwards();
            co_return outcome;
        };
    }

    // The model shows one running turn with status, and its approval when asked.
    void showTurn(const char *status, bool withApproval)
    {
        TurnsAPI::ActiveTurnSummary turn = runningTurn(activityTurn(1), activityThread(1), status);
        if (withApproval)
            turn.state.approvalRequest = sessionApproval(1);
        running = {turn};
        reload();
    }

    ApprovalAnswerOutcome answer(const AlongsideApproval &approval, ActivityModel::AnswerOperation operation)
    {
        return runTask(model->answerApproval(approval, std::move(operation)));
    }
};

TEST_F(ActivityModelAnswersTest, OtherSourcesAreAnsweredAsTheyAre)
{
    makeModel();
    const AlongsideApproval memory =
        sourceApproval(QStringLiteral("memory:m-1"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")});
    calls.clear();
    EXPECT_EQ(answer(memory, answering(ApprovalAnswerOutcome::failedRecorded)), ApprovalAnswerOutcome::failedRecorded);
    EXPECT_EQ(calls, QStringList{QStringLiteral("answer")});
}

TEST_F(ActivityModelAnswersTest, TurnIsFollowedBeforeItIsAnswered)
{
    makeModel();
    showTurn("awaiting_user", true);
    calls.clear();
    EXPECT_EQ(answer(turnApproval(activityThread(1), activityTurn(1)), answering(ApprovalAnswerOutcome::accepted)),
        ApprovalAnswerOutcome::accepted);
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("rehydrate %1 %2 as %3").arg(activityThread(1), activityTurn(1), activityUser),
            QStringLiteral("answer")}));
}

TEST_F(ActivityModelAnswersTest, FailedTurnAnswerIsKeptOnlyWhileTheTurnStillWaits)
{
    makeModel();
    const AlongsideApproval approval = turnApproval(activityThread(1), activityTurn(1));

    // The request is gone and the status reads as a failed approval step.
    showTurn(" Approval-Failed ", false);
    EXPECT_EQ(answer(approval, answering(ApprovalAnswerOutcome::failedRecorded)),
        ApprovalAnswerOutcome::failedRecorded);
    EXPECT_EQ(model->failedAnswerTurnIds(), QSet<QString>{activityTurn(1)});

    // Once the turn moves on, the next rebuild lets it go.
    running = {runningTurn(activityTurn(1), activityThread(1), "running")};
    reload();
    EXPECT_TRUE(model->failedAnswerTurnIds().isEmpty());

    // The request is still open: failed, but nothing to keep.
    showTurn("awaiting_user", true);
    EXPECT_EQ(answer(approval, answering(ApprovalAnswerOutcome::failedRecorded)),
        ApprovalAnswerOutcome::failedRecorded);
    EXPECT_TRUE(model->failedAnswerTurnIds().isEmpty());

    // The turn ended meanwhile: the card is gone.
    const auto session = sessionOn(activityThread(1), activityTurn(1));
    session->waits().showApprovalRequest(answerableSessionApproval(1));
    pumpEvents();
    EXPECT_EQ(answer(approval, answering(ApprovalAnswerOutcome::failedRecorded, [&] { endStore(*session); })),
        ApprovalAnswerOutcome::discarded);

    // The turn left the page.
    running = {};
    model.reset();
    makeModel();
    EXPECT_EQ(answer(approval, answering(ApprovalAnswerOutcome::failedRecorded)), ApprovalAnswerOutcome::discarded);
}
