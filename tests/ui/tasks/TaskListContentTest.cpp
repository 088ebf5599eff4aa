#include "ui/tasks/TaskListContent.h"

#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TaskActionsFixture.h"
#include "ui/tasks/NewTaskLine.h"
#include "ui/tasks/TaskDoneToggle.h"
#include "ui/tasks/TaskRow.h"

#include <QtWidgets/QLabel>

namespace quorell::test {
namespace {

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
    explicit TaskListContentTest(std::optional<QString> wyrleId = QStringLiteral("w1")) : TaskActionsFixture(wyrleId)
    {
    }

    std::unique_ptr<TaskListContent> show()
    {
        auto content = std::make_unique<TaskListContent>(*page, clock);
        content->resize(720, 560);
        content->show();
        pumpEvents();
        return content;
    }
};

class TaskListContentOnMeTest : public TaskListContentTest
{
protected:
    TaskListContentOnMeTest() : TaskListContentTest(std::nullopt) {}
};

TEST_F(TaskListContentTest, FinishedTasksWaitBehindTheDoneToggleWithTheirCount)
{
    loadPage({sampleTask(QStringLiteral("o1")), stagedTask(QStringLiteral("d1"), QStringLiteral("done"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("d2"), QStringLiteral("done"), QStringLiteral("backlog")),
        stagedTask(QStringLiteral("d3"), QStringLiteral("closed"), QStringLiteral("review"))});
    const auto content = show();
    const TaskDoneToggle &toggle = content->doneToggle();
    EXPECT_TRUE(toggle.isVisibleTo(content.get()));
    EXPECT_EQ(toggle.text(), QStringLiteral("Done · 3"));
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Done, 3"));
    EXPECT_EQ(toggle.accessibleDescription(), QStringLiteral("Hidden"));
    EXPECT_NE(content->row(QStringLiteral("o1")), nullptr);
    EXPECT_EQ(content->row(QStringLiteral("d1")), nullptr);
    grabAndSave(*content, QStringLiteral("tasks-list-done-hidden"));
}

TEST_F(TaskListContentTest, AListWithoutFinishedTasksShowsNoDoneSection)
{
    loadPage({sampleTask(QStringLiteral("o1"))});
    const auto content = show();
    EXPECT_FALSE(content->doneToggle().isVisibleTo(content.get()));
}

TEST_F(TaskListContentTest, RowsStayTheSameWidgetsAcrossPublishesAndGoWithTheirTasks)
{
    loadPage({sampleTask(QStringLiteral("a")), sampleTask(QStringLiteral("b"))});
    const auto content = show();
    TaskRow *kept = content->row(QStringLiteral("a"));
    ASSERT_NE(kept, nullptr);
    loadPage({sampleTask(QStringLiteral("a"), QStringLiteral("Renamed")), sampleTask(QStringLiteral("c"))});
    pumpEvents();
    EXPECT_EQ(content->row(QStringLiteral("a")), kept);
    EXPECT_EQ(kept->fields().task.title, QStringLiteral("Renamed"));
    EXPECT_EQ(content->row(QStringLiteral("b")), nullptr);
    EXPECT_NE(content->row(QStringLiteral("c")), nullptr);
}

TEST_F(TaskListContentTest, ALoadedEmptyWyrleStillOffersOpenWithItsNewTaskLine)
{
    const auto content = show();
    EXPECT_EQ(content->newTaskLine(), nullptr);
    EXPECT_TRUE(taskListHeadings(*content).isEmpty());
    loadPage({});
    pumpEvents();
    ASSERT_NE(content->newTaskLine(), nullptr);
    EXPECT_TRUE(content->newTaskLine()->isVisibleTo(content.get()));
    EXPECT_EQ(taskListHeadings(*content), QStringList{QStringLiteral("Open")});
    EXPECT_NE(content->findChild<QLabel *>(), nullptr);
    bool describes = false;
    for (const QLabel *label : content->findChildren<QLabel *>())
        describes |= label->text() == u"Add one with New task, or ask Ombry in a thread." && label->isVisibleTo(content.get());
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

} // namespace
} // namespace quorell::test
