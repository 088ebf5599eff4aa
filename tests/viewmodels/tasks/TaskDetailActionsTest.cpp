// What the detail's action bar and context menu offer for each state of a
// task, the title a rename saves and the summary line.

#include "viewmodels/tasks/TaskDetailActions.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// One state with the actions expected in the bar and in the menu. The lists are compared in order,
// so moving an action is a failure too.
struct DetailActionsCase
{
    const char *what;
    TaskDetailState state;
    QList<TaskDetailAction> bar;
    QList<TaskDetailAction> menu;
};

TEST(TaskDetailActions, FitTheTasksState)
{
    using enum TaskDetailAction;
    using enum TaskHandoff;
    // Done comes first and leaves only reopen, even with a lead. Otherwise a hand-off puts
    // openThread in the place of close, and another member's thread takes away doItForMe and
    // talkItThrough. A lead adds changeLead at the end of both lists. A finished hand-off is where
    // bar and menu differ most: the bar offers markDone and talkItThrough, the menu still opens
    // the thread.
    const QList<DetailActionsCase> cases{
        {"done", {.isDone = true, .hasLead = true}, {reopen}, {reopen}},
        {"no hand-off", {}, {doItForMe, talkItThrough, close}, {close, talkItThrough, doItForMe, pinActions}},
        {"no hand-off, with a lead", {.hasLead = true}, {doItForMe, talkItThrough, close, changeLead},
            {close, talkItThrough, doItForMe, pinActions, changeLead}},
        {"another member's thread", {.threadIsAnothers = true}, {close}, {close, pinActions}},
        {"another member's thread, with a lead", {.threadIsAnothers = true, .hasLead = true}, {close, changeLead},
            {close, pinActions, changeLead}},
        {"working", {.handoff = working}, {openThread}, {openThread, pinActions}},
        {"paused", {.handoff = paused}, {openThread}, {openThread, pinActions}},
        {"needs OK", {.handoff = needsOK}, {openThread}, {openThread, pinActions}},
        {"needs an answer, with a lead", {.handoff = needsAnswer, .hasLead = true}, {openThread, changeLead},
            {openThread, pinActions, changeLead}},
        {"finished", {.handoff = finished}, {markDone, talkItThrough}, {openThread, pinActions}},
    };
    for (const DetailActionsCase &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(taskDetailBarActions(row.state), row.bar);
        EXPECT_EQ(taskDetailMenuActions(row.state), row.menu);
    }
}

// Blanks go from both ends, the rest is cut to 200 characters, and a blank left at the cut goes
// too. For 199 letters, two blanks and "tail", the cut keeps 199 letters and one blank, and the
// result has 199. A title of blanks alone gives no value instead of an empty title.
TEST(TaskDetailActions, ARenameKeepsTwoHundredCharactersAndNoOuterBlanks)
{
    EXPECT_EQ(renamedTaskTitle(u8("  \n\t ")), std::nullopt);
    EXPECT_EQ(renamedTaskTitle(u8("\n  New name \n")), u8("New name"));
    const QString long250 = QString(250, u'a');
    EXPECT_EQ(renamedTaskTitle(long250), QString(200, u'a'));
    // The cut falls after a blank: it does not stay at the end.
    EXPECT_EQ(renamedTaskTitle(QString(199, u'b') + u8("  tail")), QString(199, u'b'));
    // A character built of several units counts once.
    const QString family = u8("👩‍👩‍👧");
    // One family is 8 UTF-16 units, so 201 of them must come back as 200 families or 1600 units. A
    // cut at 200 units would keep only 25.
    QString families;
    for (int i = 0; i < 201; ++i)
        families += family;
    EXPECT_EQ(renamedTaskTitle(families)->size(), family.size() * 200);
}

// Hand-off words come before the closed or done status, and the status before the lead. An open
// status has no word of its own and lets the lead through.
TEST(TaskDetailActions, TheSummaryLineJoinsTheWyrleAndTheFirstStateThatApplies)
{
    TaskItem task;
    task.status = u8("closed");
    EXPECT_EQ(taskDetailSubtitle(task, u8("Design"), std::nullopt, std::nullopt), u8("Design · Closed"));
    EXPECT_EQ(taskDetailSubtitle(task, std::nullopt, u8("Ada finished"), u8("Led by Ada")), u8("Ada finished"));
    task.status = u8("done");
    EXPECT_EQ(taskDetailSubtitle(task, std::nullopt, std::nullopt, std::nullopt), u8("Done"));
    task.status = u8("open");
    EXPECT_EQ(taskDetailSubtitle(task, u8("Design"), std::nullopt, u8("Led by Ada")), u8("Design · Led by Ada"));
    EXPECT_EQ(taskDetailSubtitle(task, std::nullopt, std::nullopt, std::nullopt), u8(""));
}

} // namespace
