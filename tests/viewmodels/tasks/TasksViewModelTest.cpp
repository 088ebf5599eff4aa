/*
 * Drives a tasks list model through overlapping loads, saves and gathers, with each backend call
 * held in a fake until the test answers it. A test starts an operation through collect, which
 * notes its end in a TaskOutcome, then finishes or fails the matching entry in loads or gathers.
 * The order of those answers creates the races being tested, so the steps within a test cannot be
 * swapped freely. The checks then read the model's task ids, its error message and the number of
 * calls that went out.
 */
#include "tests/viewmodels/tasks/TasksFixture.h"

using namespace quorell;
using namespace quorell::test;

namespace {

class TasksLoading : public TasksFixture
{};

class TasksOnMe : public TasksFixture
{
protected:
    // With this scope the calls carry "me u1", where the other tests here see "w1 u1".
    TasksOnMe()
        : TasksFixture(TasksViewModel::Scope::onMe())
    {
    }
};

// Keeps the ids in the order given. Tests compare taskIds as an ordered list, so {"b", "a"} must
// come back as b, a.
QList<TaskItem> tasksNamed(std::initializer_list<const char *> ids)
{
    QList<TaskItem> tasks;
    for (const char *id : ids)
        tasks.append(sampleTask(QString::fromLatin1(id)));
    return tasks;
}

} // namespace

TEST_F(TasksLoading, AFailedLoadKeepsTheListAndTheNextLoadClearsItsMessage)
{
    loadWith(tasksNamed({"b", "a"}));
    EXPECT_EQ(loads.argsSent(), QStringList{u"w1 u1"_qs});
    EXPECT_EQ(taskIds(model->tasks()), (QStringList{u"b"_qs, u"a"_qs}));
    EXPECT_TRUE(model->hasLoaded());

    TaskOutcome<void> failed;
    auto failing = collect(model->reload(), failed);
    // Nothing is pumped between starting the reload and this line, so the reload has to place its
    // call before it first suspends. Otherwise last() would be the call that loadWith already
    // answered.
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_EQ(model->errorMessage(), u"Couldn't load tasks."_qs);
    EXPECT_EQ(taskIds(model->tasks()), (QStringList{u"b"_qs, u"a"_qs}));

    loadWith(tasksNamed({"c"}));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"c"_qs});
}

TEST_F(TasksLoading, AnAnswerLandingAfterTheListWentAsksNothingMore)
{
    repliesOutliveTheList = true;
    enum class Work { reload, refresh, gather };
    struct Case
    {
        const char *name;
        Work work;
        bool fails;
    };
    const Case cases[] = {
        {"reload, list", Work::reload, false},
        {"reload, failure", Work::reload, true},
        {"periodic refresh, list", Work::refresh, false},
        {"periodic refresh, failure", Work::refresh, true},
        {"gather, done", Work::gather, false},
        {"gather, failure", Work::gather, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended by destroying the model, so each case needs a new one. Clearing
        // both call logs makes index 0 and the total of 1 refer to this case alone.
        makeList();
        loads.calls.clear();
        gathers.calls.clear();
        TaskOutcome<void> ran;
        auto running = collect(c.work == Work::reload ? model->reload()
                : c.work == Work::refresh             ? model->periodicRefresh()
                                                      : model->gatherFromConnectedApps(),
            ran);
        // Each kind of work sends one call first, to loads or to gathers, so the sum serves all
        // three kinds. The model may go only once that call is out, or there would be no late
        // answer to give.
        ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() + gathers.calls.size() == 1; }));
        // From here the running operation resumes without its model, so whatever follows the reply
        // must not touch it.
        model.reset();
        if (c.work == Work::gather) {
            if (c.fails)
                gathers.calls[0].reply.fail(tasksHttpFailure(500));
            else
                gathers.calls[0].reply.finish();
        } else if (c.fails) {
            loads.calls[0].reply.fail(tasksHttpFailure(500));
        } else {
            loads.calls[0].reply.finish(tasksNamed({"x"}));
        }
        pumpEvents();
        // A gather on a living model goes on to load the list. A total that stays at 1 shows that
        // this follow-up is dropped too.
        EXPECT_EQ(loads.calls.size() + gathers.calls.size(), 1);
        EXPECT_EQ(allPosts, 0);
    }
}

TEST_F(TasksLoading, ReloadsRunOneAfterAnother)
{
    TaskOutcome<void> first;
    TaskOutcome<void> second;
    auto runningFirst = collect(model->reload(), first);
    auto runningSecond = collect(model->reload(), second);
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    // This extra pump gives the second reload every chance to send its call; the count stays at 1
    // because it waits for the first to end.
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), 1);

    loads.calls[0].reply.finish(tasksNamed({"a"}));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    EXPECT_TRUE(first.done);
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"a"_qs});

    loads.calls[1].reply.finish(tasksNamed({"b"}));
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"b"_qs});
}

TEST_F(TasksLoading, APeriodicRefreshOvertakenByALoadDropsItsList)
{
    // Call 0 is the refresh and call 1 the load in both passes, because the refresh is started
    // first and the log is cleared. Unlike a second reload, a reload does not wait for a running
    // refresh, so both calls are open together and can be answered in either order.
    for (const bool refreshAnswersFirst : {true, false}) {
        SCOPED_TRACE(refreshAnswersFirst ? "refresh answers first" : "load answers first");
        loads.calls.clear();
        TaskOutcome<void> refreshed;
        TaskOutcome<void> reloaded;
        auto refreshing = collect(model->periodicRefresh(), refreshed);
        auto reloading = collect(model->reload(), reloaded);
        ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));

        const auto answerRefresh = [&] { loads.calls[0].reply.finish(tasksNamed({"stale"})); };
        const auto answerLoad = [&] { loads.calls[1].reply.finish(tasksNamed({"fresh"})); };
        if (refreshAnswersFirst) {
            answerRefresh();
            ASSERT_TRUE(pumpUntil([&] { return refreshed.done; }));
            answerLoad();
        } else {
            answerLoad();
            ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
            answerRefresh();
        }
        ASSERT_TRUE(pumpUntil([&] { return refreshed.done && reloaded.done; }));
        EXPECT_EQ(taskIds(model->tasks()), QStringList{u"fresh"_qs});
    }
}

TEST_F(TasksLoading, APeriodicRefreshStepsAsideWhileASaveOrAnotherRefreshRuns)
{
    // The save's body waits on this gate, so "a" counts as saving until the test calls finish.
    SharedCompletion<void> saveGate;
    TaskOutcome<void> saved;
    auto saving = collect(
        model->performSave(u"a"_qs, [&](CancellationToken token) { return saveGate.wait(std::move(token)); }), saved);
    EXPECT_EQ(model->savingTaskIds(), QSet<QString>{u"a"_qs});
    // runTask returns although the gate is still shut, so the refresh gives up at once instead of
    // queueing behind the save.
    runTask(model->periodicRefresh());
    EXPECT_TRUE(loads.calls.isEmpty());

    saveGate.finish();
    ASSERT_TRUE(pumpUntil([&] { return saved.done; }));
    EXPECT_TRUE(model->savingTaskIds().isEmpty());

    TaskOutcome<void> refreshed;
    auto refreshing = collect(model->periodicRefresh(), refreshed);
    ASSERT_EQ(loads.calls.size(), 1);
    runTask(model->periodicRefresh());
    EXPECT_EQ(loads.calls.size(), 1);
    loads.calls[0].reply.finish(tasksNamed({"a"}));
    ASSERT_TRUE(pumpUntil([&] { return refreshed.done; }));
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"a"_qs});
}

TEST_F(TasksLoading, ASaveOfATaskAlreadySavingNeitherRunsNorClearsTheMessage)
{
    SharedCompletion<void> saveGate;
    TaskOutcome<void> saved;
    auto saving = collect(
        model->performSave(u"a"_qs, [&](CancellationToken token) { return saveGate.wait(std::move(token)); }), saved);

    // A reload still goes out while a save runs, unlike a periodic refresh. That allows a message
    // to be set after the save of "a" began, so only the second save could clear it.
    TaskOutcome<void> failed;
    auto failing = collect(model->reload(), failed);
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    ASSERT_EQ(model->errorMessage(), u"Couldn't load tasks."_qs);

    bool secondRan = false;
    runTask(model->performSave(u"a"_qs, [&](CancellationToken) -> QCoro::Task<void> {
        secondRan = true;
        co_return;
    }));
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(model->errorMessage(), u"Couldn't load tasks."_qs);

    // The first save still refers to the local gate and outcome, so it is let through and awaited
    // before they go out of scope.
    saveGate.finish();
    ASSERT_TRUE(pumpUntil([&] { return saved.done; }));
}

TEST_F(TasksLoading, AFailedGatherStillReloadsAndItsMessageOutlivesTheReload)
{
    TaskOutcome<void> gathered;
    auto gathering = collect(model->gatherFromConnectedApps(), gathered);
    ASSERT_EQ(gathers.argsSent(), QStringList{u"w1 u1"_qs});
    gathers.calls[0].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    loads.calls[0].reply.finish(tasksNamed({"a"}));
    ASSERT_TRUE(pumpUntil([&] { return gathered.done; }));

    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"a"_qs});
    // A successful load normally clears the message, as the first test shows, so here the gather's
    // failure has to survive the load that follows it.
    EXPECT_EQ(model->errorMessage(), u"Couldn't check your connected apps for new tasks."_qs);
}

TEST_F(TasksOnMe, TheUsersOwnTasksGatherAndLoadForTheSignedInAccount)
{
    TaskOutcome<void> gathered;
    auto gathering = collect(model->gatherFromConnectedApps(), gathered);
    gathers.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    loads.calls[0].reply.finish(tasksNamed({"a"}));
    ASSERT_TRUE(pumpUntil([&] { return gathered.done; }));
    EXPECT_EQ(gathers.argsSent(), QStringList{u"me u1"_qs});
    EXPECT_EQ(loads.argsSent(), QStringList{u"me u1"_qs});
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(TasksLoading, TheRefreshLoopRefreshesEveryThirtySecondsUntilStopped)
{
    model->startRefreshLoop();
    // The loop sleeps before its first refresh: nothing at 29 seconds, one load at 30.
    clock.advance(std::chrono::seconds(29));
    pumpEvents();
    EXPECT_TRUE(loads.calls.isEmpty());

    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 1; }));
    loads.calls[0].reply.finish(tasksNamed({"a"}));
    // Waits until the loop is asleep again. Advancing the clock earlier would pass the time before
    // the new sleep is registered, and the next refresh would not come due.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 1; }));
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"a"_qs});

    clock.advance(TasksViewModel::refreshInterval);
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    loads.calls[1].reply.finish(tasksNamed({"b"}));
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 1; }));

    model->stopRefreshLoop();
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingSleepers() == 0; }));
    clock.advance(TasksViewModel::refreshInterval);
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), 2);
}

TEST_F(TasksLoading, AReloadCancelledWhileQueuedNeverLoadsAndKeepsTheOrder)
{
    TaskOutcome<void> first;
    auto runningFirst = collect(model->reload(), first);
    CancellationSource cancelled;
    // The second reload is cancelled while the first still holds the turn, and it ends without
    // waiting for that turn.
    const bool secondEndedCancelled = [&] {
        auto second = model->reload(cancelled.token());
        cancelled.cancel();
        return endsCancelled(std::move(second));
    }();
    EXPECT_TRUE(secondEndedCancelled);

    TaskOutcome<void> third;
    auto runningThird = collect(model->reload(), third);
    // The third reload must still wait behind the first; the cancelled one in between must not let
    // it through early.
    pumpEvents();
    ASSERT_EQ(loads.calls.size(), 1);
    loads.calls[0].reply.finish(tasksNamed({"a"}));
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    // Call 1 belongs to the third reload, because the cancelled second one never placed a call.
    loads.calls[1].reply.finish(tasksNamed({"c"}));
    ASSERT_TRUE(pumpUntil([&] { return third.done; }));
    EXPECT_TRUE(first.done);
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"c"_qs});
}
