#pragma once

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

inline std::exception_ptr tasksHttpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

inline std::exception_ptr tasksCancellation()
{
    return std::make_exception_ptr(Cancelled());
}

inline TaskItem sampleTask(const QString &id, std::optional<QString> title = std::nullopt)
{
    TaskItem task;
    task.id = id;
    task.title = title ? title : std::optional<QString>(QStringLiteral("Task ") + id);
    task.wyrleId = QStringLiteral("w1");
    task.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    return task;
}

// How a held list load or gather is named: the scope's wyrle ("me" for the
// person's own tasks) and the account it runs for.
inline QString tasksLoadKey(const TasksViewModel::Scope &scope, const QString &account)
{
    return scope.wyrleId().value_or(QStringLiteral("me")) + u' ' + account;
}

inline QStringList taskIds(const QList<TaskItem> &tasks)
{
    QStringList ids;
    for (const TaskItem &task : tasks)
        ids.append(task.id);
    return ids;
}

// A task list over deferred backend calls that the test answers in any
// order. Calls read "<what> <account>" with the body where there is one.
// The time and the calendar are plain fields the test changes; the posts of
// "tasksDidChange" are counted, those of the current list and all of them.
class TasksFixture : public ::testing::Test
{
protected:
    explicit TasksFixture(TasksViewModel::Scope scope = TasksViewModel::Scope::wyrle(QStringLiteral("w1")))
        : scope(std::move(scope))
    {
        bus.observe<TasksDidChange>(&observer, [this](const TasksDidChange &posted) {
            ++allPosts;
            if (posted.object == model.get())
                ++changePosts;
        });
        makeList();
    }

    // A list of its own, as each content makes one; the one before goes
    // with whatever it still waits for.
    void makeList() { model = std::make_unique<TasksViewModel>(scope, listDependencies(), bus); }

    virtual ~TasksFixture() override = default;
    // What the lists this fixture makes are given.
    virtual TasksViewModel::Dependencies listDependencies() { return dependencies(); }

    // A backend that answers whether or not anyone still waits, so that a
    // reply can land after the list went.
    bool repliesOutliveTheList = false;
    CancellationToken heard(CancellationToken token) const
    {
        return repliesOutliveTheList ? CancellationToken{} : std::move(token);
    }

    TasksViewModel::Dependencies dependencies()
    {
        return {
            .loadTasks =
                [this](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    return loads.take(tasksLoadKey(scope, account), heard(std::move(token)));
                },
            .gatherTasks =
                [this](TasksViewModel::Scope scope, QString account, CancellationToken token) {
                    return gathers.take(tasksLoadKey(scope, account), heard(std::move(token)));
                },
            .putPin =
                [this](QString taskId, TaskPinRequest pin, QString account, CancellationToken token) {
                    return pinPuts.take(taskId + u' ' + compactJsonText(pin.toJson()) + u' ' + account,
                        heard(std::move(token)));
                },
            .deletePin =
                [this](QString taskId, QString account, CancellationToken token) {
                    return pinDeletes.take(taskId + u' ' + account, heard(std::move(token)));
                },
            .reviewPins =
                [this](TaskPinReviewRequest review, QString account, CancellationToken token) {
                    return reviews.take(compactJsonText(review.toJson()) + u' ' + account, heard(std::move(token)));
                },
            .now = [this] { return now; },
            .calendar = [this] { return calendar; },
            .accountId = accountId,
            .sleep = [this](std::chrono::milliseconds duration,
                         CancellationToken token) { return clock.sleep(duration, std::move(token)); },
        };
    }

    // Reloads and answers the load with tasks.
    void loadWith(QList<TaskItem> tasks)
    {
        TaskOutcome<void> reloaded;
        auto running = collect(model->reload(), reloaded);
        ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty() && !loads.calls.last().reply.isFinished(); }));
        loads.calls.last().reply.finish(std::move(tasks));
        ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
    }

    const TasksViewModel::Scope scope;
    FakeClock clock;
    const QString accountId = QStringLiteral("u1");
    QDateTime now{QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()};
    TaskCalendar calendar{};
    DeferredCalls<QList<TaskItem>> loads;
    DeferredCalls<void> gathers;
    DeferredCalls<TaskPin> pinPuts;
    DeferredCalls<void> pinDeletes;
    DeferredCalls<TaskPinReviewResponse> reviews;
    NotificationBus bus;
    QObject observer;
    int changePosts = 0;
    int allPosts = 0;
    std::unique_ptr<TasksViewModel> model;
};

} // namespace quorell::test
