/*
 * Runs the live dependencies of the task list against a fake backend and checks the requests that
 * leave: method, encoded target, body, headers and account. The first group calls the task
 * endpoints and follows chains of continued turns, the second creates threads with the right
 * agent, and the last starts turns through a streaming manager whose calls are logged. Ids with a
 * slash in them, such as "t/1", are used on purpose, so that an id put into a path unencoded would
 * miss its target. Requests pile up in the backend, so tests that count them clear them between
 * cases.
 */
#include "viewmodels/tasks/TasksDependenciesLive.h"

#include "api/client/APIError.h"
#include "models/tasks/TaskRequests.h"
#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threads/ThreadService.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/tasks/TasksLiveFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace quorell {
namespace {

using test::u8;

// The key for the continuing turn is left out altogether when there is none, which is what marks
// the last turn of a chain.
QJsonObject liveTurnStateJson(const QString &turnId, const QString &status,
    const std::optional<QString> &continuedBy = std::nullopt)
{
    QJsonObject state{{u8("turn_id"), turnId}, {u8("thread_id"), u8("th1")}, {u8("user_id"), u8("uid-1")},
        {u8("status"), status}, {u8("state"), QJsonObject{}}, {u8("version"), 1}};
    if (continuedBy)
        state.insert(u8("continued_by_turn_id"), *continuedBy);
    return state;
}

// The parsed text supplies the owner, creation time and counts; the id is the one part that
// varies, and the wyrle is "w/1" for each thread whatever path was asked for.
QJsonObject liveThreadJson(const QString &id)
{
    QJsonObject thread = QJsonDocument::fromJson(R"({"user_id": "uid-1", "created_at": "2026-01-01T00:00:00Z",
        "task_open_count": 0, "task_in_progress_count": 0, "task_done_count": 0, "decision_open_count": 0,
        "decision_revisiting_count": 0, "decision_decided_count": 0})")
                             .object();
    thread.insert(u8("id"), id);
    thread.insert(u8("wyrle_id"), u8("w/1"));
    return thread;
}

// The id doubles as the name. The default flag is present when true and otherwise missing, not
// false.
QJsonObject liveRoleJson(const QString &id, bool isDefault = false)
{
    QJsonObject role{{u8("id"), id}, {u8("wyrle_id"), u8("w/1")}, {u8("name"), id}, {u8("created_by"), u8("uid-1")},
        {u8("created_at"), u8("2026-01-01T00:00:00Z")}, {u8("updated_at"), u8("2026-01-01T00:00:00Z")}};
    if (isDefault)
        role.insert(u8("is_default"), true);
    return role;
}

class TasksDependenciesLiveTest : public test::TasksLiveFixture
{
protected:
    void SetUp() override
    {
        TasksLiveFixture::SetUp();
        // Each creation is answered with the same thread "th9", so tests tell creations apart by
        // the request and not by the reply.
        backend.on("POST", "/api/v1/wyrles/{wyrle_id}/threads").always(fake::Reply::json(liveThreadJson(u8("th9"))));
    }

    // Serves each turn's state from states, by the decoded id.
    void serveTurnStates(std::map<QString, fake::Reply> states)
    {
        // The map is captured by value, because the handler runs long after this function has
        // returned.
        backend.on("GET", "/api/v1/turns/{turn_id}/state").always([states](const fake::Request &request) {
            // Path parameters arrive decoded, so the state stored under "t/2" is found for a
            // target that holds t%2F2.
            const auto found = states.find(request.pathParams.value(u8("turn_id")));
            // A turn that is not in the map answers 404, which a test can use to break a chain by
            // naming an unknown turn.
            return found == states.end() ? fake::Reply::json(QJsonObject{}, 404) : found->second;
        });
    }

    // Gives the targets as they were sent, still encoded, so that comparisons see whether the
    // slash was escaped.
    QStringList targetsSent() const
    {
        QStringList targets;
        for (const fake::Request &request : backend.requests())
            targets.append(QString::fromLatin1(request.target));
        return targets;
    }

    // Refers to the fixture's own members, so the result must not outlive the test. The thread
    // service is asked for through a function, so being signed in counts at the moment of the
    // call; signed out it gives an empty reference.
    taskslive::ThreadCreation creation()
    {
        return {.roles = *roles,
            .threads =
                [this] { return signedIn ? OptionalRef<ThreadService>(*threads) : OptionalRef<ThreadService>(); },
            .defaults = *defaults};
    }

    // The body of the one thread creation sent.
    QJsonObject creationSent() const
    {
        const QList<fake::Request> created = sent("POST", "/api/v1/wyrles/");
        if (created.size() != 1) {
            // An ASSERT macro cannot be used in a function that returns a value, so the failure is
            // recorded and an empty object is returned for the caller to carry on with.
            ADD_FAILURE() << created.size() << " threads were created";
            return {};
        }
        return created.first().json().object();
    }
};

QJsonObject liveTaskJson(const QString &id)
{
    return QJsonObject{{u8("id"), id}, {u8("payload"), QJsonObject{}}, {u8("created_at"), u8("2026-01-01T00:00:00Z")}};
}

TEST_F(TasksDependenciesLiveTest, TheTaskCallsGoToTheirEndpointsWithTheirBodiesAndOnlyForTheirAccount)
{
    const TasksViewModel::Dependencies deps = live();
    // The slash has to come out as %2F in paths, yet stay as it is inside JSON bodies.
    const QString task = u8("t/1");
    // These seconds are midnight UTC on 9 January 2026, the same moment the pin row expects in its
    // body as 2026-01-09T00:00:00Z.
    const QDateTime expires = QDateTime::fromSecsSinceEpoch(1767916800, QTimeZone::utc());
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/tasks").always(fake::Reply::json(QJsonArray{liveTaskJson(u8("a"))}));
    backend.on("GET", "/api/v1/tasks").always(fake::Reply::json(QJsonArray{}));
    // Gathering is answered as accepted with no body, so the call must be content without JSON to
    // read.
    backend.on("POST", "/api/v1/tasks/gather").always(fake::Reply::empty(202));
    backend.on("POST", "/api/v1/tasks").always(fake::Reply::json(liveTaskJson(u8("new"))));
    backend.on("PATCH", "/api/v1/tasks/{task_id}").always(fake::Reply::json(liveTaskJson(task)));
    backend.on("PUT", "/api/v1/tasks/{task_id}/pin")
        .always(fake::Reply::json(QJsonObject{{u8("task_id"), task}, {u8("period"), u8("week")},
            {u8("expires_at"), u8("2026-01-09T00:00:00Z")}, {u8("state"), u8("active")},
            {u8("updated_at"), u8("2026-01-02T00:00:00Z")}}));
    backend.on("PUT", "/api/v1/tasks/{task_id}/reminder")
        .always(fake::Reply::json(QJsonObject{{u8("task_id"), task}, {u8("remind_at"), u8("2026-01-05T08:00:00Z")},
            {u8("time_zone"), u8("Europe/Berlin")}, {u8("sent"), false}}));
    backend.on("DELETE", "/api/v1/tasks/{task_id}/pin").always(fake::Reply::empty());
    backend.on("DELETE", "/api/v1/tasks/{task_id}/reminder").always(fake::Reply::empty());
    backend.on("POST", "/api/v1/tasks/pins/review")
        .always(fake::Reply::json(QJsonObject{{u8("affected_task_ids"), QJsonArray{task}}}));

    TaskChange lead;
    lead.leadAgentId = u8("r1");
    TaskDueChange due;
    due.dueDate = TaskDueDate::fromText(u8("2026-01-05"));
    due.dueTime = u8("09:30");
    TaskReminderRequest reminder;
    reminder.preset = TaskReminderPreset::atDue;
    reminder.timeZone = u8("Europe/Berlin");
    TaskPinReviewRequest review;
    review.action = TaskPinReviewAction::clear;
    review.taskIds = {task};
    // Each row pairs a call with the one request it should cause. A body of nullopt means that the
    // request must carry none, which differs from the empty object that gathering sends for the
    // user's own tasks.
    const struct
    {
        const char *method;
        const char *target;
        std::optional<const char *> body;
        // The account is a parameter so that the same call can be made twice: for the signed-in
        // account and for another one.
        std::function<void(QString account)> call;
    } cases[] = {
        {"GET", "/api/v1/wyrles/w%2F1/tasks", std::nullopt,
            [&](QString a) { test::runTask(deps.loadTasks(TasksViewModel::Scope::wyrle(u8("w/1")), a, {})); }},
        {"GET", "/api/v1/tasks", std::nullopt,
            [&](QString a) { test::runTask(deps.loadTasks(TasksViewModel::Scope::onMe(), a, {})); }},
        {"POST", "/api/v1/tasks/gather", R"({"wyrle_id": "w/1"})",
            [&](QString a) { test::runTask(deps.gatherTasks(TasksViewModel::Scope::wyrle(u8("w/1")), a, {})); }},
        {"POST", "/api/v1/tasks/gather", "{}",
            [&](QString a) { test::runTask(deps.gatherTasks(TasksViewModel::Scope::onMe(), a, {})); }},
        {"POST", "/api/v1/tasks", R"({"title": "Ship", "wyrle_id": "w/1"})",
            [&](QString a) {
                test::runTask(deps.createTask(NewTask{.title = u8("Ship"), .wyrleId = u8("w/1")}, u8("key-1"), a, {}));
            }},
        {"PATCH", "/api/v1/tasks/t%2F1", R"({"lead_agent_id": "r1"})",
            [&](QString a) { test::runTask(deps.updateTask(task, lead, a, {})); }},
        {"PUT", "/api/v1/tasks/t%2F1/pin", R"({"period": "week", "expires_at": "2026-01-09T00:00:00Z"})",
            [&](QString a) {
                test::runTask(
                    deps.putPin(task, TaskPinRequest{.period = TaskPinPeriod::week, .expiresAt = expires}, a, {}));
            }},
        {"PATCH", "/api/v1/tasks/t%2F1", R"({"due_date": "2026-01-05", "due_time": "09:30"})",
            [&](QString a) { test::runTask(deps.setDue(task, due, a, {})); }},
        {"PUT", "/api/v1/tasks/t%2F1/reminder", R"({"preset": "at_due", "time_zone": "Europe/Berlin"})",
            [&](QString a) { test::runTask(deps.putReminder(task, reminder, a, {})); }},
        {"DELETE", "/api/v1/tasks/t%2F1/reminder", std::nullopt,
            [&](QString a) { test::runTask(deps.deleteReminder(task, a, {})); }},
        {"DELETE", "/api/v1/tasks/t%2F1/pin", std::nullopt,
            [&](QString a) { test::runTask(deps.deletePin(task, a, {})); }},
        {"POST", "/api/v1/tasks/pins/review", R"({"action": "clear", "task_ids": ["t/1"]})",
            [&](QString a) { test::runTask(deps.reviewPins(review, a, {})); }},
    };
    for (const auto &c : cases) {
        // Clearing first makes the count below cover this call alone, so an extra request would be
        // noticed.
        backend.clearRequests();
        c.call(u8("uid-1"));
        ASSERT_EQ(backend.requests().size(), 1) << c.target;
        const fake::Request &request = backend.requests().first();
        EXPECT_EQ(request.method, c.method) << c.target;
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1") << c.target;
        // Bodies are compared as parsed objects, so neither the order of keys nor spacing matters.
        if (c.body)
            EXPECT_EQ(request.json().object(), QJsonDocument::fromJson(*c.body).object()) << c.target;
        else
            EXPECT_TRUE(request.body.isEmpty()) << c.target;

        backend.clearRequests();
        // The session belongs to uid-1. A call for uid-2 has to fail for want of a token before
        // anything is sent, so that one account's changes never go out under another's sign-in.
        try {
            c.call(u8("uid-2"));
            ADD_FAILURE() << c.target << " went out for another account";
        } catch (const APIError &error) {
            EXPECT_TRUE(std::holds_alternative<apierror::NoAuthToken>(error.errorCase())) << c.target;
        }
        EXPECT_TRUE(backend.requests().isEmpty()) << c.target;
    }

    backend.clearRequests();
    // The caller chooses the key and it goes out unaltered. Two calls with the same key are both
    // sent, leaving it to the server to recognise the second as a repeat.
    test::runTask(deps.createTask(NewTask{.title = u8("Ship"), .wyrleId = u8("w/1")}, u8("key-1"), u8("uid-1"), {}));
    test::runTask(deps.createTask(NewTask{.title = u8("Ship"), .wyrleId = u8("w/1")}, u8("key-1"), u8("uid-1"), {}));
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[0].header("Idempotency-Key"), "key-1");
    EXPECT_EQ(backend.requests()[1].header("Idempotency-Key"), "key-1") << "a retry sends the same key";
}

TEST_F(TasksDependenciesLiveTest, ATaskCallsFailureReachesTheListUnchanged)
{
    const TasksViewModel::Dependencies deps = live();
    TaskChange lead;
    lead.leadAgentId = u8("r1");
    // A 401 has an error case of its own, so it is checked by type; the other codes are read back
    // through httpStatus().
    for (const int status : {400, 401, 404, 409, 422, 424, 500}) {
        backend.on("PATCH", "/api/v1/tasks/{task_id}")
            .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("Nope")}}, status));
        try {
            test::runTask(deps.updateTask(u8("t1"), lead, u8("uid-1"), {}));
            ADD_FAILURE() << status << " was taken for success";
        } catch (const APIError &error) {
            if (status == 401)
                EXPECT_TRUE(std::holds_alternative<apierror::Unauthorized>(error.errorCase()));
            else
                EXPECT_EQ(error.httpStatus(), status);
        }
    }
}

TEST_F(TasksDependenciesLiveTest, TheWalkFetchesEachContinuingTurnEncodedAndTheLastOneDecides)
{
    // The chain runs from t1 to "t/2" to t3. The first two still say running, so stopping early
    // would report a turn that has long been continued.
    serveTurnStates({{u8("t1"), fake::Reply::json(liveTurnStateJson(u8("t1"), u8("running"), u8("t/2")))},
        {u8("t/2"), fake::Reply::json(liveTurnStateJson(u8("t/2"), u8("running"), u8("t3")))},
        {u8("t3"), fake::Reply::json(liveTurnStateJson(u8("t3"), u8("completed")))}});

    const TurnStateSnapshot last = test::runTask(tasks->lastTurnState(u8("t1"), u8("uid-1")));

    EXPECT_EQ(last.turnId, u8("t3"));
    // One request per turn in the order of the chain, with the id from the middle reply encoded
    // before it goes into the path.
    EXPECT_EQ(targetsSent(),
        QStringList({u8("/api/v1/turns/t1/state"), u8("/api/v1/turns/t%2F2/state"), u8("/api/v1/turns/t3/state")}));
    for (const fake::Request &request : backend.requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        EXPECT_TRUE(request.hasHeader("X-Wyrle-Key")) << request.target.constData();
    }
}

TEST_F(TasksDependenciesLiveTest, AChainThatLoopsBackEndsAtTheTurnInHand)
{
    // Here t1 and t2 point at each other, and "self" at itself. A walk that followed such links
    // without remembering where it had been would not end.
    serveTurnStates({{u8("t1"), fake::Reply::json(liveTurnStateJson(u8("t1"), u8("running"), u8("t2")))},
        {u8("t2"), fake::Reply::json(liveTurnStateJson(u8("t2"), u8("paused"), u8("t1")))},
        {u8("self"), fake::Reply::json(liveTurnStateJson(u8("self"), u8("held"), u8("self")))}});

    // From t1 the walk reaches t2, whose link leads back to a turn already seen, so t2 is the
    // answer.
    EXPECT_EQ(test::runTask(tasks->lastTurnState(u8("t1"), u8("uid-1"))).turnId, u8("t2"));
    EXPECT_EQ(test::runTask(tasks->lastTurnState(u8("self"), u8("uid-1"))).turnId, u8("self"));
    // Two fetches for the first walk and one for the second: no turn is fetched again to find out
    // that the chain loops.
    EXPECT_EQ(backend.requests().size(), 3);
}

TEST_F(TasksDependenciesLiveTest, TheWalkFailsWithItsFirstFailedFetchOrForAnotherAccountBeforeSending)
{
    // The turn "gone" has no entry, so it is answered with 404: the walk from t1 fails at its
    // second fetch and does not fall back on the state it already has.
    serveTurnStates({{u8("t1"), fake::Reply::json(liveTurnStateJson(u8("t1"), u8("running"), u8("gone")))},
        {u8("t3"), fake::Reply::json(QJsonObject{{u8("detail"), u8("boom")}}, 500)}});
    const struct
    {
        QString turnId;
        std::optional<QString> account;
        // No status stands for a failure that did not come from the server, here the missing token
        // for the other account.
        std::optional<int> status;
        // Counts the requests up to the failure: two when the second turn is missing, one when the
        // first fetch fails, none when the account is wrong.
        int sent;
    } cases[] = {
        {u8("t1"), u8("uid-1"), 404, 2},
        {u8("t3"), u8("uid-1"), 500, 1},
        {u8("t1"), u8("uid-2"), std::nullopt, 0},
    };
    for (const auto &c : cases) {
        backend.clearRequests();
        try {
            test::runTask(tasks->lastTurnState(c.turnId, c.account));
            ADD_FAILURE() << c.turnId.toStdString() << " did not fail";
        } catch (const APIError &error) {
            EXPECT_EQ(error.httpStatus(), c.status) << c.turnId.toStdString();
            if (!c.status) {
                EXPECT_TRUE(std::holds_alternative<apierror::NoAuthToken>(error.errorCase()));
            }
        }
        EXPECT_EQ(backend.requests().size(), c.sent) << c.turnId.toStdString();
    }
}

TEST_F(TasksDependenciesLiveTest, ANewThreadStartsWithTheAgentANewThreadOfTheWyrleWouldHave)
{
    // The wyrle "empty" has no agents. All others have three, with r2 as the default and r3 last,
    // so that neither the default nor the remembered one is simply the first in the list.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").always([](const fake::Request &request) {
        if (request.pathParams.value(u8("wyrle_id")) == u8("empty"))
            return fake::Reply::json(QJsonArray{});
        return fake::Reply::json(
            QJsonArray{liveRoleJson(u8("r1")), liveRoleJson(u8("r2"), true), liveRoleJson(u8("r3"))});
    });
    // The agent last used is stored per wyrle. For "w/1" it is one of the agents served, for "w/2"
    // it is one that no longer appears among them.
    defaults->setString(u8("quorell_last_used_thread_role_w/1"), u8("r3"));
    defaults->setString(u8("quorell_last_used_thread_role_w/2"), u8("gone"));
    // An agent given by the caller wins, even one the backend does not list. Next comes the one
    // last used, if it still exists: r3 for "w/1". For "w/2" the stored one is unknown, so the
    // default r2 is taken, and with no agents at all none is sent.
    const struct
    {
        QString wyrleId;
        std::optional<QString> agentId;
        std::optional<QString> sentAgent;
    } cases[] = {
        {u8("w/1"), std::nullopt, u8("r3")},
        {u8("w/2"), std::nullopt, u8("r2")},
        {u8("empty"), std::nullopt, std::nullopt},
        {u8("w/1"), u8("picked"), u8("picked")},
    };
    for (const auto &c : cases) {
        backend.clearRequests();
        const Thread thread = test::runTask(taskslive::createTaskThread(creation(), u8("  Ship   the\nrelease notes"),
            c.wyrleId, c.agentId, u8("uid-1")));
        EXPECT_EQ(thread.id, u8("th9"));
        const QJsonObject body = creationSent();
        // The title is cut at the line break, its ends are trimmed and runs of spaces become one,
        // so "  Ship   the" followed by a second line becomes "Ship the".
        EXPECT_EQ(body.value(u8("title")).toString(), u8("Ship the")) << c.wyrleId.toStdString();
        if (c.sentAgent)
            EXPECT_EQ(body.value(u8("agent_id")).toString(), *c.sentAgent) << c.wyrleId.toStdString();
        else
            EXPECT_FALSE(body.contains(u8("agent_id"))) << c.wyrleId.toStdString();
        // The creation comes last, after a load of the agents where one is needed, and the wyrle's
        // slash is encoded in its path.
        EXPECT_EQ(backend.requests().last().target,
            QByteArray("/api/v1/wyrles/")
                + (c.wyrleId == u8("empty") ? "empty" : c.wyrleId.toUtf8().replace("/", "%2F")) + "/threads");
    }
}

TEST_F(TasksDependenciesLiveTest, WithoutAnAccountNoThreadIsCreatedAndARoleLoadFailureFailsIt)
{
    // The failing reply is served once. The first call below sends nothing and so leaves it for
    // the second, which does load the agents.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").once(fake::Reply::json(QJsonObject{}, 500));
    EXPECT_THROW(test::runTask(taskslive::createTaskThread(creation(), u8("Task"), u8("w/1"), u8("r1"), std::nullopt)),
        APIError);
    EXPECT_TRUE(backend.requests().isEmpty()) << "an agent given: refused before anything is sent";

    try {
        // With no agent given the agents have to be loaded, and the failure of that load ends the
        // creation instead of letting the thread start without an agent.
        test::runTask(taskslive::createTaskThread(creation(), u8("Task"), u8("w/1"), std::nullopt, u8("uid-1")));
        ADD_FAILURE() << "the role load's failure did not fail it";
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 500);
    }
    // The failed load may have sent requests, but none of them may be a POST, so no thread was
    // created.
    for (const fake::Request &request : backend.requests())
        EXPECT_NE(request.method, "POST");
}

// Starts turns through a real streaming manager, whose collaborators and clock write their calls
// into a log as texts such as "sleep 200".
class TasksStartTurnTest : public test::StreamingManagerFixture
{
protected:
    Thread thread() const
    {
        Thread thread;
        // The thread has to be the one the manager's fixture works with, since its id turns up in
        // the logged start call.
        thread.id = test::sessionThread;
        return thread;
    }
};

TEST_F(TasksStartTurnTest, ARefusedSendGivesNoneAtOnceWithoutSleeping)
{
    makeManager();
    // Makes the manager turn the send away, so there is no turn to wait for.
    collaborators.sendsBlocked = true;
    const std::optional<QString> turnId =
        test::runTask(taskslive::startTaskTurn(*manager, managerClock, thread(), u8("Go"), std::nullopt));
    EXPECT_FALSE(turnId);
    // Waiting for a turn id shows in the log as a sleep of 200 ms. None may appear, because a
    // refused send will not get an id later.
    EXPECT_FALSE(calls.contains(u8("sleep 200"))) << calls.join(u8("\n")).toStdString();
}

TEST_F(TasksStartTurnTest, WhileTheSendHasNoTurnItLooksEvery200MillisecondsUntilCancelled)
{
    using namespace std::chrono_literals;
    makeManager();
    SharedCompletion<StartTurnResponse> reply;
    // The lambda holds a copy that shares its state with the local one, so failing the local one
    // later also ends the request waiting here.
    startTurn = [reply](QString) { return reply.wait({}); };
    Role agent;
    agent.id = u8("r/1");
    agent.name = u8("Scout");
    CancellationSource wait;
    test::TaskOutcome<std::optional<QString>> outcome;
    // The task is kept in a variable so that the start goes on running while the test pumps events
    // and moves the clock.
    QCoro::Task<void> running = test::collect(
        taskslive::startTaskTurn(*manager, managerClock, thread(), u8("Go"), agent, wait.token()), outcome);
    test::pumpEvents();
    ASSERT_FALSE(calls.filter(u8("start ")).isEmpty());
    // The logged call begins with the thread, the text and the agent's id; anything after these
    // four words is left out of the comparison.
    EXPECT_EQ(calls.filter(u8("start ")).first().section(u8(" "), 0, 3),
        u8("start %1 Go r/1").arg(test::sessionThread));
    // The first look found no turn, so one sleep has begun. It does not end until the test clock
    // moves.
    EXPECT_EQ(calls.count(u8("sleep 200")), 1);
    // Exactly one interval passes, which gives one further look and a second sleep while the start
    // request is still open.
    clock.advance(200ms);
    test::pumpEvents();
    EXPECT_EQ(calls.count(u8("sleep 200")), 2);
    EXPECT_FALSE(outcome.done);

    // Cancelling ends the wait and not the request itself, which is still unanswered at this
    // point.
    wait.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // The outer value is set and the inner one is empty: a cancelled wait finishes normally with
    // no turn id rather than with an exception.
    ASSERT_TRUE(outcome.value);
    EXPECT_FALSE(*outcome.value);
    // Ends the request that is still open, and the pump lets the manager deal with the failure
    // before the fixture is torn down.
    reply.fail(std::make_exception_ptr(test::SampleError()));
    test::pumpEvents();
}

} // namespace
} // namespace quorell
