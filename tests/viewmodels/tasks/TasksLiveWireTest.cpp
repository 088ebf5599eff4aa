// The task list's single-task writes through the real client against the
// fake backend: the key a retried add sends again, encoded ids, what each
// refusal tells, and nothing sent for another user.

#include "viewmodels/tasks/TasksViewModel.h"

#include "api/tasks/TaskEndpoints.h"
#include "base/notify/NotificationBus.h"
#include "base/text/UUID.h"
#include "models/tasks/TaskItem.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// The pieces join into one JSON object. The slash in the id shows whether ids are percent-encoded
// in a path, and the github payload is what lets a refusal name GitHub.
const QByteArray liveTaskJson = R"({"id":"t/1","title":"Fix login","status":"open","payload":{"source":"github",)"
                                R"("github":{"kind":"issue","url":"https://github.example/o/r/issues/7"}},)"
                                R"("created_at":"2026-03-01T10:00:00Z"})";

// Text that doesn't parse, or isn't an object, gives an empty object, so a typo in an expected
// body shows up as a mismatch with {}.
QJsonObject liveJson(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Holds a list of one task, loaded through the real client, with the load's own request already
// forgotten.
class TasksViewModelLiveWire : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Answers each load with the same open task, so a reload in a test puts the original title
        // and status back.
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/tasks")
            .always(fake::Reply::json(QJsonArray{liveJson(liveTaskJson)}));
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(u8("w/1")), liveDependencies(), bus);
        runTask(model->reload());
        // Fatal, since listed() takes the first task and must not meet an empty list.
        ASSERT_EQ(model->tasks().size(), 1);
        // Drops the GET of the load, so the tests count from zero.
        backend.clearRequests();
    }

    // Each write goes to the endpoint function with the account the list passes, not the one the
    // client has, which lets a test make the two disagree.
    TasksViewModel::Dependencies liveDependencies()
    {
        // The clock stands at 10:00 UTC on 4 March 2026, well before the reminder set below, and
        // days are counted in Berlin. No task has a hand-off.
        return {
            .loadTasks =
                [this](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    // Dereferences the scope's wyrle id, which is there because the model is made
                    // with Scope::wyrle.
                    return fetchWyrleTasks(*scope.wyrleId(), account, *client, std::move(token));
                },
            .createTask =
                [this](NewTask task, QString key, QString account, CancellationToken token) {
                    return quorell::createTask(std::move(task), std::move(key), account, *client, std::move(token));
                },
            .updateTask =
                [this](QString taskId, TaskChange change, QString account, CancellationToken token) {
                    return quorell::updateTask(std::move(taskId), std::move(change), account, *client,
                        std::move(token));
                },
            .setDue =
                [this](QString taskId, TaskDueChange change, QString account, CancellationToken token) {
                    return setTaskDue(std::move(taskId), std::move(change), account, *client, std::move(token));
                },
            .putReminder =
                [this](QString taskId, TaskReminderRequest reminder, QString account, CancellationToken token) {
                    return setTaskReminder(std::move(taskId), std::move(reminder), account, *client, std::move(token));
                },
            .deleteReminder =
                [this](QString taskId, QString account, CancellationToken token) {
                    return deleteTaskReminder(std::move(taskId), account, *client, std::move(token));
                },
            .now = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()); },
            .calendar = [] { return TaskCalendar{.zone = QTimeZone("Europe/Berlin")}; },
            .turnHandoff = [](QString, std::optional<QString>, CancellationToken)
                -> QCoro::Task<std::optional<TaskHandoff>> { co_return std::nullopt; },
            .liveHandoff = [](const QString &, const QString &) { return std::optional<TaskHandoff>(); },
            .accountId = modelAccount,
        };
    }

    // Looks the task up at each call, so after a write it shows what the list holds now.
    const TaskItem &listed() const { return model->tasks().first(); }

    // Declared before the model, so it is destroyed after it.
    NotificationBus bus;
    // Who the list believes is signed in; the client has its own.
    const QString modelAccount = u8("uid-1");
    std::unique_ptr<TasksViewModel> model;
};

// The two texts differ as typed, "Buy  milk" with two spaces and a line break against " Buy milk",
// but both tidy to "Buy milk". The second add therefore counts as a retry of the failed one and
// keeps its key, which lets a backend tell a repeat from a new task.
TEST_F(TasksViewModelLiveWire, ARetriedAddSendsTheSameIdempotencyKey)
{
    // The 503 answers the first POST and the 201 those after it.
    backend.on("POST", "/api/v1/tasks")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503))
        .always(fake::Reply::json(
            liveJson(R"({"id":"t2","title":"Buy milk","payload":{},"created_at":"2026-03-04T10:00:00Z"})"), 201));

    EXPECT_FALSE(runTask(model->addTask(u8("Buy  milk\n"))));
    EXPECT_EQ(model->errorMessage(), u8("Couldn't add the task. Try again."));
    EXPECT_EQ(runTask(model->addTask(u8(" Buy milk"))), u8("t2"));

    const QList<fake::Request> sent = backend.requests();
    // Two in all: the failed add isn't sent again until the user asks.
    ASSERT_EQ(sent.size(), 2);
    for (const fake::Request &request : sent) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/api/v1/tasks");
        EXPECT_EQ(request.json().object(), liveJson(R"({"title":"Buy milk","wyrle_id":"w/1"})"));
    }
    const QByteArray key = sent[0].header("Idempotency-Key");
    EXPECT_TRUE(text::isUuid(QString::fromLatin1(key)));
    EXPECT_EQ(sent[1].header("Idempotency-Key"), key);
    // The added task goes ahead of the one loaded in SetUp.
    EXPECT_EQ(model->tasks().first().id, u8("t2"));
}

// The backend's own detail, markup included, must not reach the user: the sentence depends on the
// status alone, and just 424 has its own here.
TEST_F(TasksViewModelLiveWire, EachRefusalOfAPatchTellsItsSentence)
{
    const QString generic = u8("Couldn't save the change to “Fix login”. Try again.");
    const struct
    {
        int status;
        QString message;
    } cases[] = {
        {400, generic},
        {401, generic},
        {404, generic},
        {409, generic},
        {424,
            u8("GitHub didn't confirm the change to “Fix login”, so it wasn't changed here. Check it in GitHub, "
               "then try again.")},
        {500, generic},
    };
    // One model serves all the cases, so the 500 after the 424 also shows that the special
    // sentence doesn't stick.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        backend.clearRequests();
        // Used up by this case's PATCH, which leaves the next case to bring its own status.
        backend.on("PATCH", "/api/v1/tasks/{task_id}")
            .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("No <b>way</b>")}}, c.status));
        EXPECT_FALSE(runTask(model->rename(listed(), u8("New"))));
        EXPECT_EQ(model->errorMessage(), c.message);
        EXPECT_EQ(listed().title, u8("Fix login"));
        // One request means a refused rename isn't followed by a reload, not even after 424,
        // unlike the finish below.
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_EQ(backend.requests()[0].target, "/api/v1/tasks/t%2F1");
        EXPECT_EQ(backend.requests()[0].json().object(), liveJson(R"({"title":"New"})"));
    }
}

// After a 424 on a finish the list asks the backend for the tasks again instead of relying on its
// own copy.
TEST_F(TasksViewModelLiveWire, AFinishRefusedByTheAppReloadsTheTask)
{
    backend.on("PATCH", "/api/v1/tasks/{task_id}").once(fake::Reply::json(QJsonObject{}, 424));
    EXPECT_FALSE(runTask(model->markDone(listed())));
    const QList<fake::Request> sent = backend.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].json().object(), liveJson(R"({"status":"done"})"));
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].target, "/api/v1/wyrles/w%2F1/tasks");
    // The reload answers with the original JSON, so the task is open again.
    EXPECT_EQ(listed().status, u8("open"));
    // The reload succeeded, yet it must not wipe the message about the refusal.
    EXPECT_TRUE(model->errorMessage()->startsWith(u8("GitHub didn't confirm")));
}

// Four writes in a row on one task: a refused reminder, the same one accepted, its removal, and a
// cleared due date.
TEST_F(TasksViewModelLiveWire, RemindersAndDueDatesOnTheWire)
{
    // The first PUT gets the 422 and the second the stored reminder.
    backend.on("PUT", "/api/v1/tasks/{task_id}/reminder")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("in the past")}}, 422))
        .always(fake::Reply::json(liveJson(R"({"task_id":"t/1","remind_at":"2026-03-29T01:30:00Z",)"
                                           R"("time_zone":"Europe/Berlin","sent":false})")));
    backend.on("DELETE", "/api/v1/tasks/{task_id}/reminder").always(fake::Reply::empty(204));
    backend.on("PATCH", "/api/v1/tasks/{task_id}").always(fake::Reply::json(liveJson(liveTaskJson)));

    // Berlin moves from 2:00 to 3:00 on this night, so 3:30 is already at UTC+2 and must go out as
    // 01:30Z. The winter offset of one hour would give 02:30Z.
    const QDateTime moment(QDate(2026, 3, 29), QTime(3, 30), QTimeZone("Europe/Berlin"));
    EXPECT_FALSE(runTask(model->setReminder(listed(), std::nullopt, moment)));
    EXPECT_EQ(model->errorMessage(),
        u8("That reminder can't be set: its time has passed, or the task no longer has a due date."));
    EXPECT_TRUE(runTask(model->setReminder(listed(), std::nullopt, moment)));
    ASSERT_TRUE(listed().reminder);
    EXPECT_EQ(listed().reminder->timeZone, u8("Europe/Berlin"));
    // No moment means remove, which goes out as a DELETE and not as a PUT with an empty time.
    EXPECT_TRUE(runTask(model->setReminder(listed(), std::nullopt, std::nullopt)));
    EXPECT_EQ(listed().reminder, std::nullopt);
    EXPECT_TRUE(runTask(model->changeDueDate(listed(), std::nullopt, std::nullopt)));

    const QList<fake::Request> sent = backend.requests();
    // The refused PUT is sent[0], and no reload comes between the writes.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[1].target, "/api/v1/tasks/t%2F1/reminder");
    EXPECT_EQ(sent[1].json().object(), liveJson(R"({"at":"2026-03-29T01:30:00Z","time_zone":"Europe/Berlin"})"));
    EXPECT_EQ(sent[2].method, "DELETE");
    EXPECT_EQ(sent[2].target, "/api/v1/tasks/t%2F1/reminder");
    EXPECT_EQ(sent[3].method, "PATCH");
    // Clearing sends explicit nulls, since a field left out would not say that the date is to go.
    EXPECT_EQ(sent[3].json().object(), liveJson(R"({"due_date":null,"due_time":null})"));
}

// The list passes uid-1 with each write while the client has uid-2, so the write fails before it
// reaches the network. The user is told the same as after any failed add.
TEST_F(TasksViewModelLiveWire, NothingIsSentForAnotherUser)
{
    // The list still believes uid-1 is signed in; the client knows better.
    signedIn = u8("uid-2");
    EXPECT_FALSE(runTask(model->rename(listed(), u8("New"))));
    EXPECT_FALSE(runTask(model->addTask(u8("Buy milk"))));
    // Not even a reload goes out after the two failures.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(model->errorMessage(), u8("Couldn't add the task. Try again."));
}

} // namespace
