// The task list over the task endpoints against the demo backend: a task
// pinned for the week and unpinned again as the next loads see it, the
// failure of a pin the backend refuses, and a gather that reloads.

#include "viewmodels/tasks/TasksViewModel.h"

#include "api/tasks/TaskEndpoints.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Iso8601.h"
#include "tests/api/client/APIClientFixture.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// Serves as the model's scope and reappears in the expected load path and gather body, so it has
// to name a wyrle the demo backend serves.
const QString kPinsDemoStudio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
// A task the demo backend lists in that wyrle, unpinned at the start and titled "Write the launch
// notes", which the failure message below relies on.
const QString kPinsDemoLaunchNotes = QStringLiteral("7d1e0c3a-0003-4b00-9000-000000000003");

// Runs the real view model through the endpoint functions and the API client, so these tests cover
// request paths, bodies and decoding as well as the model's state.
class TasksPinsBackend : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        // Built last because dependencies() dereferences client and reads signedIn at the moment
        // it is called.
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(kPinsDemoStudio), dependencies(), bus);
    }

    // The callbacks hold a reference to the client, which must outlive the model's requests. The
    // fixed clock and calendar make expiries predictable: from Wednesday 4 March 2026 with weeks
    // starting on Monday, a week pin ends on 9 March at midnight London time, which is 00:00 UTC
    // in winter.
    TasksViewModel::Dependencies dependencies()
    {
        APIClient &api = *client;
        return {
            .loadTasks =
                [&api](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    // A scope with a wyrle id loads that wyrle's tasks; one without loads the
                    // account's own.
                    return scope.wyrleId() ? fetchWyrleTasks(*scope.wyrleId(), account, api, std::move(token))
                                           : fetchMyTasks(account, api, std::move(token));
                },
            .gatherTasks =
                [&api](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    return requestTaskGathering(scope.wyrleId(), account, api, std::move(token));
                },
            .putPin =
                [&api](QString taskId, TaskPinRequest pin, QString account, CancellationToken token) {
                    return pinTask(std::move(taskId), std::move(pin), account, api, std::move(token));
                },
            .deletePin =
                [&api](QString taskId, QString account, CancellationToken token) {
                    return deleteTaskPin(std::move(taskId), account, api, std::move(token));
                },
            .now = [] { return *iso8601::parse(u"2026-03-04T09:00:00Z"); },
            .calendar = [] { return TaskCalendar{.zone = QTimeZone("Europe/London"), .firstWeekday = Qt::Monday}; },
            .accountId = signedIn.value_or(QString()),
        };
    }

    // Returns a copy, or nullopt when the id is not listed. The copy does not follow later
    // changes, so the tests look the task up again after each step.
    std::optional<TaskItem> listed(const QString &id) const
    {
        for (const TaskItem &task : model->tasks()) {
            if (task.id == id)
                return task;
        }
        return std::nullopt;
    }

    NotificationBus bus;
    std::unique_ptr<TasksViewModel> model;
};

} // namespace

TEST_F(TasksPinsBackend, ATaskPinnedForTheWeekComesBackPinnedUntilUnpinned)
{
    runTask(model->reload());
    ASSERT_TRUE(listed(kPinsDemoLaunchNotes));
    EXPECT_EQ(listed(kPinsDemoLaunchNotes)->pin, std::nullopt);

    EXPECT_TRUE(runTask(model->pin(*listed(kPinsDemoLaunchNotes), TaskPinPeriod::week)));
    // The last request is still the PUT, so the week classification below comes from the pin's
    // answer and not from a reload.
    const fake::Request put = backend.requests().last();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path(), "/api/v1/tasks/" + kPinsDemoLaunchNotes.toUtf8() + "/pin");
    // Comparing parsed documents keeps the check independent of key order and spacing.
    EXPECT_EQ(QJsonDocument::fromJson(put.body),
        QJsonDocument::fromJson(R"({"period":"week","expires_at":"2026-03-09T00:00:00Z"})"));
    EXPECT_EQ(model->pinClassification(*listed(kPinsDemoLaunchNotes)), TasksViewModel::PinClassification::week);

    // Loading again shows that the backend stored the pin, beyond the copy the model already held.
    runTask(model->reload());
    const std::optional<TaskItem> reloaded = listed(kPinsDemoLaunchNotes);
    ASSERT_TRUE(reloaded && reloaded->pin);
    EXPECT_EQ(reloaded->pin->period, TaskPinPeriod::week);
    EXPECT_EQ(reloaded->pin->expiresAt, *iso8601::parse(u"2026-03-09T00:00:00Z"));

    EXPECT_TRUE(runTask(model->unpin(*reloaded)));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    runTask(model->reload());
    EXPECT_EQ(listed(kPinsDemoLaunchNotes)->pin, std::nullopt);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(TasksPinsBackend, APinOfATaskTheBackendDoesNotHoldShowsItsFailure)
{
    runTask(model->reload());
    TaskItem unknown = *listed(kPinsDemoLaunchNotes);
    // Only the id changes; the title stays, and the error message is built from it. The space and
    // slash also test path encoding: they become %20 and %2F, which keeps the id a single path
    // segment.
    unknown.id = QStringLiteral("no such/task");
    EXPECT_FALSE(runTask(model->pin(unknown, TaskPinPeriod::today)));
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/tasks/no%20such%2Ftask/pin");
    EXPECT_EQ(model->errorMessage(), u"Couldn't pin \u201CWrite the launch notes\u201D. Try again."_qs);
}

TEST_F(TasksPinsBackend, AGatherAsksForTheWyrleAndReloadsItsTasks)
{
    runTask(model->gatherFromConnectedApps());
    const QList<fake::Request> requests = backend.requests();
    ASSERT_GE(requests.size(), 2);
    // The gather is the second to last request because the model loads the tasks again right after
    // it. No load was asked for beforehand, so hasLoaded() below rests on that one.
    const fake::Request gather = requests[requests.size() - 2];
    EXPECT_EQ(gather.path(), "/api/v1/tasks/gather");
    EXPECT_EQ(QJsonDocument::fromJson(gather.body),
        QJsonDocument::fromJson(R"({"wyrle_id":"a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22"})"));
    EXPECT_EQ(requests.last().path(), "/api/v1/wyrles/" + kPinsDemoStudio.toUtf8() + "/tasks");
    EXPECT_TRUE(model->hasLoaded());
    EXPECT_TRUE(listed(kPinsDemoLaunchNotes));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}
