/*
 * Builds a TasksViewModel for the wyrle w1 whose backend is a set of closures over the fixture's
 * own fields. The closures that wait turn their arguments into one string, and the test finds a
 * call again by that string. A test puts tasks in place with show, starts model work with start,
 * then settles the waiting calls with answer or fail, which pump events before they return. The
 * closures read live, listed and sendsBlocked when they run, so a change made between two model
 * calls is seen by the next one.
 */
#pragma once

// A task list over answers the test gives: the turn states, agent loads,
// thread fetches and creations, turn starts and task changes wait in
// DeferredCalls until the test answers them (or answer at once through
// autoReply); the rest answer from the fields below. Sleeps run on the fake
// clock.

#include "base/notify/NotificationBus.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// The thread id comes from the task id, so task "a" with turn "tA" is looked up live as "tA th-a".
// The creation time is fixed, so equal arguments give equal tasks.
inline TaskItem listedTask(const QString &id, const std::optional<QString> &turnId = std::nullopt,
    const std::optional<QString> &status = std::nullopt)
{
    TaskItem task;
    task.id = id;
    task.wyrleId = QStringLiteral("w1");
    task.threadId = QStringLiteral("th-") + id;
    task.title = QStringLiteral("Task ") + id;
    task.status = status;
    task.payload.handoffTurnId = turnId;
    task.createdAt = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
    return task;
}

// An empty name falls back to the id. Two calls with the same id give equal roles, so a test can
// compare a loaded list with freshly made ones.
inline Role taskAgent(const QString &id, const QString &name = QString())
{
    Role role;
    role.id = id;
    role.wyrleId = QStringLiteral("w1");
    role.name = name.isEmpty() ? id : name;
    return role;
}

inline Thread taskThread(const QString &id)
{
    Thread thread;
    thread.id = id;
    return thread;
}

class TasksHandoffFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model =
            std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(QStringLiteral("w1")), dependencies(), bus);
        // Counts the posts of whichever list is on the bus, without looking at the sender, so the
        // count runs on when a test replaces the model.
        bus.observe<TasksDidChange>(&observer, [this](const TasksDidChange &) { ++tasksDidChange; });
    }

    void TearDown() override
    {
        // The list goes first and events are pumped after it, so that work its end sets going
        // still finds the fields the closures point to.
        model.reset();
        pumpEvents();
    }

    TasksViewModel::Dependencies dependencies()
    {
        return TasksViewModel::Dependencies{
            .loadTasks = [this](TasksViewModel::Scope, QString, CancellationToken) -> QCoro::Task<QList<TaskItem>> {
                // Answers with a copy, since show compares the model with listed afterwards. A
                // coroutine lambda keeps its captures in the closure, not in its own frame; with
                // no co_await here, this is not used after a suspension.
                co_return QList<TaskItem>(listed);
            },
            .gatherTasks = {},
            .createTask = {},
            .updateTask =
                [this](QString taskId, TaskChange change, QString account, CancellationToken token) {
                    // The change is not part of the call's string, so it is kept here for tests
                    // that check what was sent.
                    changesSent.append(change);
                    return taskChanges.take(taskId + u' ' + account, std::move(token));
                },
            .putPin = {},
            .setDue = {},
            .putReminder = {},
            .deleteReminder = {},
            .deletePin = {},
            .reviewPins = {},
            .now = [this] { return clock.now(); },
            .calendar = {},
            .turnHandoff =
                [this](QString turnId, std::optional<QString> account, CancellationToken token) {
                    // A call without an account reads "-" in its place: turn tA gives "tA uid-1"
                    // or "tA -".
                    return turnStates.take(turnId + u' ' + account.value_or(QStringLiteral("-")), std::move(token));
                },
            .liveHandoff = [this](const QString &turnId, const QString &threadId) -> std::optional<TaskHandoff> {
                // Noted before the lookup, so a question about a turn with no live session is
                // recorded too. The thread id is only recorded; the answer depends on the turn
                // alone.
                liveAsked.append(turnId + u' ' + threadId);
                const auto found = live.constFind(turnId);
                return found == live.cend() ? std::nullopt : std::optional<TaskHandoff>(*found);
            },
            .accountId = accountId,
            .getThread =
                [this](QString threadId, std::optional<QString> account, CancellationToken token) {
                    return threadFetches.take(threadId + u' ' + account.value_or(QStringLiteral("-")),
                        std::move(token));
                },
            .loadAgents = [this](QString wyrleId,
                              CancellationToken token) { return agentLoads.take(wyrleId, std::move(token)); },
            .createThread =
                [this](QString text, QString wyrleId, std::optional<QString> agentId, std::optional<QString> account,
                    CancellationToken token) {
                    // Joined with a bar because the text may itself hold spaces; an absent agent
                    // or account still takes its place as "-".
                    return threadCreations.take(QStringList{text, wyrleId, agentId.value_or(QStringLiteral("-")),
                                                    account.value_or(QStringLiteral("-"))}
                                                    .join(u'|'),
                        std::move(token));
                },
            .startTurn =
                [this](Thread thread, QString text, std::optional<Role> agent, CancellationToken token) {
                    return turnStarts.take(
                        QStringList{thread.id, text, agent ? agent->id : QStringLiteral("-")}.join(u'|'),
                        std::move(token));
                },
            .agentSendsBlocked = [this] { return sendsBlocked; },
            .sleep = [this](std::chrono::milliseconds duration,
                         CancellationToken token) { return clock.sleep(duration, std::move(token)); },
        };
    }

    // The list as a load for the signed-in user applies it.
    void show(QList<TaskItem> tasks)
    {
        // listed keeps these tasks, so a later load that the model starts itself gets them again.
        listed = std::move(tasks);
        runTask(model->load(TasksViewModel::makeFlag()));
        // Checks that the load kept content and order, which lets tests index tasks() as they
        // wrote the list. A failed ASSERT leaves show only, not the calling test.
        ASSERT_EQ(model->tasks(), listed);
    }

    // Starts work at once; pump and look at the outcome.
    template <typename T>
    QCoro::Task<void> start(QCoro::Task<T> work, TaskOutcome<T> &outcome)
    {
        return collect(std::move(work), outcome);
    }

    // Answers the first call not answered yet whose arguments are args.
    template <typename T, typename V>
    static void answer(DeferredCalls<T> &calls, const QString &args, V value)
    {
        // Goes by reference so that the stored call is the one finished. Of two open calls with
        // the same arguments, the one sent first is answered.
        for (auto &call : calls.calls) {
            if (call.args == args && !call.reply.isFinished()) {
                call.reply.finish(std::move(value));
                // Pumping may resume the model and append a new call to the list being walked, so
                // the loop must be left right after it.
                pumpEvents();
                return;
            }
        }
        ADD_FAILURE() << "no open call " << args.toStdString() << " among "
                      << calls.argsSent().join(u',').toStdString();
    }

    // Works like answer but ends the call with an exception. E keeps its own type, so the model
    // can tell Cancelled from an ordinary error.
    template <typename T, typename E>
    static void fail(DeferredCalls<T> &calls, const QString &args, E error)
    {
        for (auto &call : calls.calls) {
            if (call.args == args && !call.reply.isFinished()) {
                call.reply.fail(std::make_exception_ptr(std::move(error)));
                pumpEvents();
                return;
            }
        }
        ADD_FAILURE() << "no open call " << args.toStdString();
    }

    FakeClock clock;
    NotificationBus bus;
    QObject observer;
    int tasksDidChange = 0;
    const QString accountId = QStringLiteral("uid-1");
    bool sendsBlocked = false;
    QList<TaskItem> listed;
    // Keyed by turn id; a turn without an entry has no live session.
    QHash<QString, TaskHandoff> live;
    QStringList liveAsked;
    QList<TaskChange> changesSent;
    // The two optionals differ: an autoReply of outer nullopt leaves the call waiting, while an
    // inner nullopt is a real answer that the turn has no state.
    DeferredCalls<std::optional<TaskHandoff>> turnStates;
    DeferredCalls<QList<Role>> agentLoads;
    DeferredCalls<Thread> threadFetches;
    DeferredCalls<Thread> threadCreations;
    DeferredCalls<std::optional<QString>> turnStarts;
    DeferredCalls<TaskItem> taskChanges;
    // Declared last and so destroyed first, before the bus, clock and calls its closures use.
    std::unique_ptr<TasksViewModel> model;
};

} // namespace quorell::test
