/*
 * Drives a ScheduledTasksModel through a real ScheduledTaskService and HTTP client against a fake
 * backend. The fixture answers the list, update and delete routes from one JSON array, which the
 * update handler changes in place, so a later list load would see the switch. The single test is
 * one ordered scenario: load, show inactive tasks, switch one off, delete another. Each step
 * builds on the rows and the request log left by the one before.
 */
#include "app/root/ScheduledTasksLive.h"

#include "services/scheduledtasks/AutomationChanges.h"
#include "services/scheduledtasks/ScheduledTaskService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/scheduledtasks/ScheduledTaskReplies.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

QJsonObject liveListTask(const QString &id, const QString &title, bool active, const QString &wyrleId = u8("w-1"))
{
    QJsonObject task = test::scheduledTaskReply(title, id);
    task.insert(u8("is_active"), active);
    task.insert(u8("wyrle_id"), wyrleId);
    return task;
}

// The list's model through a real service and client against a backend
// that keeps its automations as the demo does.
class ScheduledTasksLiveTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // s3 belongs to another wyrle than the model's w-1, so it must be missing from every
        // expected list. s2 is inactive and shows up only after the toggle.
        stored = QJsonArray{liveListTask(u8("s1"), u8("Digest"), true), liveListTask(u8("s2"), u8("Paused one"), false),
            liveListTask(u8("s3"), u8("Elsewhere"), true, u8("w-2")), liveListTask(u8("s4"), u8("Review"), true)};
        backend.on("GET", "/api/v1/scheduled-tasks").always([this](const fake::Request &request) {
            // A missing query item reads as an empty string, so a plain list request counts as
            // active tasks only.
            const bool inactive =
                QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(u8("include_inactive")) == u8("true");
            QJsonArray listed;
            for (const QJsonValue &task : stored) {
                if (inactive || task[u8("is_active")].toBool())
                    listed.append(task);
            }
            return fake::Reply::json(listed);
        });
        backend.on("PATCH", "/api/v1/scheduled-tasks/{id}").always([this](const fake::Request &request) {
            for (qsizetype index = 0; index < stored.size(); ++index) {
                QJsonObject task = stored[index].toObject();
                if (task[u8("id")].toString() != request.pathParams.value(u8("id")))
                    continue;
                // The change is written back to the array because task is a copy; without the
                // replace the next list would still carry the old flag.
                task.insert(u8("is_active"), QJsonDocument::fromJson(request.body)[u8("is_active")]);
                stored.replace(index, task);
                return fake::Reply::json(task);
            }
            return fake::Reply::json(QJsonObject{{u8("detail"), u8("Not found")}}, 404);
        });
        // The reply leaves the stored array as it is. A reload after the delete would bring s4
        // back, so the row can only vanish through the model's own bookkeeping.
        backend.on("DELETE", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::empty());
        model = std::make_unique<ScheduledTasksModel>(
            automationslive::listDependencies({
                .service = std::make_shared<ScheduledTaskService>(
                    ScheduledTaskService::Dependencies{.api = *client, .printLine = [](const QString &) {}}),
                .userId = signedIn.value_or(QString()),
                .analytics = analytics.service(),
                .changes = changes,
            }),
            u8("w-1"));
    }

    QStringList rowTitles() const
    {
        QStringList titles;
        for (const ScheduledTask &task : model->rows())
            titles.append(task.title);
        return titles;
    }

    qsizetype requestsOf(const QByteArray &method) const
    {
        qsizetype count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const fake::Request &request : backend.requests())
            count += request.method == method;
        return count;
    }

    QJsonArray stored;
    test::RecordedSurfaceViews analytics;
    AutomationChanges changes;
    // Declared last, so it is destroyed before the changes and analytics objects it was built
    // with.
    std::unique_ptr<ScheduledTasksModel> model;
};

TEST_F(ScheduledTasksLiveTest, LoadsSwitchesOffAndDeletesWithoutAReload)
{
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return !model->loading(); }));
    EXPECT_EQ(rowTitles(), (QStringList{u8("Digest"), u8("Review")}));

    model->toggleShowInactive();
    ASSERT_TRUE(test::pumpUntil([&] { return rowTitles().size() == 3; }));
    // Inactive tasks come after the active ones, although the backend lists s2 between s1 and s4.
    EXPECT_EQ(rowTitles(), (QStringList{u8("Digest"), u8("Review"), u8("Paused one")}));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks?include_inactive=true");

    model->setActive(u8("s1"), false);
    ASSERT_TRUE(test::pumpUntil([&] {
        const std::optional<ScheduledTask> digest = model->task({u8("s1")});
        return digest && !digest->isActive;
    }));
    EXPECT_EQ(rowTitles(), (QStringList{u8("Digest"), u8("Review"), u8("Paused one")}))
        << "switched off here, it keeps its place until the page is left";
    ASSERT_EQ(requestsOf("PATCH"), 1);
    // Index 2 is the PATCH: the two list loads, without and with inactive tasks, take 0 and 1.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests()[2].body), QJsonDocument::fromJson(R"({"is_active":false})"));

    const qsizetype loads = requestsOf("GET");
    model->beginDelete(u8("s4"), AnalyticsEntryPoint::inlineContent);
    model->confirmDelete();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return rowTitles().size() == 2; }));
    // One more pass of the event loop lets a stray reload reach the backend before the requests
    // are counted.
    test::pumpEvents();
    EXPECT_EQ(backend.requests().last().method, "DELETE");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/scheduled-tasks/s4");
    EXPECT_EQ(requestsOf("GET"), loads) << "a delete reloads nothing";
    EXPECT_FALSE(model->actionError());
}

} // namespace
} // namespace quorell
