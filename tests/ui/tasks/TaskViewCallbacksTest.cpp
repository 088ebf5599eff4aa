/*
 * Calls the callbacks that taskviews builds for rows, cards, the detail, the review prompt and
 * Slack mentions directly, with no widget made, and checks where they lead on the page. Each test
 * starts from the three tasks SetUp loads, though one loads its own in their place. Requests are
 * caught by the fixture's recorded calls, which sent() turns into text and firstSent() waits for;
 * other effects are read from the page itself, such as its selection or label filter.
 */
#include "ui/tasks/TaskViewCallbacks.h"

#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "viewmodels/tasks/BoardColumn.h"

namespace quorell::test {
namespace {

// Which page action each callback of a task view reaches, seen by the
// request the action sends (or what it changes) for the view's task.
class TaskViewCallbacksTest : public TaskActionsFixture
{
protected:
    void SetUp() override
    {
        // Has a thread, and a pin that ran out 60 seconds before the fixture's now, which is what
        // makes the page class it as up for review.
        waiting = sampleTask(QStringLiteral("t1"));
        waiting.threadId = QStringLiteral("th1");
        waiting.pin = samplePin(QStringLiteral("t1"));
        waiting.pin->expiresAt = now.addSecs(-60);
        finished = stagedTask(QStringLiteral("t2"), QStringLiteral("done"), QStringLiteral("review"));
        other = sampleTask(QStringLiteral("t3"));
        // A second task with a run-out pin, so that a review of one task can be told from a review
        // of all. The copied pin still names t1 and has to be given this task's id.
        other.pin = waiting.pin;
        other.pin->taskId = other.id;
        loadPage({waiting, finished, other});
    }

    // The first request the page sent after acting, as "<kind> <args>".
    QString firstSent()
    {
        // Sending may take a few turns of the event loop, so up to five are run, stopping at the
        // first request. After five without one the answer is "nothing".
        for (int turn = 0; turn < 5 && sent().isEmpty(); ++turn)
            pumpEvents();
        const QStringList all = sent();
        return all.isEmpty() ? QStringLiteral("nothing") : all.first();
    }

    // Grouped by kind, not by time: if a pin and then an update were sent, the update would still
    // be listed first. firstSent() is exact only while an action sends a single request.
    QStringList sent() const
    {
        QStringList all;
        for (const QString &args : updates.argsSent())
            all << u"update "_qs + args;
        for (const QString &args : pinPuts.argsSent())
            all << u"pin "_qs + args;
        for (const QString &args : pinDeletes.argsSent())
            all << u"unpin "_qs + args;
        for (const QString &args : reviews.argsSent())
            all << u"review "_qs + args;
        for (const QString &args : threads.argsSent())
            all << u"thread "_qs + args;
        return all;
    }

    TaskItem waiting;
    TaskItem finished;
    TaskItem other;
};

TEST_F(TaskViewCallbacksTest, EachRowAndCardCallbackReachesItsPageActionForItsTask)
{
    const struct
    {
        const char *name;
        // The fields are built when the case runs, not when the table is, so they belong to the
        // page as it stands after the last reload.
        std::function<void()> act;
        // Only the start is compared, since some bodies hold values the case does not set: "pin t3
        // " stops after the id. "nothing" stands for no request, as when a finished task is marked
        // done again.
        const char *sentPrefix;
    } cases[] = {
        {"row tick on", [&] { taskviews::rowFields(*page, waiting).onTick(true); }, "update t1 {\"status\":\"done\"}"},
        {"row tick off", [&] { taskviews::rowFields(*page, finished).onTick(false); },
            "update t2 {\"status\":\"open\"}"},
        {"row close", [&] { taskviews::rowFields(*page, waiting).onClose(); }, "update t1 {\"status\":\"closed\"}"},
        {"row pin", [&] { taskviews::rowFields(*page, other).onPin(TaskPinPeriod::week); }, "pin t3 "},
        {"row unpin", [&] { taskviews::rowFields(*page, waiting).onUnpin(); }, "unpin t1 "},
        {"row review", [&] { taskviews::rowFields(*page, waiting).onReview(TaskPinReviewAction::keep); },
            "review {\"action\":\"keep\",\"expires_at\""},
        {"row talk", [&] { taskviews::rowFields(*page, waiting).onTalk(); }, "thread th1"},
        {"card move", [&] { taskviews::cardFields(*page, waiting).onMove(BoardColumn::stage(TaskStage::review)); },
            "update t1 "},
        {"card mark done", [&] { taskviews::cardFields(*page, waiting).onMarkDone(); },
            "update t1 {\"status\":\"done\"}"},
        {"card mark done when done", [&] { taskviews::cardFields(*page, finished).onMarkDone(); }, "nothing"},
        {"card reopen", [&] { taskviews::cardFields(*page, finished).onReopen(); }, "update t2 {\"status\":\"open\"}"},
        {"detail unpin",
            [&] { taskviews::detailFields(*page, waiting.id, TaskDetailView::Host::pane).onUnpin(waiting); },
            "unpin t1 "},
        {"detail talk",
            [&] { taskviews::detailFields(*page, waiting.id, TaskDetailView::Host::sheet).onTalk(waiting); },
            "thread th1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_TRUE(firstSent().startsWith(QString::fromUtf8(c.sentPrefix))) << firstSent().toStdString();
        // Cases share one test, so each ends by tearing down, emptying the recorded calls and
        // loading the tasks again. The framework calls TearDown() once more at the end, so it has
        // to bear being run repeatedly.
        TearDown();
        // Without this a later case would read an earlier request: an old "update t1" is listed
        // ahead of a new "pin t3".
        for (auto *calls : {&updates, &creates})
            calls->calls.clear();
        pinPuts.calls.clear();
        pinDeletes.calls.clear();
        reviews.calls.clear();
        threads.calls.clear();
        loadPage({waiting, finished, other});
    }
}

TEST_F(TaskViewCallbacksTest, AOneTaskReviewLeavesTheOthersAndTheWholePromptTakesThemAll)
{
    // t3 has a run-out pin as well, but a row's review must name its own task alone.
    taskviews::rowFields(*page, waiting).onReview(TaskPinReviewAction::clear);
    ASSERT_TRUE(pumpUntil([&] { return reviews.calls.size() == 1; }));
    EXPECT_TRUE(reviews.calls[0].args.contains(QStringLiteral("\"task_ids\":[\"t1\"]")))
        << reviews.calls[0].args.toStdString();
    reviews.calls[0].reply.finish(TaskPinReviewResponse{});
    // Waits until t1 is no longer being saved, because the review of the whole prompt includes it
    // again.
    ASSERT_TRUE(pumpUntil([&] { return page->viewModel().savingTaskIds().isEmpty(); }));

    const TaskReviewPrompt::OnReview review = taskviews::reviewPromptAction(*page);
    // Three tasks go in and two ids come out: t2, which SetUp gives no pin, is left out of the
    // request.
    review({waiting, other, finished}, TaskPinReviewAction::keep);
    ASSERT_TRUE(pumpUntil([&] { return reviews.calls.size() == 2; }));
    EXPECT_TRUE(reviews.calls[1].args.contains(QStringLiteral("\"task_ids\":[\"t1\",\"t3\"]")))
        << reviews.calls[1].args.toStdString();
}

TEST_F(TaskViewCallbacksTest, PinsForTodayFromACardARowAndTheDetailCountAsInline)
{
    const TaskItem onCard = sampleTask(QStringLiteral("t4"));
    const TaskItem onRow = sampleTask(QStringLiteral("t5"));
    const TaskItem inDetail = sampleTask(QStringLiteral("t6"));
    loadPage({onCard, onRow, inDetail});
    taskviews::cardFields(*page, onCard).onPin(TaskPinPeriod::today);
    taskviews::rowFields(*page, onRow).onPin(TaskPinPeriod::today);
    taskviews::detailFields(*page, inDetail.id, TaskDetailView::Host::sheet).onPin(inDetail, TaskPinPeriod::today);
    // Requests need not all be there at once, so each turn waits for one more than it has
    // answered, then fails that one. A failed pin is still recorded as an attempt.
    for (qsizetype answered = 0; answered < 3; ++answered) {
        ASSERT_TRUE(pumpUntil([&] { return pinPuts.calls.size() > answered; }));
        pinPuts.calls[answered].reply.fail(tasksHttpFailure(500));
    }
    ASSERT_TRUE(pumpUntil([&] { return attempts(QStringLiteral("pin_today")).size() == 3; }));
    // All three entries must be equal: the card, the row and the detail are recorded the same way,
    // whichever of them the pin came from.
    EXPECT_EQ(attempts(QStringLiteral("pin_today")), QStringList(3, QStringLiteral("inline failure unknown")));
}

TEST_F(TaskViewCallbacksTest, ALabelChosenOnARowOrCardFiltersTheList)
{
    taskviews::cardFields(*page, waiting).onLabel(QStringLiteral("bug"));
    EXPECT_EQ(page->viewModel().labelFilter(), QStringLiteral("bug"));
    // The second label replaces the first, since the filter holds one label at a time. It is read
    // without pumping, so it has to change during the call.
    taskviews::rowFields(*page, waiting).onLabel(QStringLiteral("docs"));
    EXPECT_EQ(page->viewModel().labelFilter(), QStringLiteral("docs"));
}

TEST_F(TaskViewCallbacksTest, MentionAnswersPassTheirMentionAndAnswerUnchanged)
{
    SlackMention slack;
    slack.key = QStringLiteral("s1");
    taskviews::slackMentionCallbacks(*page).onAnswer(slack, true);
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    // The answer true is recorded as "mine", next to the key of the mention it was given for.
    EXPECT_EQ(answers, QStringList{QStringLiteral("slack s1 mine")});
}

TEST_F(TaskViewCallbacksTest, DetailsSelectTheTaskAndTheDetailsCloseOnlyDeselects)
{
    taskviews::cardFields(*page, waiting).onDetails();
    EXPECT_EQ(page->selectedTaskId(), waiting.id);
    taskviews::rowFields(*page, other).onDetails();
    EXPECT_EQ(page->selectedTaskId(), other.id);
    taskviews::detailFields(*page, other.id, TaskDetailView::Host::pane).onClose();
    EXPECT_EQ(page->selectedTaskId(), std::nullopt);
    // Closing the detail must not be mixed up with a row's onClose, which sends the status closed.
    // Here only the selection goes and no request follows.
    EXPECT_EQ(firstSent(), QStringLiteral("nothing"));
}

TEST_F(TaskViewCallbacksTest, TheRowNamesTheWyrleOnlyOnOnMeAndGivesTheTaskAsListed)
{
    const TaskRow::Fields row = taskviews::rowFields(*page, waiting);
    // This page belongs to a wyrle, so naming it on each row would add nothing, and the name stays
    // empty.
    EXPECT_EQ(row.wyrleName, std::nullopt);
    EXPECT_TRUE(row.showsThread);
    EXPECT_EQ(row.pinClassification, TaskPinClassification::review);
    EXPECT_EQ(row.task, waiting);
}

} // namespace
} // namespace quorell::test
