/*
 * Shows the task list in a 720 by 560 widget over a page the fixture fills, and checks which rows,
 * headings, Done toggle and new-task line come up. A test loads tasks or mentions, calls show(),
 * and pumps events after further changes, because the list brings its widgets up to date through
 * the event loop. One fixture has a wyrle id and the other has none, which decides whether an
 * empty list still offers a new task. The long-list tests drive the scroll bar to get more rows
 * built, and compare positions in viewport coordinates to see that the row being read has not
 * moved.
 */
#include "ui/tasks/TaskListContent.h"

#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/SlackMentionRow.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "ui/tasks/TaskRow.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

namespace quorell::test {
namespace {

// Headings are told apart by looks alone: visible, bold, and with a left margin of exactly 30. If
// the widget's heading style changes, this test has to change with it, or the headings drop out of
// the result.
QStringList taskListHeadings(const TaskListContent &content)
{
    QStringList headings;
    for (const QLabel *label : content.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&content) && label->font().bold() && label->contentsMargins().left() == 30)
            headings.append(label->text());
    }
    return headings;
}

class TaskListContentTest : public TaskActionsFixture
{
protected:
    // The id defaults to w1, so tests on this fixture get a list that belongs to a wyrle;
    // std::nullopt gives the list that belongs to none.
    explicit TaskListContentTest(std::optional<QString> wyrleId = QStringLiteral("w1"))
        : TaskActionsFixture(wyrleId)
    {
    }

    // The caller holds the widget as a local of the test body, so it is destroyed before the
    // fixture's page and clock that it was built on.
    std::unique_ptr<TaskListContent> show()
    {
        auto content = std::make_unique<TaskListContent>(*page, clock);
        content->resize(720, 560);
        content->show();
        pumpEvents();
        return content;
    }
};

// TEST_F needs a fixture it can construct without arguments, so the missing wyrle id is fixed in
// this constructor.
class TaskListContentOnMeTest : public TaskListContentTest
{
protected:
    TaskListContentOnMeTest()
        : TaskListContentTest(std::nullopt)
    {
    }
};

TEST_F(TaskListContentTest, FinishedTasksWaitBehindTheDoneToggleWithTheirCount)
{
    loadPage({sampleTask(QStringLiteral("o1")),
        stagedTask(QStringLiteral("d1"), QStringLiteral("done"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("d2"), QStringLiteral("done"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("d3"), QStringLiteral("closed"), QStringLiteral("review"))});
    const auto content = show();
    const TaskDoneToggle &toggle = content->doneToggle();
    EXPECT_TRUE(toggle.isVisibleTo(content.get()));
    // Done and closed tasks share one count: d1 and d2 are done and d3 is closed, which makes 3,
    // while o1 stays out of it.
    EXPECT_EQ(toggle.text(), QStringLiteral("Done · 3"));
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Done, 3"));
    EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("Hidden"));
    // row() gives null for a task that has no row built, so the null for d1 shows that its row was
    // not made, rather than made and hidden.
    EXPECT_NE(content->row(QStringLiteral("o1")), nullptr);
    EXPECT_EQ(content->row(QStringLiteral("d1")), nullptr);
    grabAndSave(*content, QStringLiteral("tasks-list-done-hidden"));
}

TEST_F(TaskListContentTest, AListWithoutFinishedTasksShowsNoDoneSection)
{
    loadPage({sampleTask(QStringLiteral("o1"))});
    const auto content = show();
    // doneToggle() returns a reference even when there is nothing finished to show, so its
    // visibility is what counts here.
    EXPECT_FALSE(content->doneToggle().isVisibleTo(content.get()));
}

TEST_F(TaskListContentTest, RowsStayTheSameWidgetsAcrossPublishesAndGoWithTheirTasks)
{
    loadPage({sampleTask(QStringLiteral("a")), sampleTask(QStringLiteral("b"))});
    const auto content = show();
    // Kept to compare addresses after the next load. That load renames a, drops b and adds c, so
    // one publish covers a row reused, a row removed and a row made.
    TaskRow *kept = content->row(QStringLiteral("a"));
    ASSERT_NE(kept, nullptr);
    loadPage({sampleTask(QStringLiteral("a"), QStringLiteral("Renamed")), sampleTask(QStringLiteral("c"))});
    pumpEvents();
    EXPECT_EQ(content->row(QStringLiteral("a")), kept);
    // Read through the old pointer, so this holds only if the existing row was given the new
    // fields.
    EXPECT_EQ(kept->fields().task.title, QStringLiteral("Renamed"));
    EXPECT_EQ(content->row(QStringLiteral("b")), nullptr);
    EXPECT_NE(content->row(QStringLiteral("c")), nullptr);
}

TEST_F(TaskListContentTest, ALoadedEmptyWyrleStillOffersOpenWithItsNewTaskLine)
{
    // Shown before any load is answered: a list that does not yet know it is empty offers neither
    // a heading nor a new-task line. Both have to appear once the empty load arrives.
    const auto content = show();
    EXPECT_EQ(content->newTaskLine(), nullptr);
    EXPECT_TRUE(taskListHeadings(*content).isEmpty());
    loadPage({});
    pumpEvents();
    ASSERT_NE(content->newTaskLine(), nullptr);
    EXPECT_TRUE(content->newTaskLine()->isVisibleTo(content.get()));
    EXPECT_EQ(taskListHeadings(*content), QStringList{QStringLiteral("Open")});
    EXPECT_NE(content->findChild<QLabel *>(), nullptr);
    // The hint is looked for by its text among all the labels, and it must be visible as well,
    // since findChildren also returns hidden ones.
    bool describes = false;
    for (const QLabel *label : content->findChildren<QLabel *>())
        describes |=
            label->text() == u"Add one with New task, or ask Ombry in a thread." && label->isVisibleTo(content.get());
    EXPECT_TRUE(describes);
    grabAndSave(*content, QStringLiteral("tasks-list-empty-wyrle"));
}

TEST_F(TaskListContentOnMeTest, TheUsersOwnEmptyListOffersNoNewTaskLine)
{
    loadPage({});
    const auto content = show();
    EXPECT_EQ(content->newTaskLine(), nullptr);
    EXPECT_TRUE(taskListHeadings(*content).isEmpty());
}

// Mentions that arrive while the person reads further down open above the
// rows they read, which stay where they are; at the top of the list the
// mentions show first, where they belong.
TEST_F(TaskListContentOnMeTest, MentionsArrivingAboveTheRowsReadLeaveThemInPlace)
{
    QList<TaskItem> tasks;
    // Thirty rows overflow the 560 pixel height. The check on the maximum below makes sure that
    // half of it leaves at least 150 pixels of list above the view.
    for (int i = 0; i < 30; ++i)
        tasks.append(sampleTask(QStringLiteral("t%1").arg(i)));
    loadPage(tasks);
    const auto content = show();
    QScrollBar &bar = *content->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 300) << "the list must be taller than its window";
    // Replaces the whole served list, then refreshes. Keys start at m0 each time, so going from 3
    // to 1 keeps m0 and removes m1 and m2, rather than bringing in a different mention.
    const auto slackSays = [&](int count) {
        servedSlack.complete = true;
        servedSlack.mentions.clear();
        for (int i = 0; i < count; ++i)
            servedSlack.mentions.append({.key = QStringLiteral("m%1").arg(i),
                .wyrleId = QStringLiteral("w1"),
                .channelId = QStringLiteral("C1"),
                .channelLabel = QStringLiteral("#launch"),
                .ts = QStringLiteral("m%1").arg(i),
                .senderName = QStringLiteral("Mira"),
                .text = QStringLiteral("Can you check this?")});
        runTask(page->slackMentions().refresh());
        pumpEvents();
    };

    // Starts from the middle, so that there are rows above the view for the mentions to push down.
    bar.setValue(bar.maximum() / 2);
    pumpEvents();
    const TaskRow *read = content->row(QStringLiteral("t15"));
    ASSERT_NE(read, nullptr);
    // The row's top edge measured from the top of the view. When content above grows, this stays
    // equal only if the scroll value grows by the same amount.
    const int seenAt = read->mapTo(content->viewport(), QPoint()).y();
    slackSays(3);
    const QWidget *slack = content->findChild<QWidget *>(QStringLiteral("SlackMentionsSection"));
    ASSERT_NE(slack, nullptr);
    ASSERT_TRUE(slack->isVisibleTo(content.get()));
    EXPECT_EQ(read->mapTo(content->viewport(), QPoint()).y(), seenAt) << "as the mentions arrived";
    slackSays(1);
    EXPECT_EQ(read->mapTo(content->viewport(), QPoint()).y(), seenAt) << "as some mentions left";

    // At the very top there is no row above to hold in place, so the scroll value must stay 0 and
    // the mentions section must start at the edge of the view.
    bar.setValue(0);
    pumpEvents();
    slackSays(4);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(slack->mapTo(content->viewport(), QPoint()).y(), 0) << "at the top the mentions show first";
}

// Many mentions make only the rows near the view. The rows made later, as
// the person reads down, wrap to more lines than those the room was guessed
// from: the row read stays where it is, and reading on reaches every mention.
TEST_F(TaskListContentOnMeTest, ALongMentionListMakesItsRowsAsThePersonReadsWithoutMovingTheRowRead)
{
    loadPage({sampleTask(QStringLiteral("t1"))});
    servedSlack.complete = true;
    // The first 25 texts are one sentence long. After that the sentence repeats 1 + i % 9 times: i
    // = 25 gives 8, i = 26 gives 9 and i = 27 is back to 1, so row heights differ well below the
    // first view.
    for (int i = 0; i < 300; ++i) {
        const QString text =
            i < 25 ? QStringLiteral("Can you check this?") : QStringLiteral("Can you check this? ").repeated(1 + i % 9);
        servedSlack.mentions.append({.key = QStringLiteral("m%1").arg(i),
            .wyrleId = QStringLiteral("w1"),
            .channelId = QStringLiteral("C1"),
            .channelLabel = QStringLiteral("#launch"),
            .ts = QStringLiteral("m%1").arg(i),
            .senderName = QStringLiteral("Mira"),
            .text = text});
    }
    // Refreshed before show(), so all 300 mentions are known when the list is first laid out.
    runTask(page->slackMentions().refresh());
    const auto content = show();
    const auto made = [&] { return content->findChildren<SlackMentionRow *>().size(); };
    EXPECT_LT(made(), 150) << "rows far below the window wait";

    const SlackMentionRow *read = content->findChild<SlackMentionRow *>(QStringLiteral("slack-mention:m12"));
    ASSERT_NE(read, nullptr);
    QScrollBar &bar = *content->verticalScrollBar();
    const qsizetype madeBefore = made();
    // Scrolls 7 pixels past the top of m12. If the row lies at y = 600 in the content, the bar
    // goes to 607 and the row's top sits at -7 in the view, where it must still be after more rows
    // are made.
    bar.setValue(read->mapTo(content->widget(), QPoint()).y() + 7);
    pumpEvents();
    ASSERT_GT(made(), madeBefore) << "rows were made below the view";
    EXPECT_EQ(read->mapTo(content->viewport(), QPoint()).y(), -7);

    // The maximum is read again on each step because newly made rows change the height. The cap of
    // 60 steps turns a list that stops growing into a failed check instead of an endless loop.
    for (int step = 0; step < 60 && made() < 300; ++step) {
        bar.setValue(bar.maximum());
        pumpEvents();
    }
    EXPECT_EQ(made(), 300);
    EXPECT_NE(content->findChild<SlackMentionRow *>(QStringLiteral("slack-mention:m299")), nullptr);
    EXPECT_NE(content->row(QStringLiteral("t1")), nullptr);
}

// A long list builds the rows near what is shown; scrolling down builds the
// rest, down to its Done toggle, and the rows built first stay the same widgets.
TEST_F(TaskListContentTest, ALongListBuildsItsRowsAsAPersonScrollsDown)
{
    QList<TaskItem> tasks;
    for (int i = 0; i < 300; ++i)
        tasks.append(sampleTask(QStringLiteral("t%1").arg(i)));
    tasks.append(stagedTask(QStringLiteral("d1"), QStringLiteral("done"), QStringLiteral("backlog")));
    loadPage(tasks);
    // Set before show(), so the first rows are already built oldest first, with t0 at the top and
    // t299 at the foot.
    page->setSort(TaskSort::oldest);
    const auto content = show();
    TaskRow *first = content->row(QStringLiteral("t0"));
    ASSERT_NE(first, nullptr);
    const qsizetype built = content->findChildren<TaskRow *>().size();
    EXPECT_LT(built, 150) << "rows far below the window wait";
    EXPECT_EQ(content->row(QStringLiteral("t299")), nullptr);
    // The toggle belongs below the open rows, so it must wait until the last of them has been
    // built.
    EXPECT_FALSE(content->doneToggle().isVisibleTo(content.get()));
    QScrollBar &bar = *content->verticalScrollBar();
    // At no less than 28 pixels a row, 299 rows take 8372. Less the 560 of the window, the maximum
    // has to exceed 7812 although fewer than 150 rows exist.
    EXPECT_GT(bar.maximum(), 299 * 28 - content->height()) << "the scroll bar spans the rows not built";

    for (int step = 0; step < 40 && !content->doneToggle().isVisibleTo(content.get()); ++step) {
        bar.setValue(bar.maximum());
        pumpEvents();
    }
    ASSERT_NE(content->row(QStringLiteral("t299")), nullptr);
    EXPECT_TRUE(content->doneToggle().isVisibleTo(content.get()));
    EXPECT_EQ(content->row(QStringLiteral("t0")), first);
    const TaskRow &last = *content->row(QStringLiteral("t299"));
    // Both are mapped to the scrolled content, so the comparison does not depend on where the
    // scroll bar stands.
    EXPECT_LT(last.mapTo(content->widget(), QPoint()).y(),
        content->doneToggle().mapTo(content->widget(), QPoint()).y());
}

// Oldest first, the task the new-task line adds lands at the foot of a long
// list, past the rows built: its row is built and brought into view.
TEST_F(TaskListContentTest, ATaskAddedPastTheRowsBuiltComesIntoViewMarked)
{
    QList<TaskItem> tasks;
    for (int i = 0; i < 200; ++i)
        tasks.append(sampleTask(QStringLiteral("t%1").arg(i)));
    loadPage(tasks);
    page->setSort(TaskSort::oldest);
    const auto content = show();
    // The case means something only if the foot of the list is not built yet.
    ASSERT_EQ(content->row(QStringLiteral("t199")), nullptr);
    // Gives the new row only when its whole rectangle lies inside the view; a row that is missing,
    // or cut off at an edge, counts as not seen.
    const auto seenRow = [&]() -> TaskRow * {
        TaskRow *row = content->row(QStringLiteral("n1"));
        const bool seen =
            row && content->viewport()->rect().contains(QRect(row->mapTo(content->viewport(), QPoint()), row->size()));
        return seen ? row : nullptr;
    };

    page->newTask().setTitle(QStringLiteral("Later"));
    page->newTask().submit();
    // A fatal failure inside awaitCalls would leave only that function. The wrapper ends the test
    // too, so calls[0] below is not read from an empty list.
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 1));
    TaskItem created = sampleTask(QStringLiteral("n1"));
    // A day later than the sample's own time, which puts the new task last when the oldest come
    // first.
    created.createdAt = created.createdAt.addDays(1);
    creates.calls[0].reply.finish(created);
    ASSERT_TRUE(pumpUntil([&] { return seenRow() != nullptr; }));
    EXPECT_TRUE(seenRow()->fields().isJustAdded);
}

} // namespace
} // namespace quorell::test
