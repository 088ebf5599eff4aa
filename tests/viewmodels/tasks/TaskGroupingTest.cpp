/*
 * Checks how TaskListSource sorts, groups, filters and splits tasks, with all inputs fixed in
 * memory, the current time included. Small builders add a pin, due date, gathered item or hand-off
 * turn to a plain task. GroupingInputs turns the inputs into a source, and joinedIds reduces the
 * result to one string, so an expectation checks both the members and their order. The same source
 * serves two views: grouped and pinned for the list, open and done for the board.
 */
#include "viewmodels/tasks/TaskGrouping.h"

#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

const QDateTime kGroupingNow(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

// Counts from midnight of kGroupingNow's day and may leave that day: -5 is 19:00 on 3 March and 48
// is the midnight that starts 6 March. Hours up to 12 have been reached at kGroupingNow.
QDateTime groupingHour(int hour)
{
    return QDateTime(QDate(2026, 3, 4), QTime(0, 0), QTimeZone::utc()).addSecs(hour * 3600);
}

// A task created and updated at the given hours of the day.
TaskItem groupedTask(const char *id, int createdHour, std::optional<int> updatedHour = std::nullopt)
{
    TaskItem task;
    task.id = QString::fromLatin1(id);
    task.createdAt = groupingHour(createdHour);
    if (updatedHour)
        task.updatedAt = groupingHour(*updatedHour);
    return task;
}

TaskItem withPin(TaskItem task, TaskPinPeriod period, int expiresHour)
{
    // The pin takes the task's id, so the id must be set first. The state keeps its default, which
    // leaves the expiry to decide whether the pin has run out.
    task.pin = TaskPin{.taskId = task.id, .period = period, .expiresAt = groupingHour(expiresHour)};
    return task;
}

TaskItem withDue(TaskItem task, const char *day)
{
    task.payload.dueDate = TaskDueDate::fromText(QString::fromLatin1(day));
    return task;
}

TaskItem withItem(TaskItem task, TaskGatheredItem item)
{
    task.payload.source = QStringLiteral("github");
    task.payload.item = std::move(item);
    return task;
}

TaskItem withTurn(TaskItem task, const char *turnId)
{
    task.payload.handoffTurnId = QString::fromLatin1(turnId);
    return task;
}

QString joinedIds(const QList<TaskItem> &tasks)
{
    QStringList ids;
    for (const TaskItem &task : tasks)
        ids.append(task.id);
    return ids.join(u' ');
}

// The source over fixed inputs, read at kGroupingNow unless told.
struct GroupingInputs
{
    QList<TaskItem> tasks;
    std::optional<QString> labelFilter;
    QHash<QString, TaskHandoff> live;
    QHash<QString, TaskHandoff> server;
    QDateTime now = kGroupingNow;

    // Builds a new source on each call, so a test can change now, the filter or the maps and the
    // next call works from the new values.
    TaskListSource source() const { return {tasks, labelFilter, live, server, now}; }
};

} // namespace

TEST(TaskGrouping, EachOrderKeepsPinnedTasksFirstAndTiesInListOrder)
{
    GroupingInputs in;
    in.tasks = {
        withDue(groupedTask("dueLate", 1, 2), "2026-03-20"),
        groupedTask("plain", 3, 9),
        withPin(groupedTask("week", 2), TaskPinPeriod::week, 48),
        withDue(groupedTask("dueSoon", 4, 5), "2026-03-05"),
        withPin(groupedTask("today", 0), TaskPinPeriod::today, 20),
        // A run-out day pin sorts like any unpinned task.
        withPin(groupedTask("review", 6, 7), TaskPinPeriod::today, 11),
        // The gathered item's own dates win over the task's.
        withItem(groupedTask("gathered", 9, 10), {.createdAt = groupingHour(-5), .updatedAt = groupingHour(11)}),
        groupedTask("twin", 3, 9),
    };
    struct Case
    {
        TaskSort order;
        const char *expected;
    };
    // The day pin precedes the week pin in each order, even under newest, where week (hour 2) is
    // younger than today (hour 0). Under dueDate the undated tasks follow the dated ones by latest
    // update: gathered at 11, plain and twin at 9, review at 7. plain and twin have equal dates,
    // so they keep their list order throughout.
    const Case cases[] = {
        {TaskSort::recentlyUpdated, "today week gathered plain twin review dueSoon dueLate"},
        {TaskSort::dueDate, "today week dueSoon dueLate gathered plain twin review"},
        {TaskSort::newest, "today week review dueSoon plain twin dueLate gathered"},
        {TaskSort::oldest, "today week gathered dueLate plain twin dueSoon review"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(json::rawValue(c.order).data());
        EXPECT_EQ(joinedIds(in.source().sorted(in.tasks, c.order)), QString::fromLatin1(c.expected));
    }
}

TEST(TaskGrouping, ATaskIsGroupedByFinishThenHandOffThenReviewWait)
{
    // onYou is left unset, which counts as waiting on the user. An explicit false, as in notOnYou
    // below, takes the pull request out of needsYou.
    const TaskGatheredItem pullRequest{.kind = QStringLiteral("pull_request")};
    struct Case
    {
        const char *name;
        TaskItem task;
        TaskListGroup expected;
    };
    // Its turn is live and working, so it would land in agentsAreOnIt if the status were not
    // looked at first.
    TaskItem done = withTurn(groupedTask("done", 1), "working");
    done.status = QStringLiteral("done");
    TaskItem closedLetterCase = groupedTask("Closed", 1);
    closedLetterCase.status = QStringLiteral("Closed");
    TaskItem notOnYou = withItem(groupedTask("pr-not-on-you", 1), pullRequest);
    notOnYou.payload.item->onYou = false;
    const Case cases[] = {
        {"finished, whatever its hand-off", done, TaskListGroup::done},
        {"a status differing in letter case is not finished", closedLetterCase, TaskListGroup::open},
        {"working", withTurn(groupedTask("t", 1), "working"), TaskListGroup::agentsAreOnIt},
        {"paused", withTurn(groupedTask("t", 1), "paused"), TaskListGroup::agentsAreOnIt},
        {"needs an OK", withTurn(groupedTask("t", 1), "needsOK"), TaskListGroup::needsYou},
        {"needs an answer", withTurn(groupedTask("t", 1), "needsAnswer"), TaskListGroup::needsYou},
        {"finished hand-off", withTurn(groupedTask("t", 1), "finished"), TaskListGroup::needsYou},
        {"live state wins over the backend's", withTurn(groupedTask("t", 1), "both"), TaskListGroup::agentsAreOnIt},
        {"unknown turn, pull request waiting", withTurn(withItem(groupedTask("t", 1), pullRequest), "unknown"),
            TaskListGroup::needsYou},
        {"hand-off over review wait", withTurn(withItem(groupedTask("t", 1), pullRequest), "working"),
            TaskListGroup::agentsAreOnIt},
        {"pull request not on the user", notOnYou, TaskListGroup::open},
        {"plain", groupedTask("t", 1), TaskListGroup::open},
    };
    GroupingInputs in;
    // The keys are turn ids. both is in the two maps with different states to show which map wins,
    // and unknown is in neither, so that task falls through to its pull request.
    in.live = {{u"working"_qs, TaskHandoff::working}, {u"both"_qs, TaskHandoff::working}};
    in.server = {{u"paused"_qs, TaskHandoff::paused}, {u"needsOK"_qs, TaskHandoff::needsOK},
        {u"needsAnswer"_qs, TaskHandoff::needsAnswer}, {u"finished"_qs, TaskHandoff::finished},
        {u"both"_qs, TaskHandoff::finished}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(in.source().groupOf(c.task), c.expected);
    }
}

TEST(TaskGrouping, GroupsComeInDisplayOrderWithoutTheSectionsTasksOrEmptyGroups)
{
    TaskItem finished = groupedTask("finished", 1);
    finished.status = QStringLiteral("closed");
    GroupingInputs in;
    // At hour 12 the today and week pins still hold, which keeps those tasks out of the groups.
    // The pin that ended at hour 10 lets reviewWaits back in, and its finished hand-off puts it
    // under needsYou.
    in.tasks = {
        groupedTask("open", 1),
        finished,
        withPin(groupedTask("today", 2), TaskPinPeriod::today, 20),
        withPin(groupedTask("week", 3), TaskPinPeriod::week, 40),
        withPin(withTurn(groupedTask("reviewWaits", 4), "finished"), TaskPinPeriod::today, 10),
    };
    in.server = {{u"finished"_qs, TaskHandoff::finished}};

    const QList<TaskListGroupedTasks> groups = in.source().grouped(TaskSort::oldest);
    // Ends the test on a wrong count, since the indexing below could read past the end.
    // agentsAreOnIt has no tasks here and is left out rather than returned empty.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].group, TaskListGroup::needsYou);
    EXPECT_EQ(joinedIds(groups[0].tasks), u"reviewWaits"_qs);
    EXPECT_EQ(groups[1].group, TaskListGroup::open);
    EXPECT_EQ(joinedIds(groups[1].tasks), u"open"_qs);
    EXPECT_EQ(groups[2].group, TaskListGroup::done);
    EXPECT_EQ(joinedIds(groups[2].tasks), u"finished"_qs);

    EXPECT_EQ(joinedIds(in.source().pinned(TaskPinClassification::today, TaskSort::oldest)), u"today"_qs);
    EXPECT_EQ(joinedIds(in.source().pinned(TaskPinClassification::week, TaskSort::oldest)), u"week"_qs);
    EXPECT_EQ(joinedIds(in.source().pinned(TaskPinClassification::review, TaskSort::oldest)), u"reviewWaits"_qs);

    // Once the day pin runs out the task is offered for review and grouped
    // again, without any reload.
    in.now = groupingHour(20);
    // Hour 20 is the exact expiry of the day pin, and an expiry equal to now already counts as run
    // out.
    EXPECT_EQ(joinedIds(in.source().pinned(TaskPinClassification::today, TaskSort::oldest)), QString());
    EXPECT_EQ(joinedIds(in.source().pinned(TaskPinClassification::review, TaskSort::oldest)), u"today reviewWaits"_qs);
    // needsYou still holds reviewWaits, so open stays at index 1. Its tasks were created at hours
    // 1 and 2 and come in that order.
    EXPECT_EQ(joinedIds(in.source().grouped(TaskSort::oldest)[1].tasks), u"open today"_qs);
}

TEST(TaskGrouping, TheLabelFilterPassesOnlyGatheredTasksWithThatExactLabel)
{
    const auto labelled = [](const char *id, std::optional<QList<TaskLabel>> labels) {
        return withItem(groupedTask(id, 1), {.labels = std::move(labels)});
    };
    GroupingInputs in;
    // The first task carries two labels, and one match is enough. The second differs only in
    // letter case, which must not match. The last two have no labels, one of them for want of a
    // gathered item.
    in.tasks = {
        labelled("auth", QList<TaskLabel>{{u"design"_qs, u"fff"_qs}, {u"auth"_qs, u"d73a4a"_qs}}),
        labelled("Auth", QList<TaskLabel>{{u"Auth"_qs, u"d73a4a"_qs}}),
        labelled("unlabelled", std::nullopt),
        groupedTask("manual", 1),
    };
    EXPECT_EQ(joinedIds(in.source().labelFiltered()), u"auth Auth unlabelled manual"_qs);

    in.labelFilter = u"auth"_qs;
    EXPECT_EQ(joinedIds(in.source().labelFiltered()), u"auth"_qs);
    EXPECT_EQ(joinedIds(in.source().open(TaskStage::backlog, TaskSort::oldest)), u"auth"_qs);

    // A label that no task carries empties the grouped and board views too, so callers need not
    // filter the tasks beforehand.
    in.labelFilter = u"nobody's"_qs;
    EXPECT_TRUE(in.source().grouped(TaskSort::oldest).isEmpty());
    EXPECT_TRUE(in.source().open(TaskStage::backlog, TaskSort::oldest).isEmpty());
    EXPECT_TRUE(in.source().done(TaskSort::oldest).isEmpty());
}

TEST(TaskGrouping, BoardColumnsReadTheStageAndKeepPinnedTasks)
{
    const auto staged = [](const char *id, std::optional<QString> stage) {
        TaskItem task = groupedTask(id, 1);
        task.payload.stage = std::move(stage);
        return task;
    };
    TaskItem finished = staged("finished", u"review"_qs);
    finished.status = QStringLiteral("done");
    GroupingInputs in;
    // The tasks share one creation hour, so within a column they are expected in list order.
    in.tasks = {
        staged("missing", std::nullopt),
        staged("unknown", u"blocked"_qs),
        staged("letterCase", u"In_Progress"_qs),
        staged("progress", u"in_progress"_qs),
        withPin(staged("pinnedReview", u"review"_qs), TaskPinPeriod::today, 20),
        finished,
    };
    // A missing or unrecognised stage falls back to backlog. In_Progress lands there as well,
    // since stages match by exact letter case.
    EXPECT_EQ(joinedIds(in.source().open(TaskStage::backlog, TaskSort::oldest)), u"missing unknown letterCase"_qs);
    EXPECT_EQ(joinedIds(in.source().open(TaskStage::inProgress, TaskSort::oldest)), u"progress"_qs);
    // Unlike grouped(), the board keeps tasks with an active pin. finished has the review stage
    // too, but its status moves it to done().
    EXPECT_EQ(joinedIds(in.source().open(TaskStage::review, TaskSort::oldest)), u"pinnedReview"_qs);
    EXPECT_EQ(joinedIds(in.source().done(TaskSort::oldest)), u"finished"_qs);
}

TEST(TaskGrouping, OrdersAndGroupsKeepTheirRawValues)
{
    // The orders read as snake_case keys and the groups as headings, so renaming an enumerator
    // must leave these strings as they are.
    EXPECT_EQ(json::rawValue(TaskSort::recentlyUpdated), QLatin1String("recently_updated"));
    EXPECT_EQ(json::rawValue(TaskSort::dueDate), QLatin1String("due_date"));
    EXPECT_EQ(json::rawValue(TaskSort::newest), QLatin1String("newest"));
    EXPECT_EQ(json::rawValue(TaskSort::oldest), QLatin1String("oldest"));
    EXPECT_EQ(json::rawValue(TaskListGroup::needsYou), QLatin1String("Needs you"));
    EXPECT_EQ(json::rawValue(TaskListGroup::agentsAreOnIt), QLatin1String("Agents are on it"));
    EXPECT_EQ(json::rawValue(TaskListGroup::open), QLatin1String("Open"));
    EXPECT_EQ(json::rawValue(TaskListGroup::done), QLatin1String("Done"));
}
