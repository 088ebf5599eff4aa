// The task endpoints: their requests as one table, then each family through
// the real client against the fake backend: encoded ids, the account key by
// the policy, the captured account, and replies that are empty, null or wrong.

#include "api/tasks/TaskEndpoints.h"

#include "api/client/APIError.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

using TaskEndpointsWire = APIClientFixture;

// The tests read the title, due date and due time back from this reply. The slash in the id shows
// that ids in replies are kept as they are and encoded only when a path is built.
const QByteArray taskReplyJson =
    R"({"id":"t/1","title":"Call bank","payload":{"due_date":"2025-03-07","due_time":"09:30"},)"
    R"("created_at":"2025-03-01T10:00:00Z"})";
const QByteArray pinReplyJson =
    R"({"task_id":"t/1","period":"today","expires_at":"2025-03-08T00:00:00Z","state":"active","updated_at":"2025-03-07T08:00:00Z"})";
const QByteArray reminderReplyJson =
    R"({"task_id":"t/1","preset":"at_due","remind_at":"2025-03-07T09:30:00Z","time_zone":"Europe/Paris","sent":false})";

// Must be in UTC: midnight in the machine's own zone would be another instant, and both the
// comparison with the pin reply and the "2025-03-08T00:00:00Z" expected in request bodies would
// fail.
const QDateTime taskPinExpiry(QDate(2025, 3, 8), QTime(0, 0), QTimeZone::utc());

// The one policy shared by the task endpoints; only the decode mode varies. The key is included
// without being marked as required, which works out differently by method: a read goes out without
// a key that cannot be had, while a write fails.
EndpointPolicy taskPolicy(APIDecodeMode mode)
{
    return EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

// Text that does not parse, or is not an array, gives an empty array and no error, so check the
// literals passed in when a list comes back shorter than expected.
QJsonArray taskArray(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A body that is not a JSON object, or no body at all, reads as an empty object.
QJsonObject sentJson(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

TEST(TaskEndpoints, RequestBuilders)
{
    // Holds both a slash and a space, so each path below that contains a%2Fb%20c proves that the
    // id was encoded as one segment.
    const QString id = u8("a/b c");
    // The decode mode follows the reply each endpoint gives: strictArray for the two lists,
    // allowEmptyBody for removals and gathering, and strict where an object must come back. The
    // reminder spec takes the method as an argument, and its mode changes with it. Creating a task
    // is the one row with an extra header, which carries the caller's key.
    expectSpecCases({
        {taskListSpec(id), "/wyrles/a%2Fb%20c/tasks", HTTPMethod::get, taskPolicy(APIDecodeMode::strictArray)},
        {myTasksSpec(), "/tasks", HTTPMethod::get, taskPolicy(APIDecodeMode::strictArray)},
        {taskCreateSpec(u8("key-1")), "/tasks", HTTPMethod::post, taskPolicy(APIDecodeMode::strict),
            QMap<QByteArray, QByteArray>{{"Idempotency-Key", "key-1"}}},
        {taskUpdateSpec(id), "/tasks/a%2Fb%20c", HTTPMethod::patch, taskPolicy(APIDecodeMode::strict)},
        {taskPinSpec(id), "/tasks/a%2Fb%20c/pin", HTTPMethod::put, taskPolicy(APIDecodeMode::strict)},
        {taskUnpinSpec(id), "/tasks/a%2Fb%20c/pin", HTTPMethod::delete_, taskPolicy(APIDecodeMode::allowEmptyBody)},
        {taskReminderSpec(id, HTTPMethod::put), "/tasks/a%2Fb%20c/reminder", HTTPMethod::put,
            taskPolicy(APIDecodeMode::strict)},
        {taskReminderSpec(id, HTTPMethod::delete_), "/tasks/a%2Fb%20c/reminder", HTTPMethod::delete_,
            taskPolicy(APIDecodeMode::allowEmptyBody)},
        {taskGatheringSpec(), "/tasks/gather", HTTPMethod::post, taskPolicy(APIDecodeMode::allowEmptyBody)},
        {taskPinReviewSpec(), "/tasks/pins/review", HTTPMethod::post, taskPolicy(APIDecodeMode::strict)},
    });
    // An id that could only name another resource never goes in.
    for (const char *bad : {"", ".", ".."})
        EXPECT_THROW(taskUpdateSpec(u8(bad)), APIError) << bad;
}

TEST_F(TaskEndpointsWire, ListsGoWithTheKeyWhenItCanBeHadAndWithoutItOtherwise)
{
    // The single-wyrle route and the account route are separate, so a call that took the wrong one
    // would get the wrong number of tasks.
    backend.on("GET", "/api/v1/wyrles/{id}/tasks").always(fake::Reply::json(taskArray("[" + taskReplyJson + "]")));
    backend.on("GET", "/api/v1/tasks").always(fake::Reply::json(QJsonArray()));

    const QList<TaskItem> tasks = runTask(fetchWyrleTasks(u8("w/1"), u8("uid-1"), *client));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().id, u8("t/1"));
    // The due date arrives as text and is compared as a parsed date.
    EXPECT_EQ(tasks.first().payload.dueDate, TaskDueDate::fromText(u8("2025-03-07")));
    EXPECT_EQ(sent().path(), QByteArray("/api/v1/wyrles/w%2F1/tasks"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    // The first list has already gone out with the key. From this line on the lookup fails, and
    // the second list must still be sent.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    EXPECT_TRUE(runTask(fetchMyTasks(u8("uid-1"), *client)).isEmpty());
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().last().path(), QByteArray("/api/v1/tasks"));
    // The header reads as empty because the key was left out; the call itself succeeds.
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
}

TEST_F(TaskEndpointsWire, OneTaskThatDoesNotReadFailsTheWholeList)
{
    // A fractional number, a string for a flag, a day that does not exist.
    const QByteArray bad[] = {
        R"({"id":"t2","payload":{"source":"github","github":{"url":"https://x","number":1.5}},"created_at":"2025-03-01T10:00:00Z"})",
        R"({"id":"t2","payload":{},"writes_back":"yes","created_at":"2025-03-01T10:00:00Z"})",
        R"({"id":"t2","payload":{"due_date":"2025-02-29"},"created_at":"2025-03-01T10:00:00Z"})",
    };
    // Each bad task follows a good one, so a decoder that skipped what it could not read would
    // return one task and no error. The last date fails because 2025 is not a leap year and has no
    // 29 February.
    for (const QByteArray &task : bad) {
        // Registered for one use, so each pass gets its own reply and cannot be answered by the
        // one before.
        backend.on("GET", "/api/v1/tasks").once(fake::Reply::json(taskArray("[" + taskReplyJson + "," + task + "]")));
        // With no account given, the call is not refused and gets as far as reading the reply,
        // which is where it must fail.
        const std::optional<APIError> error = apiErrorOf(fetchMyTasks(std::nullopt, *client));
        ASSERT_TRUE(error) << task.constData();
        EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr) << task.constData();
    }
}

TEST_F(TaskEndpointsWire, CreatesOnceUnderTheCallersKey)
{
    // Answers with 201 to show that a created status is decoded just like a plain 200.
    backend.on("POST", "/api/v1/tasks").always(fake::Reply::json(object(taskReplyJson), 201));
    // The idempotency key is passed in by the caller and not made up inside the call, so the
    // caller can repeat a create under the same key.
    const TaskItem created =
        runTask(createTask(NewTask{.title = u8("Call bank"), .wyrleId = u8("w1")}, u8("idem-7"), u8("uid-1"), *client));
    EXPECT_EQ(created.title, u8("Call bank"));
    EXPECT_EQ(sent().header("Idempotency-Key"), QByteArray("idem-7"));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());
    // Compares the whole body: only the fields that were set are sent, and the idempotency key
    // stays in the header.
    EXPECT_EQ(sentJson(sent()), object(R"({"title":"Call bank","wyrle_id":"w1"})"));
}

TEST_F(TaskEndpointsWire, ChangesAndDueDaysGoToTheTaskAsOneSegment)
{
    backend.on("PATCH", "/api/v1/tasks/{id}").always(fake::Reply::json(object(taskReplyJson)));
    runTask(updateTask(u8("t/1 x"), TaskChange{.status = u8("open")}, u8("uid-1"), *client));
    EXPECT_EQ(sent().path(), QByteArray("/api/v1/tasks/t%2F1%20x"));
    // A change sends just what it sets. The other fields are left out, since a null would be a
    // change of its own, as the due day below shows.
    EXPECT_EQ(sentJson(sent()), object(R"({"status":"open"})"));

    // A due time without a due date clears both: "09:30" is not sent, and the body holds two
    // nulls. The 09:30 checked in the result comes from the prepared reply and says nothing about
    // what was sent.
    const TaskItem due = runTask(setTaskDue(u8("t/1 x"), TaskDueChange{.dueTime = u8("09:30")}, u8("uid-1"), *client));
    EXPECT_EQ(due.payload.dueTime, u8("09:30"));
    EXPECT_EQ(sentJson(backend.requests().last()), object(R"({"due_date":null,"due_time":null})"));
}

TEST_F(TaskEndpointsWire, PinsAndRemindersAreSetAndRemoved)
{
    backend.on("PUT", "/api/v1/tasks/{id}/pin").always(fake::Reply::json(object(pinReplyJson)));
    // The first removal gets a 204 and later ones a 200, which is why the pin is removed twice
    // below.
    backend.on("DELETE", "/api/v1/tasks/{id}/pin")
        .once(fake::Reply::empty(204))
        .always(fake::Reply::text("", "application/json"));
    backend.on("PUT", "/api/v1/tasks/{id}/reminder").always(fake::Reply::json(object(reminderReplyJson)));
    backend.on("DELETE", "/api/v1/tasks/{id}/reminder").always(fake::Reply::text("", "application/json"));

    const TaskPin pin = runTask(pinTask(u8("t/1"),
        TaskPinRequest{.period = TaskPinPeriod::today, .expiresAt = taskPinExpiry}, u8("uid-1"), *client));
    EXPECT_EQ(pin.expiresAt, taskPinExpiry);
    // The expiry is written in whole seconds with a Z, and the body is compared in full, so a
    // change in how dates are written shows up at this line.
    EXPECT_EQ(sentJson(sent()), object(R"({"period":"today","expires_at":"2025-03-08T00:00:00Z"})"));
    const TaskReminder reminder = runTask(setTaskReminder(u8("t/1"),
        TaskReminderRequest{.preset = TaskReminderPreset::atDue, .timeZone = u8("Europe/Paris")}, u8("uid-1"),
        *client));
    EXPECT_EQ(reminder.preset, TaskReminderPreset::atDue);

    // A removal is done on 204 and on an empty 200 alike.
    runTask(deleteTaskPin(u8("t/1"), u8("uid-1"), *client));
    runTask(deleteTaskPin(u8("t/1"), u8("uid-1"), *client));
    runTask(deleteTaskReminder(u8("t/1"), u8("uid-1"), *client));
    QList<QByteArray> targets;
    // Joins method and path in the order of arrival, so the one comparison below covers the number
    // of calls, their order, their methods and the encoded id.
    for (const fake::Request &request : backend.requests())
        targets.append(request.method + ' ' + request.path());
    EXPECT_EQ(targets,
        (QList<QByteArray>{"PUT /api/v1/tasks/t%2F1/pin", "PUT /api/v1/tasks/t%2F1/reminder",
            "DELETE /api/v1/tasks/t%2F1/pin", "DELETE /api/v1/tasks/t%2F1/pin",
            "DELETE /api/v1/tasks/t%2F1/reminder"}));
}

TEST_F(TaskEndpointsWire, AStrictReplyThatIsEmptyNullOrIncompleteFails)
{
    // Each of the three endpoints gets a different bad reply. The same empty body that a removal
    // accepts is an error for setting a reminder, because that call must return a reminder.
    backend.on("PUT", "/api/v1/tasks/{id}/reminder").always(fake::Reply::text("", "application/json"));
    backend.on("PUT", "/api/v1/tasks/{id}/pin").always(fake::Reply::text("null", "application/json"));
    // Valid JSON, but without affected_task_ids. The review must fail and not report that no task
    // was affected.
    backend.on("POST", "/api/v1/tasks/pins/review").always(fake::Reply::json(QJsonObject()));

    const std::optional<APIError> emptyReminder =
        apiErrorOf(setTaskReminder(u8("t1"), TaskReminderRequest{.timeZone = u8("UTC")}, u8("uid-1"), *client));
    const std::optional<APIError> nullPin =
        apiErrorOf(pinTask(u8("t1"), TaskPinRequest{.expiresAt = taskPinExpiry}, u8("uid-1"), *client));
    const std::optional<APIError> noIds = apiErrorOf(
        reviewTaskPins(TaskPinReviewRequest{.taskIds = {u8("t1")}, .expiresAt = taskPinExpiry}, u8("uid-1"), *client));
    for (const std::optional<APIError> &error : {emptyReminder, nullPin, noIds}) {
        // Stops the test before the next line reaches into an empty optional.
        ASSERT_TRUE(error);
        EXPECT_NE(error->caseAs<apierror::DecodingError>(), nullptr);
    }
}

TEST_F(TaskEndpointsWire, GatheringAndPinReviews)
{
    // A 202 with no body is enough, because the gathering policy allows an empty reply.
    backend.on("POST", "/api/v1/tasks/gather").always(fake::Reply::empty(202));
    backend.on("POST", "/api/v1/tasks/pins/review")
        .always(fake::Reply::json(object(R"({"affected_task_ids":["t1","t2"]})")));

    runTask(requestTaskGathering(std::nullopt, u8("uid-1"), *client));
    runTask(requestTaskGathering(u8("w1"), u8("uid-1"), *client));
    // Without a wyrle the id is left out of the request, which then asks for gathering across the
    // account; with one, the body names it.
    EXPECT_EQ(sentJson(backend.requests()[0]), QJsonObject());
    EXPECT_EQ(sentJson(backend.requests()[1]), object(R"({"wyrle_id":"w1"})"));

    // Only the cutoff is set and no expiry, so the body must hold offered_through and no
    // expires_at. The earlier review test sets the expiry instead.
    const TaskPinReviewResponse reviewed =
        runTask(reviewTaskPins(TaskPinReviewRequest{.action = TaskPinReviewAction::clear,
                                   .taskIds = {u8("t1"), u8("t2")},
                                   .offeredThrough = taskPinExpiry},
            u8("uid-1"), *client));
    EXPECT_EQ(reviewed.affectedTaskIds, (QStringList{u8("t1"), u8("t2")}));
    EXPECT_EQ(sentJson(backend.requests().last()),
        object(R"({"action":"clear","task_ids":["t1","t2"],"offered_through":"2025-03-08T00:00:00Z"})"));
}

TEST_F(TaskEndpointsWire, NothingIsSentForAnotherAccountOrAWriteWithoutTheKey)
{
    // Each route has a working reply, so a request that slipped out would succeed and be recorded,
    // and the checks would catch it.
    backend.on("POST", "/api/v1/tasks").always(fake::Reply::json(object(taskReplyJson)));
    backend.on("GET", "/api/v1/tasks").always(fake::Reply::json(QJsonArray()));
    backend.on("DELETE", "/api/v1/tasks/{id}/pin").always(fake::Reply::empty());
    backend.on("POST", "/api/v1/tasks/gather").always(fake::Reply::empty());

    // Runs while the key can still be had, so the refusal can only come from the account. A read
    // and a write are both tried, because the account rule holds for either.
    const auto otherAccount = apiErrorOf(fetchMyTasks(u8("uid-2"), *client));
    ASSERT_TRUE(otherAccount);
    EXPECT_NE(otherAccount->caseAs<apierror::NoAuthToken>(), nullptr);
    const auto otherCreate =
        apiErrorOf(createTask(NewTask{.title = u8("x"), .wyrleId = u8("w1")}, u8("k"), u8("uid-2"), *client));
    ASSERT_TRUE(otherCreate);
    EXPECT_NE(otherCreate->caseAs<apierror::NoAuthToken>(), nullptr);

    keyFailure = std::make_exception_ptr(KeyNotFound());
    // The three writes fail without the key although their policy does not mark it as required.
    // This includes the removal, which has no body, and the gathering request, whose reply may be
    // empty.
    const std::optional<APIError> writes[] = {
        apiErrorOf(createTask(NewTask{.title = u8("x"), .wyrleId = u8("w1")}, u8("k"), u8("uid-1"), *client)),
        apiErrorOf(deleteTaskPin(u8("t1"), u8("uid-1"), *client)),
        apiErrorOf(requestTaskGathering(std::nullopt, u8("uid-1"), *client)),
    };
    for (const std::optional<APIError> &error : writes) {
        ASSERT_TRUE(error);
        EXPECT_NE(error->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    }
    // Covers the five calls above: the two for the other account and the three without a key are
    // stopped before the network, so no write can be half done on the server.
    EXPECT_TRUE(backend.requests().isEmpty());
}
