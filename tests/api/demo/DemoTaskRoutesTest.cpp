// The demo's tasks through the app's own task endpoints: the seeded tasks
// list, and a task is pinned, given a due day and reminded as the backend
// would; a creation sent twice makes one task; a mention answered "Mine"
// becomes a task; a task linked to a thread carries that thread's title.

#include "api/tasks/TaskEndpoints.h"
#include "api/tasks/TaskMentionsAPI.h"
#include "tests/api/client/APIErrorOf.h"

#include "api/client/APIError.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskMention.h"
#include "models/tasks/TaskRequests.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QTimeZone>

#include <algorithm>

using namespace quorell;
using namespace quorell::test;

namespace {

// Both ids must match wyrles that the demo seeds, since the seeded tasks and mentions are looked
// up under them.
const QString demoTasksPersonalWyrle = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString demoTasksStudioWyrle = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

// Signs in the demo's user and gives the tests a way to look up one task as the list shows it.
class DemoTaskRoutesTest : public APIClientFixture
{
protected:
    // The demo's routes go onto the base fixture's backend before its user signs in, so signedIn
    // is ready for the calls in each test.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    // Fetches the whole list again on each call, so the result shows what the backend holds now
    // and not what an earlier write replied. An id that is not listed gives an empty optional.
    std::optional<TaskItem> listed(const QString &wyrleId, const QString &taskId)
    {
        const QList<TaskItem> tasks = runTask(fetchWyrleTasks(wyrleId, signedIn, *client));
        const auto found =
            std::find_if(tasks.cbegin(), tasks.cend(), [&](const TaskItem &t) { return t.id == taskId; });
        // Returns a copy, because the iterator points into a list that ends with this function.
        return found == tasks.cend() ? std::nullopt : std::optional<TaskItem>(*found);
    }
};

} // namespace

TEST_F(DemoTaskRoutesTest, TheSeededTasksReadAsTheAppReadsThem)
{
    const std::optional<TaskItem> seeded = listed(demoTasksPersonalWyrle, u8("7d1e0c3a-0001-4b00-9000-000000000001"));
    ASSERT_TRUE(seeded);
    // A reference into seeded, used just after the assertion that there is a value.
    const TaskItem &soon = *seeded;
    ASSERT_TRUE(soon.payload.dueDate);
    // The seeded day moves with the clock: run on 3 May UTC, the task is due on 5 May. Both sides
    // are read in UTC, so the machine's own zone does not shift the day.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    EXPECT_EQ(soon.payload.dueDate->date(QTimeZone::utc()).date(), today.addDays(2));
    ASSERT_TRUE(soon.pin);
    EXPECT_EQ(soon.pin->period, TaskPinPeriod::today);
    ASSERT_TRUE(soon.reminder);
    EXPECT_EQ(soon.reminder->preset, TaskReminderPreset::hourBefore);
    // The time is nine o'clock in London on the due day. QDateTime compares instants, so in summer
    // a reminder held as 08:00 UTC is equal to it.
    EXPECT_EQ(soon.reminder->remindAt, QDateTime(today.addDays(2), QTime(9, 0), QTimeZone("Europe/London")));

    // This one lives in the Studio wyrle, and the lookup finds it under that id.
    const std::optional<TaskItem> inReview = listed(demoTasksStudioWyrle, u8("7d1e0c3a-0002-4b00-9000-000000000002"));
    ASSERT_TRUE(inReview);
    EXPECT_EQ(inReview->reviewWaitingText(), u8("Waiting for you \u00B7 Mira asked for your review"));
}

TEST_F(DemoTaskRoutesTest, ATaskIsCreatedOncePinnedGivenADueDayAndReminded)
{
    const NewTask newTask{.title = u8("Send the agenda"), .wyrleId = demoTasksPersonalWyrle};
    // Counted before the first creation, so the check below holds however many tasks the demo
    // seeds.
    const qsizetype seededCount = runTask(fetchWyrleTasks(demoTasksPersonalWyrle, signedIn, *client)).size();
    const TaskItem created = runTask(createTask(newTask, u8("idem-1"), signedIn, *client));
    // The same key sent again returns the first task. The count then grows by one and not two,
    // which shows that no second task was stored.
    EXPECT_EQ(runTask(createTask(newTask, u8("idem-1"), signedIn, *client)).id, created.id);
    EXPECT_EQ(runTask(fetchWyrleTasks(demoTasksPersonalWyrle, signedIn, *client)).size(), seededCount + 1);

    // Midnight UTC has no fraction of a second that could be lost on the way to the backend and
    // back.
    const QDateTime tomorrow = QDateTime::currentDateTimeUtc().date().addDays(1).startOfDay(QTimeZone::utc());
    const TaskPin pin = runTask(
        pinTask(created.id, TaskPinRequest{.period = TaskPinPeriod::week, .expiresAt = tomorrow}, signedIn, *client));
    // The pin keeps the expiry it was sent, although the period is a week and the expiry is
    // tomorrow.
    EXPECT_EQ(pin.expiresAt, tomorrow);

    // The day and the time are set before the reminder, because the backend works the reminder out
    // from them.
    const std::optional<TaskDueDate> due = TaskDueDate::fromText(u8("2031-05-06"));
    const TaskItem dated =
        runTask(setTaskDue(created.id, TaskDueChange{.dueDate = due, .dueTime = u8("14:30")}, signedIn, *client));
    EXPECT_EQ(dated.payload.dueDate, due);
    EXPECT_EQ(dated.payload.dueTime, u8("14:30"));

    const TaskReminder reminder = runTask(setTaskReminder(created.id,
        TaskReminderRequest{.preset = TaskReminderPreset::dayBefore, .timeZone = u8("America/New_York")}, signedIn,
        *client));
    // One day before 6 May at 14:30 is 5 May at 14:30, read in the zone sent with the request. New
    // York is four hours behind UTC then, so the instant is 18:30 UTC.
    EXPECT_EQ(reminder.remindAt, QDateTime(QDate(2031, 5, 5), QTime(14, 30), QTimeZone("America/New_York")));

    // Read back through the list, so the replies of the separate writes are checked against what
    // was stored.
    const std::optional<TaskItem> shown = listed(demoTasksPersonalWyrle, created.id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pin, pin);
    EXPECT_EQ(shown->reminder, reminder);
    EXPECT_EQ(shown->payload.dueDate, due);

    runTask(deleteTaskReminder(created.id, signedIn, *client));
    runTask(deleteTaskPin(created.id, signedIn, *client));
    // An empty change clears both the day and the time; it does not mean "leave as it is".
    runTask(setTaskDue(created.id, TaskDueChange{}, signedIn, *client));
    const std::optional<TaskItem> cleared = listed(demoTasksPersonalWyrle, created.id);
    ASSERT_TRUE(cleared);
    // The pin and the reminder were removed by calls of their own, and the day and time by the
    // empty change; one read shows the outcome of the three.
    EXPECT_EQ(cleared->pin, std::nullopt);
    EXPECT_EQ(cleared->reminder, std::nullopt);
    EXPECT_EQ(cleared->payload.dueDate, std::nullopt);
    EXPECT_EQ(cleared->payload.dueTime, std::nullopt);

    // Without a due day there is nothing a preset could remind of.
    const std::optional<APIError> noDay = apiErrorOf(setTaskReminder(created.id,
        TaskReminderRequest{.preset = TaskReminderPreset::atDue, .timeZone = u8("UTC")}, signedIn, *client));
    // Checks that there is an error and that it is the HTTP kind, since the next line dereferences
    // the result of caseAs.
    ASSERT_TRUE(noDay && noDay->caseAs<apierror::HTTPError>());
    EXPECT_EQ(noDay->caseAs<apierror::HTTPError>()->statusCode, 422);
}

TEST_F(DemoTaskRoutesTest, AMentionAnsweredMineBecomesATask)
{
    const TaskMentions waiting = runTask(TaskMentionsAPI::list(demoTasksStudioWyrle, signedIn, *client));
    // The demo seeds one waiting mention here, which is why the list must be empty once it has
    // been answered.
    ASSERT_EQ(waiting.mentions.size(), 1);
    // A copy that stays usable after the mention has left the list; the second answer below sends
    // it again.
    const TaskMention mention = waiting.mentions.first();
    EXPECT_EQ(mention.wyrleId, demoTasksStudioWyrle);

    // The true is the answer "Mine", and the reply carries the new task's id.
    const std::optional<QString> taskId = runTask(TaskMentionsAPI::answer(mention, true, signedIn, *client));
    ASSERT_TRUE(taskId);
    const std::optional<TaskItem> made = listed(demoTasksStudioWyrle, *taskId);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->payload.sourceLink()->appName, u8("GitHub"));
    EXPECT_TRUE(runTask(TaskMentionsAPI::list(demoTasksStudioWyrle, signedIn, *client)).mentions.isEmpty());

    // The mention is already answered, so another answer is refused with a conflict, even though
    // it is a different one. It does not undo the task.
    const std::optional<APIError> again = apiErrorOf(TaskMentionsAPI::answer(mention, false, signedIn, *client));
    ASSERT_TRUE(again && again->caseAs<apierror::HTTPError>());
    EXPECT_EQ(again->caseAs<apierror::HTTPError>()->statusCode, 409);
}

TEST_F(DemoTaskRoutesTest, ATaskLinkedToAThreadNamesItByThatThreadsTitle)
{
    // Both ids belong to the demo's seeds: a task in the Studio wyrle and the thread whose title
    // is expected below.
    const QString notes = u8("7d1e0c3a-0003-4b00-9000-000000000003");
    const QString weeklyPlanning = u8("c1d2e3f4-0001-4a00-8000-000000000001");
    // Just the thread id is filled in, so the title in the reply must have been looked up by the
    // backend.
    TaskChange link;
    link.threadId = weeklyPlanning;
    const TaskItem linked = runTask(updateTask(notes, link, signedIn, *client));
    EXPECT_EQ(linked.threadId, weeklyPlanning);
    EXPECT_EQ(linked.threadTitle, u8("Weekly planning"));
    // The list has to give the title as well, not just the reply to the update.
    const std::optional<TaskItem> listedAfter = listed(demoTasksStudioWyrle, notes);
    ASSERT_TRUE(listedAfter);
    EXPECT_EQ(listedAfter->threadTitle, u8("Weekly planning"));
}
