/*
 * Checks what follows when a mention is answered as mine or not mine: the store takes the answer,
 * the task list reloads, and the other pages are told through the bus. The fakes hold both the
 * answer and the task load open, so a test can look at the state between these steps. pumpUntil()
 * runs the event loop until the awaited step has happened.
 */
#include "viewmodels/tasks/MentionAnswering.h"

#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/tasks/MentionStoresFixture.h"
#include "tests/viewmodels/tasks/TasksFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

class MentionAnsweringTest : public TasksFixture
{
protected:
    MentionAnsweringTest()
    {
        stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"))});
        stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1"))});
    }

    ~MentionAnsweringTest() override
    {
        // This body runs before the members are destroyed, so loads still waiting end while the
        // stores exist.
        loads.failWaiting(tasksCancellation());
        pumpEvents();
    }

    // The outcome is filled in when the answer finishes, so it must live at least until then.
    QCoro::Task<void> answerSlack(TaskOutcome<void> &outcome)
    {
        return collect(mentionanswering::answer(*stores.slack, *model, bus,
                           MentionStoresFixture::slackMentionAt(QStringLiteral("k1")), true),
            outcome);
    }

    MentionStoresFixture stores;
};

TEST_F(MentionAnsweringTest, MineReloadsTheTasksAndTellsTheOtherPages)
{
    TaskOutcome<void> answered;
    auto running = answerSlack(answered);
    // No reload starts until the store's request has been answered.
    EXPECT_TRUE(loads.calls.isEmpty());
    stores.slackAnswers.succeed(0, QStringLiteral("t9"));
    EXPECT_TRUE(stores.slack->mentions().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    // The post waits for the reload, so the other pages hear of the change after this model has
    // it.
    EXPECT_EQ(changePosts, 0);
    loads.calls[0].reply.finish({sampleTask(QStringLiteral("t9"))});
    ASSERT_TRUE(pumpUntil([&] { return answered.done; }));
    EXPECT_EQ(taskIds(model->tasks()), QStringList{QStringLiteral("t9")});
    EXPECT_EQ(changePosts, 1);
}

TEST_F(MentionAnsweringTest, AFailedReloadStillTellsTheOtherPages)
{
    TaskOutcome<void> answered;
    auto running =
        collect(mentionanswering::answer(*stores.apps, *model, bus,
                    MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1")), true),
            answered);
    stores.appAnswers.succeed(0, QStringLiteral("t9"));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    // The answer was accepted before the reload failed, so the other pages must still hear of it;
    // the model carries the error text.
    loads.calls[0].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return answered.done; }));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Couldn't load tasks."));
    EXPECT_EQ(changePosts, 1);
}

TEST_F(MentionAnsweringTest, NotMineAndFailedAnswersReloadNothing)
{
    struct Case
    {
        const char *name;
        bool mine;
        std::exception_ptr failure;
        bool leavesTheList;
    };
    // An answered mention never comes back: each case answers its own.
    const QList<Case> cases{
        {"not mine", false, nullptr, true},
        {"mine refused", true, tasksHttpFailure(500), false},
        // The item closed meanwhile: it goes, but no task was made.
        {"mine for an item no longer open", true, tasksHttpFailure(409), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the mention's key, which keeps the keys distinct.
        const TaskMention mention = MentionStoresFixture::appMentionAt(QStringLiteral("github"), u8(c.name));
        stores.loadApps({mention});
        TaskOutcome<void> answered;
        auto running = collect(mentionanswering::answer(*stores.apps, *model, bus, mention, c.mine), answered);
        // Requests pile up across the cases, so this case's own is the last one: index 0, then 1,
        // then 2.
        const qsizetype last = stores.appAnswers.count() - 1;
        if (c.failure)
            stores.appAnswers.fail(last, c.failure);
        else
            stores.appAnswers.succeed(last, std::nullopt);
        ASSERT_TRUE(pumpUntil([&] { return answered.done; }));
        // A 500 keeps the mention in the list, while a 409 removes it like an accepted answer.
        EXPECT_EQ(stores.apps->mentions().isEmpty(), c.leavesTheList);
        EXPECT_TRUE(loads.calls.isEmpty());
        EXPECT_EQ(changePosts, 0);
    }
}

TEST_F(MentionAnsweringTest, AnAnswerWhileTheSameIsInFlightDoesNothing)
{
    TaskOutcome<void> first;
    auto answering = answerSlack(first);
    TaskOutcome<void> second;
    auto again = answerSlack(second);
    // The repeat finishes while the first still waits, and the count of one shows that it sent no
    // request.
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(stores.slackAnswers.count(), 1);
    stores.slackAnswers.fail(0);
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_TRUE(loads.calls.isEmpty());
}

} // namespace
