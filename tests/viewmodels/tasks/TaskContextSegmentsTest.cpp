// The pieces of the line under a task's title, in their order and kinds.

#include "viewmodels/tasks/TaskContextSegments.h"

#include "tests/support/TestText.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using Kind = TaskContextSegment::Kind;

// Wednesday 4 March 2026 at 10:00 UTC. A due day of 2026-03-03 is one day past, so it reads "Due
// Tue, Mar 3" and is overdue as long as the task is open.
const QDateTime contextNow(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());
const QLocale contextLocale(QLocale::English, QLocale::UnitedStates);

TaskItem contextTask()
{
    TaskItem task;
    task.id = u8("t1");
    task.title = u8("Ship it");
    return task;
}

// Fixes the moment, the calendar and the locale, so the tests differ only in the context they pass
// and no result depends on the machine's clock or language.
QList<TaskContextSegment> contextSegments(const TaskContext &context)
{
    return taskContextSegments(context, contextNow, TaskCalendar{}, contextLocale);
}

// A pull request from GitHub whose requestedBy is set counts as a review waiting for the user,
// with no hand-off involved. The thread title has no effect unless the context sets showsThread.
TaskItem reviewRequested()
{
    TaskItem task = contextTask();
    task.payload.source = u8("github");
    task.payload.item = TaskGatheredItem{.kind = u8("pull_request"), .requestedBy = u8("Ana")};
    task.threadTitle = u8("Release thread");
    return task;
}

// Fills nearly every place of the line at once, because only a full context can prove the order:
// whose thread, wyrle, pin, due date, who is on it, reference, then status or stage.
TEST(TaskContextSegments, ComeInOrderWithTheirKinds)
{
    TaskItem task = contextTask();
    task.threadIsAnothers = true;
    task.payload.dueDate = TaskDueDate::fromText(u8("2026-03-03"));
    task.payload.stage = u8("in_progress");
    task.status = u8("closed");
    // The lead words are given but not expected below. The hand-off words take the single place
    // for who is on the task.
    const TaskContext context{.task = task,
        .wyrleName = u8("Design"),
        .reference = u8("web#12"),
        .handoff = TaskHandoff::working,
        .handoffWords = u8("Ada is on it"),
        .pinPeriod = TaskPinPeriod::week,
        .leadWords = u8("Led by Ada"),
        .showsStage = true};
    // Closed is finished: no stage and no overdue.
    EXPECT_EQ(contextSegments(context),
        (QList<TaskContextSegment>{
            {Kind::plain, u8("In another member’s thread")},
            {Kind::plain, u8("Design")},
            {Kind::pin, u8("This week")},
            {Kind::plain, u8("Due Tue, Mar 3")},
            {Kind::agent, u8("Ada is on it")},
            {Kind::plain, u8("web#12")},
            {Kind::plain, u8("Closed")},
        }));
    // Without a status the task counts as open. The same due day now gets the overdue kind and
    // prefix, and the stage appears where "Closed" stood.
    task.status.reset();
    EXPECT_EQ(contextSegments({.task = task, .showsStage = true}),
        (QList<TaskContextSegment>{
            {Kind::plain, u8("In another member’s thread")},
            {Kind::overdue, u8("Overdue · Due Tue, Mar 3")},
            {Kind::plain, u8("In progress")},
        }));
}

// With no due date and nobody on the task, the reference follows the pin directly, as absent parts
// leave no empty segment behind.
TEST(TaskContextSegments, AWyrlePinForTodayAndAReference)
{
    EXPECT_EQ(contextSegments({.task = contextTask(),
                  .wyrleName = u8("Design"),
                  .reference = u8("web#12"),
                  .pinPeriod = TaskPinPeriod::today}),
        (QList<TaskContextSegment>{{Kind::plain, u8("Design")}, {Kind::pin, u8("Today")},
            {Kind::plain, u8("web#12")}}));
}

// Takes away one source at a time, from hand-off to review to lead, so each step shows which one
// comes next.
TEST(TaskContextSegments, WhoIsOnItTakesHandoffThenReviewThenLead)
{
    const TaskItem review = reviewRequested();
    // A paused hand-off is plain, while the working one in the first test has the agent kind. The
    // review request is present here and still gives way.
    EXPECT_EQ(contextSegments({.task = review,
                  .handoff = TaskHandoff::paused,
                  .handoffWords = u8("Paused"),
                  .leadWords = u8("Led by Ada")}),
        (QList<TaskContextSegment>{{Kind::plain, u8("Paused")}}));
    EXPECT_EQ(contextSegments({.task = review, .leadWords = u8("Led by Ada")}),
        (QList<TaskContextSegment>{{Kind::plain, u8("Waiting for you · Ana asked for your review")}}));
    // This task has no gathered item, so no review is waiting and the lead words are what remains.
    EXPECT_EQ(contextSegments({.task = contextTask(), .leadWords = u8("Led by Ada")}),
        (QList<TaskContextSegment>{{Kind::plain, u8("Led by Ada")}}));
}

// Three conditions must hold together: the context asks for the thread, the task waits for the
// user through a hand-off or a review, and the thread's title differs from the title drawn for the
// task.
TEST(TaskContextSegments, TheThreadShowsOnlyWhereTheTaskWaitsAndItsTitleSaysMore)
{
    TaskItem task = contextTask();
    task.threadTitle = u8("Release thread");
    // Searches for the exact kind and text, so other segments, such as the review sentence, do not
    // disturb the answer.
    const auto threadShown = [](const TaskContext &context) {
        const QList<TaskContextSegment> segments = contextSegments(context);
        return segments.contains(TaskContextSegment{Kind::plain, u8("Release thread")});
    };
    EXPECT_TRUE(threadShown({.task = task, .handoff = TaskHandoff::needsAnswer, .showsThread = true}));
    EXPECT_TRUE(threadShown({.task = task, .handoff = TaskHandoff::finished, .showsThread = true}));
    EXPECT_FALSE(threadShown({.task = task, .handoff = TaskHandoff::needsAnswer}));
    EXPECT_FALSE(threadShown({.task = task, .handoff = TaskHandoff::working, .showsThread = true}));
    EXPECT_FALSE(threadShown({.task = task, .showsThread = true})) << "no hand-off and no review waiting";
    EXPECT_TRUE(threadShown({.task = reviewRequested(), .showsThread = true}));
    TaskItem sameTitle = task;
    sameTitle.threadTitle = task.title;
    EXPECT_FALSE(threadShown({.task = sameTitle, .handoff = TaskHandoff::needsOK, .showsThread = true}));
    // A missing title is drawn as "Untitled task", so a thread of that name would repeat it. The
    // check counts segments because threadShown looks for "Release thread" and would be false here
    // in any case. The count of 0 also shows that a hand-off without words adds nothing.
    TaskItem untitled = task;
    untitled.title.reset();
    untitled.threadTitle = u8("Untitled task");
    EXPECT_EQ(contextSegments({.task = untitled, .handoff = TaskHandoff::needsOK, .showsThread = true}).size(), 0);
}

TEST(TaskContextSegments, TheStageShowsForOpenTasksPastTheBacklog)
{
    TaskItem task = contextTask();
    // An unknown stage such as "someday" and a missing one behave like the backlog: no segment,
    // and no raw text on screen.
    const QList<std::pair<std::optional<QString>, QList<TaskContextSegment>>> cases{
        {u8("in_progress"), {{Kind::plain, u8("In progress")}}},
        {u8("review"), {{Kind::plain, u8("Review")}}},
        {u8("backlog"), {}},
        {u8("someday"), {}},
        {std::nullopt, {}},
    };
    for (const auto &[stage, expected] : cases) {
        task.payload.stage = stage;
        EXPECT_EQ(contextSegments({.task = task, .showsStage = true}), expected)
            << stage.value_or(u8("-")).toStdString();
    }
    task.payload.stage = u8("review");
    EXPECT_TRUE(contextSegments({.task = task}).isEmpty()) << "only where asked";
    // A done task shows neither its stage nor a word for its status, unlike a closed one, which
    // shows "Closed".
    task.status = u8("done");
    EXPECT_TRUE(contextSegments({.task = task, .showsStage = true}).isEmpty());
}

} // namespace
