/*
 * Drives TaskCreationPresentation from the start of a task creation to the alert that reports it,
 * using real widgets and a create handler that each test chooses. The fixture wires in recorders,
 * so a test can compare what the user sees (sheet, notice, alert) with what went out (drafts, bus
 * notifications, refresh requests, analytics events). Inputs are set first, then the sheet is
 * opened or the model called directly. The handler's replies never suspend, so a submit has run to
 * its end when the call returns and the tests assert without waiting.
 */
#include "ui/message/TaskCreationPresentation.h"

#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"
#include "tests/ui/message/TaskReplyMessage.h"
#include "ui/tasks/CreateTasksReviewSheet.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A presentation over a real analytics service whose events are recorded, on
// a bus and a thread-list refresh that record what reaches them.
class TaskCreationPresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(480, 480);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation = new TaskCreationPresentation(
            {
                .analytics = analytics.service,
                .bus = bus,
                .requestThreadListRefresh =
                    [this](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                        refreshes.append({wyrleId, threadId});
                    },
            },
            host);
        // The observer dereferences presentation, so it has to be registered after the assignment
        // above. It samples the sheet and the alert at the moment of the post, because by the time
        // submit() returns the sheet has already gone and the alert is up.
        bus.observe<ThreadMessagesShouldRefresh>(&host, [this](const ThreadMessagesShouldRefresh &n) {
            notifications.append(n);
            // Posted while the sheet is still up and before any alert.
            sheetUpAtNotification = presentation->sheet() && presentation->sheet()->isVisible();
            alertAtNotification = presentation->alert() != nullptr;
        });
    }

    // googletest runs TearDown even when an ASSERT in SetUp failed; presentation is then still
    // null and the delete does nothing. Otherwise it goes here, while the host, the bus and the
    // lists its callbacks write to are still alive as members.
    void TearDown() override { delete presentation; }

    void answer(std::function<CreateTasksFromSourceResponse()> reply)
    {
        // The lambda is no coroutine itself: it records the drafts and passes a copy of reply to
        // respond(). If it used co_await or co_return directly, its captures would live in the
        // closure rather than in the coroutine frame, and would dangle if the closure went first.
        presentation->setInputs(test::taskReplyMessage(),
            [this, reply](QList<CreateTaskDraft> drafts) -> QCoro::Task<CreateTasksFromSourceResponse> {
                sent.append(drafts);
                return respond(reply);
            });
    }

    static QCoro::Task<CreateTasksFromSourceResponse> respond(std::function<CreateTasksFromSourceResponse()> reply)
    {
        // A reply that throws does so inside the coroutine, so the exception travels in the task
        // and surfaces where the task is awaited, as a failed request would, instead of escaping
        // from the handler call.
        co_return reply();
    }

    // Declared before analytics, which is constructed from it; members are initialized in
    // declaration order.
    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    NotificationBus bus;
    QWidget host;
    TaskCreationPresentation *presentation = nullptr;
    // One pair for each refresh request: the wyrle id first, then the thread id.
    QList<QPair<std::optional<QString>, std::optional<QString>>> refreshes;
    QList<ThreadMessagesShouldRefresh> notifications;
    QList<QList<CreateTaskDraft>> sent;
    // This flag and the next start at the values the create test rejects, so its checks pass only
    // if the observer really ran.
    bool sheetUpAtNotification = false;
    bool alertAtNotification = true;
};

TEST_F(TaskCreationPresentationTest, ACreateShowsTheResultOnlyAfterTheSheetHasGone)
{
    answer([] { return CreateTasksFromSourceResponse{.createdCount = 2}; });
    presentation->startCreatingTasks();
    EXPECT_EQ(analytics.client.named(QStringLiteral("action_intent")).size(), 1);
    CreateTasksReviewSheet *sheet = presentation->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->drafts().size(), 2);
    EXPECT_EQ(sheet->drafts()[0].title, QStringLiteral("Book the venue"));

    sheet->submit();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sheetUpAtNotification);
    EXPECT_FALSE(alertAtNotification);
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].threadId, QStringLiteral("thread-7"));
    EXPECT_EQ(notifications[0].wyrleId, std::nullopt);
    ASSERT_EQ(refreshes.size(), 1);
    // taskReplyMessage() sets thread-7 and no wyrle id, so both the notification and the refresh
    // carry the thread alone.
    EXPECT_EQ(refreshes[0].first, std::nullopt);
    EXPECT_EQ(refreshes[0].second, std::optional<QString>(QStringLiteral("thread-7")));

    // By now the notice has moved from pending to shown: it is held back while the sheet is up and
    // becomes the alert once the sheet is gone.
    EXPECT_FALSE(presentation->isReviewingTasks());
    EXPECT_EQ(presentation->createTasksAttempt(), std::nullopt);
    EXPECT_EQ(presentation->pendingTaskActionNotice(), std::nullopt);
    ASSERT_TRUE(presentation->taskActionNotice());
    EXPECT_EQ(presentation->taskActionNotice()->title, QStringLiteral("Tasks Updated"));
    EXPECT_EQ(presentation->taskActionNotice()->message, QStringLiteral("Created 2 tasks"));
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("success")});

    auto *alert = qobject_cast<QMessageBox *>(presentation->alert());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Tasks Updated"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Created 2 tasks"));
    // Pressing OK clears the notice as well as answering the box, so the same result is not left
    // standing for a later alert.
    alert->button(QMessageBox::Ok)->click();
    EXPECT_EQ(presentation->taskActionNotice(), std::nullopt);
}

TEST_F(TaskCreationPresentationTest, TheNoticeSumsUpTheCounts)
{
    struct Case
    {
        qint64 created;
        qint64 existing;
        QString message;
    };
    // Created tasks take precedence: with 3 created and 4 existing the message speaks of the 3
    // only. Existing ones are mentioned when nothing was created, and both wordings have a
    // singular, as the rows with a count of 1 show.
    const QList<Case> cases{
        {0, 0, QStringLiteral("No tasks created")},
        {0, 2, QStringLiteral("Tasks already exist")},
        {0, 1, QStringLiteral("Task already exists")},
        {1, 0, QStringLiteral("Created 1 task")},
        {3, 4, QStringLiteral("Created 3 tasks")},
    };
    for (const Case &c : cases) {
        answer([c] { return CreateTasksFromSourceResponse{.createdCount = c.created, .existingCount = c.existing}; });
        // Calling the model directly bypasses the sheet, so nothing is dismissed and the notice
        // stays pending, where the loop can read it. All cases share one presentation, so each
        // pass must replace the notice of the pass before.
        const CreateTasksFromSourceResponse response = test::runTask(presentation->model().createTasks({}));
        EXPECT_EQ(response.createdCount, c.created);
        ASSERT_TRUE(presentation->pendingTaskActionNotice());
        EXPECT_EQ(presentation->pendingTaskActionNotice()->message, c.message);
    }
    // Without an attempt no analytics event goes out; the refreshes still do.
    EXPECT_TRUE(analytics.client.named(QStringLiteral("action_result")).isEmpty());
    // Five cases give five notifications and five refreshes, so even a reply that created nothing
    // asks for both.
    EXPECT_EQ(notifications.size(), cases.size());
    EXPECT_EQ(refreshes.size(), cases.size());
}

TEST_F(TaskCreationPresentationTest, AFailureStaysInTheSheetAndClosesTheAttemptAsFailed)
{
    answer([]() -> CreateTasksFromSourceResponse { throw test::SampleError(); });
    presentation->startCreatingTasks();
    CreateTasksReviewSheet *sheet = presentation->sheet();
    ASSERT_NE(sheet, nullptr);
    sheet->submit();
    // Unlike a success, a failure leaves the sheet open with submitting switched off again, so the
    // user can read the error and try once more.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->errorMessage(), std::optional<QString>(QStringLiteral("The sample failed.")));
    EXPECT_FALSE(sheet->isSubmitting());
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("failure")});
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(refreshes.isEmpty());
    EXPECT_EQ(presentation->pendingTaskActionNotice(), std::nullopt);

    // Closing it then shows nothing; the failed attempt is not counted again.
    sheet->reject();
    EXPECT_FALSE(presentation->isReviewingTasks());
    EXPECT_EQ(presentation->alert(), nullptr);
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("failure")});
}

TEST_F(TaskCreationPresentationTest, ClosingTheSheetCancelsTheAttemptOnceAndShowsNoAlert)
{
    answer([] { return CreateTasksFromSourceResponse{}; });
    presentation->startCreatingTasks();
    ASSERT_NE(presentation->sheet(), nullptr);
    presentation->sheet()->reject();
    EXPECT_FALSE(presentation->isReviewingTasks());
    EXPECT_EQ(presentation->createTasksAttempt(), std::nullopt);
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("cancelled")});
    EXPECT_EQ(presentation->alert(), nullptr);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(TaskCreationPresentationTest, WithoutAHandlerTheSheetSaysCreationIsUnavailableAndNothingIsLogged)
{
    presentation->setInputs(test::taskReplyMessage(), {});
    // Opens the sheet without startCreatingTasks(), so no attempt is begun and no action_intent
    // event is logged.
    presentation->setReviewingTasks(true);
    CreateTasksReviewSheet *sheet = presentation->sheet();
    ASSERT_NE(sheet, nullptr);
    sheet->submit();
    EXPECT_EQ(sheet->errorMessage(), std::optional<QString>(QStringLiteral("Task creation is unavailable.")));
    // Only the service's own session start.
    EXPECT_EQ(analytics.client.names(), QStringList{QStringLiteral("session_start")});
    EXPECT_TRUE(notifications.isEmpty());
    EXPECT_TRUE(refreshes.isEmpty());
}

} // namespace
} // namespace quorell
