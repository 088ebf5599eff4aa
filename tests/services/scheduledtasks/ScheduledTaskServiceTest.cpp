/*
 * Runs ScheduledTaskService against a fake backend and checks both the request it sends and the
 * line it prints. The first fixture works with scripted replies; the second derives from it, adds
 * the demo backend and signs in the demo user, so a change made by one call shows in the next read
 * of the same test. The calls take the user they are meant for, and one meant for somebody not
 * signed in fails unsent. Task details, grant renewal and run history are read through free
 * functions on the same client, not through the service.
 */
#include "services/scheduledtasks/ScheduledTaskService.h"

#include "api/client/APIError.h"
#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "api/wyrles/WyrleAutomationRunsAPI.h"
#include "models/tasks/AutomationRun.h"
#include "models/tasks/AutomationGrant.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/scheduledtasks/ScheduledTaskReplies.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

class ScheduledTaskServiceTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Printed lines land in `lines` in the order they come, so a test can also assert that
        // nothing was printed.
        service = std::make_unique<ScheduledTaskService>(ScheduledTaskService::Dependencies{.api = *client,
            .printLine = [this](const QString &line) { lines.append(line); }});
    }

    QStringList lines;
    // Destroyed before `lines`, which its print callback writes to.
    std::unique_ptr<ScheduledTaskService> service;
};

} // namespace

TEST_F(ScheduledTaskServiceTest, ListsInReplyOrderForTheUserItBeganFor)
{
    // The replies are handed out in turn: two tasks with s2 first, then an empty list. Finding s2
    // at index 0 shows that the service does not sort.
    backend.on("GET", "/api/v1/scheduled-tasks")
        .once(fake::Reply::json(QJsonArray{scheduledTaskReply(u8("B"), u8("s2")), scheduledTaskReply(u8("A"))}))
        .once(fake::Reply::json(QJsonArray()));
    // With true the query include_inactive=true is sent; with false the query is left out
    // altogether rather than sent as false.
    const QList<ScheduledTask> tasks = runTask(service->loadScheduledTasks(true, u8("uid-1")));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].id, u8("s2"));
    EXPECT_EQ(sent().target, "/api/v1/scheduled-tasks?include_inactive=true");
    EXPECT_TRUE(runTask(service->loadScheduledTasks(false, u8("uid-1"))).isEmpty());
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks");
    EXPECT_EQ(lines, (QStringList{u8("📅 Loaded 2 scheduled tasks"), u8("📅 Loaded 0 scheduled tasks")}));

    // The call still names uid-1 while uid-2 is signed in. It fails before sending, so the request
    // count stays at 2.
    signedIn = u8("uid-2");
    EXPECT_TRUE(apiErrorOf(service->loadScheduledTasks(false, u8("uid-1"))));
    EXPECT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(lines.size(), 2) << "a failed call prints nothing";
}

TEST_F(ScheduledTaskServiceTest, ASwitchSendsOnlyIsActiveAndNamesTheReturnedTask)
{
    backend.on("PATCH", "/api/v1/scheduled-tasks/{id}")
        .always(fake::Reply::json(scheduledTaskReply(u8("Morning digest"))));
    // The request goes by the id s1, but the printed line takes its title from the task in the
    // reply.
    const ScheduledTask task = runTask(service->setActive(u8("s1"), false, u8("uid-1")));
    EXPECT_EQ(task.title, u8("Morning digest"));
    EXPECT_EQ(sent().method, "PATCH");
    // Both sides are parsed before comparing, so spacing does not matter, while an extra key next
    // to is_active would fail the test.
    EXPECT_EQ(QJsonDocument::fromJson(sent().body), QJsonDocument::fromJson(R"({"is_active":false})"));
    EXPECT_EQ(lines, QStringList{u8("📅 Updated task: Morning digest")});
}

TEST_F(ScheduledTaskServiceTest, HoldsGoToTheKindsPathInBothDirectionsAndPrintNothing)
{
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}/automation/holds/{kind}/{resource}")
        .always(fake::Reply::json(scheduledTaskDetailReply()));
    backend.on("PUT", "/api/v1/scheduled-tasks/{id}/automation/holds/{kind}/{resource}")
        .always(fake::Reply::json(scheduledTaskDetailReply()));
    // The boolean picks the method: false takes the hold away with DELETE, true puts it back with
    // PUT. The kind becomes a path segment, mcpServer giving mcp_server, and the resource id is
    // escaped, "srv 1" giving srv%201.
    runTask(service->setAutomationHold(u8("t1"), GrantItemKind::mcpServer, u8("srv 1"), false, u8("uid-1")));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks/t1/automation/holds/mcp_server/srv%201");
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
    // The slash must become %2F, or the id would split into two segments and miss the route.
    runTask(service->setAutomationHold(u8("t1"), GrantItemKind::connectedApp, u8("app/2"), true, u8("uid-1")));
    EXPECT_EQ(backend.requests().last().method, "PUT");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks/t1/automation/holds/connected_app/app%2F2");
    runTask(service->setAutomationHold(u8("t1"), GrantItemKind::providerAccount, u8("a1"), true, u8("uid-1")));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks/t1/automation/holds/provider_account/a1");
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ScheduledTaskServiceTest, ARevocationAnswersWhatWasRevokedAndFailuresPrintNothing)
{
    // The two fields of the first reply disagree on purpose: the result is true, so `revoked`
    // decides and not `success`. The second reply has no `revoked` and must end in an error
    // instead of being read as false.
    backend.on("POST", "/api/v1/scheduled-tasks/{id}/automation/revoke")
        .once(fake::Reply::json(object(R"({"success":false,"revoked":true})")))
        .once(fake::Reply::json(object(R"({"success":true})")));
    EXPECT_TRUE(runTask(service->revokeAutomationGrant(u8("t1"), u8("uid-1"))));
    EXPECT_TRUE(apiErrorOf(service->revokeAutomationGrant(u8("t1"), u8("uid-1"))));
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(QJsonObject(), 500));
    EXPECT_TRUE(apiErrorOf(service->deleteTask(u8("t1"), u8("uid-1"))));
    // Only the first revocation printed. Neither the unreadable reply nor the deletion answered
    // with 500 left a line.
    EXPECT_EQ(lines, QStringList{u8("📅 Revoked automation grant for task: t1")});
}

namespace {

// Over the demo backend, as the run command shows it.
class ScheduledTaskServiceDemoTest : public ScheduledTaskServiceTest
{
protected:
    void SetUp() override
    {
        // Builds the service and the backend that the demo routes are then added to. Afterwards
        // `signedIn` holds the demo user, which the tests pass as the expected user.
        ScheduledTaskServiceTest::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }
};

} // namespace

TEST_F(ScheduledTaskServiceDemoTest, TheDemosAutomationsAreListedSwitchedAndRead)
{
    const QList<ScheduledTask> active = runTask(service->loadScheduledTasks(false, signedIn));
    ASSERT_EQ(active.size(), 3);
    EXPECT_EQ(active[0].title, u8("Morning digest"));
    const QList<ScheduledTask> all = runTask(service->loadScheduledTasks(true, signedIn));
    ASSERT_EQ(all.size(), 4);

    // Three of the four tasks are active and this is the fourth: once it is switched on, the list
    // of active tasks grows from 3 to 4.
    const ScheduledTask switched = runTask(service->setActive(all[1].id, true, signedIn));
    EXPECT_TRUE(switched.isActive);
    EXPECT_EQ(runTask(service->loadScheduledTasks(false, signedIn)).size(), 4);

    // Reads the detail of the first task before it is deleted below.
    const ScheduledTaskDetail detail = runTask(fetchScheduledTaskDetail(all[0].id, signedIn, *client));
    EXPECT_EQ(detail.automation.status, u8("active"));
    runTask(service->deleteTask(all[0].id, signedIn));
    // Inactive tasks are included here, so going from 4 to 3 can only come from the deletion.
    EXPECT_EQ(runTask(service->loadScheduledTasks(true, signedIn)).size(), 3);
}

TEST_F(ScheduledTaskServiceDemoTest, ARenewedGrantStopsAskingInTheRunsSinceAVisit)
{
    const QString wyrleId = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    // The moment of the visit is fixed in UTC, so the runs counted as later do not depend on the
    // machine's time zone.
    const QDateTime visit(QDate(2025, 3, 2), QTime(10, 20), Qt::UTC);
    // Fetches the runs afresh on each call and flattens them to "title status reason", with "-"
    // where a run has no skip reason.
    const auto kinds = [&] {
        QStringList seen;
        for (const AutomationRun &run : runTask(fetchAutomationRuns(wyrleId, visit, *signedIn, *client)))
            seen << run.taskTitle + u8(" ") + run.status + u8(" ") + run.skipReason.value_or(u8("-"));
        return seen;
    };
    EXPECT_EQ(kinds(),
        (QStringList{u8("Morning digest completed -"), u8("Friday notes review skipped paused"),
            u8("Inbox sweep skipped grant_expired"), u8("Invoice reminders failed -")}));

    const ScheduledTaskDetail renewed = runTask(reauthorizeScheduledTaskAutomation(
        u8("e5f6a7b8-0003-4c00-8000-000000000003"), std::nullopt, signedIn, *client));
    EXPECT_EQ(renewed.automation.status, u8("active"));
    // Has to be checked before kinds() is called again, since that call would become the last
    // request. With no optional argument given, the body is an empty object and not an empty body.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body), QJsonDocument(QJsonObject{}));
    // Only the run skipped for grant_expired is gone. The one skipped because its task is paused
    // stays, as renewing a grant does not touch it.
    EXPECT_EQ(kinds(),
        (QStringList{u8("Morning digest completed -"), u8("Friday notes review skipped paused"),
            u8("Invoice reminders failed -")}));
}

TEST_F(ScheduledTaskServiceDemoTest, TheDigestsPlanAndHoldingsChangeAndItsGrantIsRevoked)
{
    const QString digest = u8("e5f6a7b8-0001-4c00-8000-000000000001");
    const QString drive = u8("a1b2c3d4-0002-4e00-8000-000061020002");
    const ScheduledTaskDetail shown = runTask(fetchScheduledTaskDetail(digest, signedIn, *client));
    ASSERT_TRUE(shown.executionSpec);
    EXPECT_EQ(shown.executionSpec->toolPlan.size(), 3);
    ASSERT_TRUE(shown.automation.holds);
    // The starting point for the steps below: one connected app held and one already removed.
    EXPECT_EQ(shown.automation.holds->connectedApps.size(), 1);
    EXPECT_EQ(shown.automation.holds->removed.connectedApps.size(), 1);

    // Taking the hold away moves the app over instead of forgetting it: held goes from 1 to 0,
    // removed from 1 to 2.
    const ScheduledTaskDetail out =
        runTask(service->setAutomationHold(digest, GrantItemKind::connectedApp, drive, false, signedIn));
    EXPECT_TRUE(out.automation.holds->connectedApps.isEmpty());
    EXPECT_EQ(out.automation.holds->removed.connectedApps.size(), 2);
    runTask(service->setAutomationHold(digest, GrantItemKind::connectedApp, drive, true, signedIn));
    // Put back a second time: no longer among the removed, so the backend refuses.
    EXPECT_EQ(apiErrorOf(service->setAutomationHold(digest, GrantItemKind::connectedApp, drive, true, signedIn))
                  ->httpStatus(),
        409);

    // Only the prompt is set in the request; it comes back as the plan's objective.
    const ScheduledTaskDetail replanned = runTask(
        service->updateExecutionSpec(digest, SetExecutionSpecRequest{.prompt = u8("Only the urgent mail")}, signedIn));
    EXPECT_EQ(replanned.executionSpec->objective, u8("Only the urgent mail"));
    EXPECT_TRUE(runTask(service->revokeAutomationGrant(digest, signedIn)));
    // Read again from the backend, so the revoked status is the stored one and not merely the
    // answer to the call.
    EXPECT_EQ(runTask(fetchScheduledTaskDetail(digest, signedIn, *client)).automation.status, u8("revoked"));
}
