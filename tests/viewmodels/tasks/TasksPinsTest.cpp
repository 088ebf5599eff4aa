/*
 * Checks pinning, unpinning and pin reviews in the task list model against recorded calls whose
 * replies the tests release by hand. A typical test loads a list, starts an operation with
 * collect, inspects the request, answers it, and then compares the outcome, the list, the saving
 * ids, the error message and the change posts. The clock and time zone are fixed, so expiries can
 * be written out as exact UTC times. Several tests interleave a refresh, a second save or the
 * model's destruction with a pending reply.
 */
#include "tests/viewmodels/tasks/TasksFixture.h"

#include "base/time/Iso8601.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// Berlin, a Wednesday morning.
class TasksPins : public TasksFixture
{
protected:
    // Berlin is one hour ahead of UTC on this date, so now is 10:00 local time and each local
    // midnight falls at 23:00 UTC on the day before.
    TasksPins()
    {
        calendar.zone = QTimeZone("Europe/Berlin");
        now = *iso8601::parse(u"2026-03-04T09:00:00Z");
    }

    // The state stays active even for an expiry in the past, so whether such a pin has run out
    // follows from comparing its expiry with now.
    TaskItem dayPinned(const QString &id, const QDateTime &expiresAt) const
    {
        TaskItem task = sampleTask(id);
        task.pin = TaskPin{.taskId = id,
            .period = TaskPinPeriod::today,
            .expiresAt = expiresAt,
            .state = TaskPinState::active,
            .updatedAt = expiresAt.addDays(-1)};
        return task;
    }

    // Day pins that ran out an hour ago.
    QList<TaskItem> runOutPins(int count, const QString &prefix = QStringLiteral("t")) const
    {
        // Ids are the prefix plus the index, such as t0 and t1, and the pins share one expiry of
        // 08:00 UTC. A review therefore treats them as a single group, and a test can get back
        // from an id to its index.
        QList<TaskItem> tasks;
        for (int i = 0; i < count; ++i)
            tasks.append(dayPinned(prefix + QString::number(i), now.addSecs(-3600)));
        return tasks;
    }

    static TaskPinReviewResponse affecting(QStringList ids) { return {.affectedTaskIds = std::move(ids)}; }

    // Recorded review arguments are the JSON body, a space and the account. Cutting at the first
    // space works as long as the compact body contains none itself.
    static QJsonObject bodyOf(const QString &args)
    {
        return QJsonDocument::fromJson(args.section(u' ', 0, 0).toUtf8()).object();
    }
};

} // namespace

TEST_F(TasksPins, APinRunsToTheCalendarsNextDayOrWeekAndAppliesTheBackendsPin)
{
    struct Case
    {
        TaskPinPeriod period;
        const char *expectedArgs;
    };
    // The next Berlin midnight is 5 March 00:00, or 4 March 23:00 UTC. The next Monday is 9 March,
    // whose midnight is 8 March 23:00 UTC.
    const Case cases[] = {
        {TaskPinPeriod::today, R"(a {"expires_at":"2026-03-04T23:00:00Z","period":"today"} u1)"},
        {TaskPinPeriod::week, R"(a {"expires_at":"2026-03-08T23:00:00Z","period":"week"} u1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedArgs);
        loadWith({sampleTask(u"a"_qs)});
        // Both cases run on the same fixture, so the recorded calls and the post count are reset
        // for the exact counts below.
        pinPuts.calls.clear();
        changePosts = 0;

        TaskOutcome<bool> pinned;
        auto pinning = collect(model->pin(model->tasks().first(), c.period), pinned);
        ASSERT_TRUE(pumpUntil([&] { return pinPuts.calls.size() == 1; }));
        EXPECT_EQ(pinPuts.calls[0].args, QString::fromUtf8(c.expectedArgs));
        // The task counts as being saved from the request until its reply, and other saves that
        // touch it are turned away meanwhile.
        EXPECT_EQ(model->savingTaskIds(), QSet<QString>{u"a"_qs});

        // The answer expires on 5 March at 09:00 UTC, unlike either requested time, so finding it
        // in the list proves that the backend's pin was applied and not the one asked for.
        const TaskPin answer{.taskId = u"a"_qs,
            .period = c.period,
            .expiresAt = now.addDays(1),
            .state = TaskPinState::active,
            .updatedAt = now};
        pinPuts.calls[0].reply.finish(answer);
        ASSERT_TRUE(pumpUntil([&] { return pinned.done; }));
        EXPECT_EQ(pinned.value, true);
        EXPECT_EQ(model->tasks().first().pin, answer);
        EXPECT_TRUE(model->savingTaskIds().isEmpty());
        EXPECT_EQ(changePosts, 1);
    }
}

TEST_F(TasksPins, APinOrUnpinWithNothingToDoReturnsFalseWithoutARequest)
{
    TaskItem finished = sampleTask(u"done"_qs);
    finished.status = u"done"_qs;
    const TaskItem unpinned = sampleTask(u"plain"_qs);
    loadWith({finished, unpinned});

    // runTask can finish here without anyone answering a reply, since both operations decide from
    // the task itself: one is already done, the other has no pin.
    EXPECT_FALSE(runTask(model->pin(finished, TaskPinPeriod::today)));
    EXPECT_FALSE(runTask(model->unpin(unpinned)));
    EXPECT_TRUE(pinPuts.calls.isEmpty());
    EXPECT_TRUE(pinDeletes.calls.isEmpty());
}

TEST_F(TasksPins, AFinishedTaskKeepsNoPinButCanStillBeUnpinned)
{
    TaskItem finished = dayPinned(u"f"_qs, now.addSecs(3600));
    // Closed counts as finished just as done does, yet it does not block the removal of a pin the
    // task still carries.
    finished.status = u"closed"_qs;
    loadWith({finished});

    TaskOutcome<bool> unpinned;
    auto unpinning = collect(model->unpin(finished), unpinned);
    ASSERT_EQ(pinDeletes.argsSent(), QStringList{u"f u1"_qs});
    pinDeletes.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return unpinned.done; }));
    EXPECT_EQ(unpinned.value, true);
    EXPECT_EQ(model->tasks().first().pin, std::nullopt);
    EXPECT_EQ(changePosts, 1);
}

TEST_F(TasksPins, AFailedPinOrUnpinNamesTheTaskAndACancelledOneNothing)
{
    struct Case
    {
        const char *name;
        bool unpin;
        std::optional<QString> title;
        std::exception_ptr failure;
        std::optional<QString> expected;
    };
    // A missing title is shown as "Untitled task". A cancellation also returns false but sets no
    // message. The cancelled pin follows a failed unpin on the same model, so its empty message
    // also shows that starting a save clears the previous error.
    const Case cases[] = {
        {"pin", false, u"Ship it"_qs, tasksHttpFailure(500), u"Couldn't pin \u201CShip it\u201D. Try again."_qs},
        {"untitled pin", false, std::nullopt, tasksHttpFailure(409),
            u"Couldn't pin \u201CUntitled task\u201D. Try again."_qs},
        {"unpin", true, u"Ship it"_qs, tasksHttpFailure(404), u"Couldn't unpin \u201CShip it\u201D. Try again."_qs},
        {"cancelled pin", false, u"Ship it"_qs, tasksCancellation(), std::nullopt},
        {"cancelled unpin", true, u"Ship it"_qs, tasksCancellation(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The task starts with a pin that has an hour left, so the check after the failure can
        // tell that neither a failed pin nor a failed unpin altered it.
        TaskItem task = dayPinned(u"a"_qs, now.addSecs(3600));
        task.title = c.title;
        loadWith({task});
        TaskOutcome<bool> outcome;
        auto running = collect(c.unpin ? model->unpin(task) : model->pin(task, TaskPinPeriod::today), outcome);
        ASSERT_TRUE(pumpUntil([&] { return c.unpin ? !pinDeletes.calls.isEmpty() : !pinPuts.calls.isEmpty(); }));
        if (c.unpin)
            pinDeletes.calls.last().reply.fail(c.failure);
        else
            pinPuts.calls.last().reply.fail(c.failure);
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, false);
        EXPECT_EQ(model->errorMessage(), c.expected);
        EXPECT_EQ(model->tasks().first().pin, task.pin);
        EXPECT_EQ(changePosts, 0);
    }
}

TEST_F(TasksPins, APinAnsweredAfterTheListWentPostsNothing)
{
    repliesOutliveTheList = true;
    loadWith({sampleTask(u"a"_qs)});
    TaskOutcome<bool> pinned;
    auto pinning = collect(model->pin(model->tasks().first(), TaskPinPeriod::today), pinned);
    ASSERT_EQ(pinPuts.calls.size(), 1);
    // The model is destroyed while its request is pending, so the operation must notice this when
    // it resumes and not touch the list.
    model.reset();
    pinPuts.calls[0].reply.finish(TaskPin{.taskId = u"a"_qs, .expiresAt = now.addDays(1)});
    ASSERT_TRUE(pumpUntil([&] { return pinned.done; }));
    // Ending without a value is distinct from false, which stands for a pin that was refused or
    // failed while the list existed.
    EXPECT_FALSE(pinned.value.has_value());
    EXPECT_EQ(allPosts, 0);
}

TEST_F(TasksPins, ASecondPinOfATaskBeingSavedReturnsFalseAtOnce)
{
    loadWith({sampleTask(u"a"_qs)});
    TaskOutcome<bool> first;
    auto pinning = collect(model->pin(model->tasks().first(), TaskPinPeriod::today), first);
    // The second request differs in period but names the same task, and that alone is enough to
    // turn it away while the first is unanswered.
    EXPECT_FALSE(runTask(model->pin(model->tasks().first(), TaskPinPeriod::week)));
    EXPECT_EQ(pinPuts.calls.size(), 1);
    // The first pin is still waiting, so it is answered here to let its task end within the test.
    pinPuts.calls[0].reply.finish(TaskPin{.taskId = u"a"_qs, .expiresAt = now.addDays(1)});
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
}

TEST_F(TasksPins, APinAppliedDuringARefreshSurvivesIt)
{
    loadWith({sampleTask(u"a"_qs)});
    TaskOutcome<void> refreshed;
    auto refreshing = collect(model->periodicRefresh(), refreshed);
    // One call is the initial load and the other is the refresh, which stays unanswered while the
    // pin is made.
    ASSERT_EQ(loads.calls.size(), 2);

    TaskOutcome<bool> pinned;
    auto pinning = collect(model->pin(model->tasks().first(), TaskPinPeriod::today), pinned);
    const TaskPin answer{.taskId = u"a"_qs, .expiresAt = now.addDays(1), .updatedAt = now};
    pinPuts.calls[0].reply.finish(answer);
    ASSERT_TRUE(pumpUntil([&] { return pinned.done; }));

    // This reply belongs to a load that began before the pin, so it lists the task unpinned.
    // Taking it as it stands would undo a pin the backend has confirmed.
    loads.calls[1].reply.finish({sampleTask(u"a"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return refreshed.done; }));
    EXPECT_EQ(model->tasks().first().pin, answer);
}

TEST_F(TasksPins, ARefreshThatBeganBeforeAnErrorLeavesItsMessage)
{
    loadWith({sampleTask(u"a"_qs, u"Ship it"_qs)});
    TaskOutcome<void> refreshed;
    auto refreshing = collect(model->periodicRefresh(), refreshed);

    TaskOutcome<bool> pinned;
    auto pinning = collect(model->pin(model->tasks().first(), TaskPinPeriod::today), pinned);
    pinPuts.calls[0].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return pinned.done; }));

    // The refresh succeeds and replaces the list, but it started before the pin failed, so it has
    // no say over the newer message, even though the task named there is gone.
    loads.calls[1].reply.finish({sampleTask(u"b"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return refreshed.done; }));
    EXPECT_EQ(taskIds(model->tasks()), QStringList{u"b"_qs});
    EXPECT_EQ(model->errorMessage(), u"Couldn't pin \u201CShip it\u201D. Try again."_qs);
}

TEST_F(TasksPins, AReviewSendsBatchesOfTwoHundredAndAppliesWhatWasConfirmed)
{
    // With at most 200 ids per request, 450 pins make batches of 200, 200 and 50.
    const QList<TaskItem> pinned = runOutPins(450);
    loadWith(pinned);
    TaskOutcome<QSet<QString>> reviewed;
    auto reviewing = collect(model->reviewPinnedTasks(pinned, TaskPinReviewAction::keep), reviewed);

    const QDateTime offered = pinned.first().pin->expiresAt;
    QStringList answered;
    for (int batch = 0; batch < 3; ++batch) {
        // Batches go out one after another: the next request appears after the previous one has
        // been answered, whether it succeeded or failed.
        ASSERT_TRUE(pumpUntil([&] { return reviews.calls.size() == batch + 1; }));
        const QJsonObject body = bodyOf(reviews.calls[batch].args);
        const QJsonArray ids = body.value(u"task_ids").toArray();
        EXPECT_EQ(ids.size(), batch < 2 ? 200 : 50);
        EXPECT_EQ(body.value(u"action").toString(), u"keep"_qs);
        EXPECT_EQ(body.value(u"expires_at").toString(), u"2026-03-04T23:00:00Z"_qs);
        // The request says up to which expiry the pins were offered for review, here the shared
        // 08:00 UTC, next to the new expiry that keep gives them.
        EXPECT_EQ(*iso8601::parse(body.value(u"offered_through").toString()), offered);
        EXPECT_TRUE(reviews.calls[batch].args.endsWith(u" u1"));
        // The middle batch fails, and the third must still be sent.
        if (batch == 1) {
            reviews.calls[batch].reply.fail(tasksHttpFailure(500));
            continue;
        }
        QStringList batchIds;
        for (const QJsonValue &id : ids)
            batchIds.append(id.toString());
        answered += batchIds;
        // The reply also names an id that was not in the batch. It must not reach the result,
        // which is compared with the asked ids below.
        reviews.calls[batch].reply.finish(affecting(batchIds + QStringList{u"not-asked"_qs}));
    }
    ASSERT_TRUE(pumpUntil([&] { return reviewed.done; }));

    // The first and third batches count, 200 + 50; the 200 ids of the failed one show up in the
    // error message instead.
    EXPECT_EQ(reviewed.value->size(), 250);
    EXPECT_EQ(*reviewed.value, QSet<QString>(answered.cbegin(), answered.cend()));
    EXPECT_EQ(model->errorMessage(), u"Couldn't update 200 tasks."_qs);
    EXPECT_TRUE(model->savingTaskIds().isEmpty());
    // The whole review posts one change, not one per batch.
    EXPECT_EQ(changePosts, 1);
    for (const TaskItem &task : model->tasks()) {
        SCOPED_TRACE(task.id.toStdString());
        if (reviewed.value->contains(task.id)) {
            EXPECT_EQ(task.pin->expiresAt, *iso8601::parse(u"2026-03-04T23:00:00Z"));
            EXPECT_EQ(task.pin->updatedAt, now);
            EXPECT_EQ(model->pinClassification(task), TasksViewModel::PinClassification::today);
        } else {
            // Dropping the leading "t" from the id gives the index in pinned, so each task of the
            // failed batch is compared with its own original pin.
            EXPECT_EQ(task.pin, pinned[task.id.mid(1).toInt()].pin);
        }
    }

    // Loads, failed or not, leave the review's message until the next save.
    loadWith({});
    EXPECT_EQ(model->errorMessage(), u"Couldn't update 200 tasks."_qs);
    TaskOutcome<void> failing;
    auto reloading = collect(model->reload(), failing);
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return failing.done; }));
    EXPECT_EQ(model->errorMessage(), u"Couldn't update 200 tasks."_qs);
}

TEST_F(TasksPins, PinsOfDifferentExpiriesAreReviewedApartAndClearedWithoutExpiry)
{
    QList<TaskItem> pinned = runOutPins(2, u"early"_qs) + runOutPins(1, u"late"_qs);
    // The third pin ran out at 08:59 UTC and the two early ones at 08:00, which splits the review
    // into two groups.
    pinned[2].pin->expiresAt = now.addSecs(-60);
    // Interleaved, and one asked twice: each expiry keeps the order first met.
    const QList<TaskItem> asked{pinned[0], pinned[2], pinned[1], pinned[0]};
    loadWith(pinned);
    TaskOutcome<QSet<QString>> reviewed;
    auto reviewing = collect(model->reviewPinnedTasks(asked, TaskPinReviewAction::clear), reviewed);

    ASSERT_EQ(reviews.calls.size(), 1);
    // The repeated early0 is sent once, and a clear carries no expires_at because no new expiry is
    // set. The group's own expiry goes into offered_through.
    EXPECT_EQ(reviews.calls[0].args,
        uR"({"action":"clear","offered_through":"2026-03-04T08:00:00Z","task_ids":["early0","early1"]} u1)"_qs);
    reviews.calls[0].reply.finish(affecting({u"early0"_qs, u"early1"_qs}));
    // The second group waits for the first one's answer, as batches within a group do.
    ASSERT_TRUE(pumpUntil([&] { return reviews.calls.size() == 2; }));
    EXPECT_EQ(reviews.calls[1].args,
        uR"({"action":"clear","offered_through":"2026-03-04T08:59:00Z","task_ids":["late0"]} u1)"_qs);
    reviews.calls[1].reply.finish(affecting({u"late0"_qs}));
    ASSERT_TRUE(pumpUntil([&] { return reviewed.done; }));

    EXPECT_EQ(reviewed.value->size(), 3);
    for (const TaskItem &task : model->tasks())
        EXPECT_EQ(task.pin, std::nullopt) << task.id.toStdString();
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(TasksPins, OnlyTasksTheListStillHoldsForReviewAreReviewed)
{
    // The list's version of this pin still has an hour to run, so there is nothing to review even
    // though the caller's copy says otherwise.
    TaskItem keptElsewhere = dayPinned(u"kept"_qs, now.addSecs(3600));
    TaskItem finished = dayPinned(u"done"_qs, now.addSecs(-60));
    finished.status = u"done"_qs;
    loadWith({keptElsewhere, finished});

    // The caller's copies still show the old, run-out pins.
    TaskItem staleKept = dayPinned(u"kept"_qs, now.addSecs(-60));
    TaskItem staleFinished = dayPinned(u"done"_qs, now.addSecs(-60));
    // The list's state decides, not the copies passed in: "kept" has a current pin, "done" is
    // finished and "gone" is not listed. With none left, the review ends without a request.
    const QSet<QString> reviewed = runTask(model->reviewPinnedTasks(
        {staleKept, staleFinished, dayPinned(u"gone"_qs, now.addSecs(-60))}, TaskPinReviewAction::keep));
    EXPECT_TRUE(reviewed.isEmpty());
    EXPECT_TRUE(reviews.calls.isEmpty());
}

TEST_F(TasksPins, AReviewTouchingATaskBeingSavedDoesNothing)
{
    const QList<TaskItem> pinned = runOutPins(2);
    loadWith(pinned);
    TaskOutcome<bool> unpinning;
    auto running = collect(model->unpin(pinned[1]), unpinning);
    // The unanswered unpin holds t1. The review is turned away as a whole, so t0 is not sent
    // either although it is free.
    EXPECT_TRUE(runTask(model->reviewPinnedTasks(pinned, TaskPinReviewAction::clear)).isEmpty());
    EXPECT_TRUE(reviews.calls.isEmpty());
    pinDeletes.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return unpinning.done; }));
}

TEST_F(TasksPins, AReviewWhoseListWentSendsNoFurtherBatchNorReloads)
{
    repliesOutliveTheList = true;
    // 201 is the smallest count that needs a second batch, so a request that wrongly followed the
    // first reply would show up in the call count.
    const QList<TaskItem> pinned = runOutPins(201);
    loadWith(pinned);
    TaskOutcome<QSet<QString>> reviewed;
    auto reviewing = collect(model->reviewPinnedTasks(pinned, TaskPinReviewAction::clear), reviewed);
    ASSERT_EQ(reviews.calls.size(), 1);
    model.reset();
    QStringList first;
    for (int i = 0; i < 200; ++i)
        first.append(u"t"_qs + QString::number(i));
    reviews.calls[0].reply.finish(affecting(first));
    ASSERT_TRUE(pumpUntil([&] { return reviewed.done; }));

    // The confirmed ids are not reported once the list is gone: the review ends without a value,
    // which differs from the empty set of a review that changed nothing.
    EXPECT_FALSE(reviewed.value.has_value());
    EXPECT_EQ(reviews.calls.size(), 1);
    EXPECT_EQ(loads.calls.size(), 1);
    EXPECT_EQ(allPosts, 0);
}

TEST_F(TasksPins, IdsTheBackendLeftUnchangedAreReloadedOnceIdle)
{
    const QList<TaskItem> pinned = runOutPins(3);
    loadWith(pinned);
    const qsizetype loadsBefore = loads.calls.size();
    TaskOutcome<QSet<QString>> reviewed;
    auto reviewing = collect(model->reviewPinnedTasks(pinned, TaskPinReviewAction::keep), reviewed);
    // The backend confirms t0 and leaves out t1 and t2. The request succeeded, so they are not
    // failures and raise no message, but the list may be out of date for them.
    reviews.calls[0].reply.finish(affecting({u"t0"_qs}));
    ASSERT_TRUE(pumpUntil([&] { return reviewed.done; }));
    EXPECT_EQ(*reviewed.value, QSet<QString>{u"t0"_qs});
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // The reload follows the review without the test asking for it, and uses the list's own scope
    // and account.
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == loadsBefore + 1; }));
    EXPECT_EQ(loads.calls.last().args, u"w1 u1"_qs);
    loads.calls.last().reply.finish({sampleTask(u"t0"_qs)});
    ASSERT_TRUE(pumpUntil([&] { return taskIds(model->tasks()) == QStringList{u"t0"_qs}; }));
    // Pumping after the reload has been applied gives a second one the chance to appear before the
    // count is checked.
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), loadsBefore + 1);
}

TEST_F(TasksPins, OneFailedIdIsOneTask)
{
    const QList<TaskItem> pinned = runOutPins(1);
    loadWith(pinned);
    TaskOutcome<QSet<QString>> reviewed;
    auto reviewing = collect(model->reviewPinnedTasks(pinned, TaskPinReviewAction::keep), reviewed);
    reviews.calls[0].reply.fail(tasksHttpFailure(422));
    ASSERT_TRUE(pumpUntil([&] { return reviewed.done; }));
    // The set is present but empty, because the list still exists and the single batch failed. The
    // message uses the singular for a count of one.
    EXPECT_TRUE(reviewed.value->isEmpty());
    EXPECT_EQ(model->errorMessage(), u"Couldn't update 1 task."_qs);
    // Failed ids are counted, not left unchanged: no reload follows.
    pumpEvents();
    EXPECT_EQ(loads.calls.size(), 1);
}
