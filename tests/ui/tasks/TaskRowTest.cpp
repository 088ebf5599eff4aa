// The task row offscreen: its mark, title and trailing action for each
// state, the callbacks its clicks and keys reach, its heights, and its
// context line turning overdue at midnight on the clock.

#include "ui/tasks/TaskRow.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/StatusRing.h"
#include "ui/tasks/TaskContextLine.h"
#include "ui/tasks/TaskMenuActions.h"
#include "viewmodels/tasks/TaskMenuItems.h"

#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// A task without a status is an open one. The title is fixed because the cases compare the tick's
// description with it.
TaskItem rowTask(const QString &id, std::optional<QString> status = std::nullopt)
{
    TaskItem task;
    task.id = id;
    task.title = u8("Write the brief");
    task.status = std::move(status);
    return task;
}

// Shows one row at a time in a window of its own and counts the callbacks it makes. The counts run
// on through a whole test, even when show() is called again.
class TaskRowTest : public ::testing::Test
{
protected:
    // Sets its own tick, details and talk callbacks over those the caller passed. Each call
    // replaces the window, which deletes the earlier row with it, so pointers to that row or its
    // children must not be used afterwards.
    TaskRow &show(TaskRow::Fields fields)
    {
        fields.onTick = [this](bool done) { ticks.append(done); };
        fields.onDetails = [this] { ++details; };
        fields.onTalk = [this] { ++talks; };
        window = std::make_unique<QWidget>();
        window->resize(520, 120);
        auto *column = new QVBoxLayout(window.get());
        // Both the time and the sleeps come from the fake clock, so the row's idea of now changes
        // only when a test advances it. The window owns the row; the member is a plain pointer.
        row = new TaskRow(std::move(fields),
            TaskTimeSource{.now = [this] { return clock.now(); },
                .calendar = [] { return TaskCalendar{}; },
                .sleep = [this](std::chrono::milliseconds duration,
                             CancellationToken token) { return clock.sleep(duration, std::move(token)); }},
            window.get());
        column->addWidget(row);
        column->addStretch();
        window->show();
        // ASSERT_TRUE cannot be used in a function that returns a value, so a window that is not
        // exposed is only recorded as a failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *row;
    }

    template <typename T>
    T *child(const QString &name) const
    {
        return row->findChild<T *>(name);
    }

    // The click goes to the window at the widget's centre, not to the widget itself, so Qt picks
    // the receiver as it would for a real mouse. A hidden or disabled button therefore does not
    // react just because a test named it.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
            widget->mapTo(window.get(), widget->rect().center()));
    }

    AppTheme theme;
    // Thirty seconds before midnight UTC. The clock is declared ahead of the window, so it
    // outlives the row that reads it.
    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(23, 59, 30), QTimeZone::utc())};
    std::unique_ptr<QWidget> window;
    TaskRow *row = nullptr;
    QList<bool> ticks;
    int details = 0;
    int talks = 0;
};

TEST_F(TaskRowTest, EachStateShowsItsMarkTitleAndTrailingAction)
{
    struct Case
    {
        const char *what;
        std::optional<QString> status;
        std::optional<TaskHandoff> handoff;
        bool tick;
        bool struck;
        QString tickLabel;
        bool openThread;
        bool markDone;
        bool waiting;
        bool ring;
    };
    using enum TaskHandoff;
    // Any handoff hides the tick, and something else takes over: a ring while working, the thread
    // button for an answer, the Mark done button when finished. Done alone strikes the title;
    // closed shares only its Reopen label.
    const QList<Case> cases{
        {"open", std::nullopt, std::nullopt, true, false, u8("Mark done"), false, false, false, false},
        {"done", u8("done"), std::nullopt, true, true, u8("Reopen"), false, false, false, false},
        {"closed", u8("closed"), std::nullopt, true, false, u8("Reopen"), false, false, false, false},
        {"working", std::nullopt, working, false, false, u8("Mark done"), false, false, false, true},
        {"needs an answer", std::nullopt, needsAnswer, false, false, u8("Mark done"), true, false, true, false},
        {"finished", std::nullopt, finished, false, false, u8("Mark done"), false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show({.task = rowTask(u8("t1"), c.status), .handoff = c.handoff});
        EXPECT_EQ(row->objectName(), u8("task-row:t1"));
        auto *tick = child<QToolButton>(u8("task-tick:t1"));
        ASSERT_NE(tick, nullptr);
        EXPECT_EQ(tick->isVisible(), c.tick);
        // The label is checked on hidden ticks too: the three handoff cases still read Mark done,
        // as their tasks are open.
        EXPECT_EQ(tick->accessibleName(), c.tickLabel);
        EXPECT_EQ(tick->accessibleDescription(), u8("Write the brief"));
        EXPECT_EQ(child<QLabel>(u8("task-title"))->font().strikeOut(), c.struck);
        EXPECT_EQ(child<QPushButton>(u8("task-talk:t1"))->isVisible(), c.openThread);
        EXPECT_EQ(child<QPushButton>(u8("task-mark-done:t1"))->isVisible(), c.markDone);
        EXPECT_EQ(row->findChild<WaitingMark *>()->isVisible(), c.waiting);
        EXPECT_EQ(row->findChild<StatusRing *>()->isVisible(), c.ring);
    }
    // A closed task's title is not struck through, so the last segment of the context line is what
    // says Closed.
    show({.task = rowTask(u8("t1"), u8("closed"))});
    const QList<TaskContextSegment> segments = row->findChild<TaskContextLine *>()->segments();
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments.last().text, u8("Closed"));
}

TEST_F(TaskRowTest, ClicksAndKeysReachTheirCallbacksExceptWhileSaving)
{
    show({.task = rowTask(u8("t1"), u8("done"))});
    click(child<QToolButton>(u8("task-tick:t1")));
    EXPECT_EQ(ticks, QList<bool>{false}) << "a done task's tick reopens it";
    click(child<QLabel>(u8("task-title")));
    EXPECT_EQ(details, 1);
    // Return has to reach the row itself, so it needs the focus first. It opens the details as a
    // click on the title does, which brings the count to 2.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(details, 2);

    // setFields changes the same widget and does not pass through show(), so the talk counter has
    // to be given again here.
    row->setFields({.task = rowTask(u8("t1")), .handoff = TaskHandoff::needsOK, .onTalk = [this] { ++talks; }});
    click(child<QPushButton>(u8("task-talk:t1")));
    EXPECT_EQ(talks, 1);

    // A new row, but the counts carry on: one tick and two details from before. They must read the
    // same after both clicks, which shows that a saving row ignores them.
    show({.task = rowTask(u8("t2")), .isSaving = true});
    click(child<QToolButton>(u8("task-tick:t2")));
    click(child<QLabel>(u8("task-title")));
    EXPECT_EQ(ticks, QList<bool>{false});
    EXPECT_EQ(details, 2);
}

TEST_F(TaskRowTest, TheMenuOffersEveryActionWithoutMovesAndReopenTicksBack)
{
    show({.task = rowTask(u8("t1"), u8("done"))});
    const TaskMenuActions actions = row->menuActions();
    EXPECT_TRUE(actions.moveTargets.isEmpty());
    EXPECT_TRUE(actions.showsDoItForMe);
    // Reopen and Mark done both end in onTick, with false and then true. The value is the state
    // wanted, not the one the task has.
    actions.onReopen();
    actions.onMarkDone();
    EXPECT_EQ(ticks, (QList<bool>{false, true}));
    actions.onDetails();
    EXPECT_EQ(details, 1);
    EXPECT_EQ(row->accessibleActionNames().first(), u8("Details"));
    // The accessible action reaches the same callback as the menu's, so the count goes from 1 to
    // 2.
    row->doAccessibleAction(u8("Details"));
    EXPECT_EQ(details, 2);
}

TEST_F(TaskRowTest, ARowWithContextStandsTaller)
{
    show({.task = rowTask(u8("t1"))});
    EXPECT_FALSE(row->hasContext());
    EXPECT_GE(row->height(), 28);
    EXPECT_LT(row->minimumHeight(), 40);
    TaskItem labelled = rowTask(u8("t1"));
    // One label is enough to count as context. The row is the same widget as above, so its minimum
    // height has to rise to 40 when its fields change.
    labelled.payload.item = TaskGatheredItem{.labels = QList<TaskLabel>{{.name = u8("design"), .color = u8("aa00ff")}}};
    row->setFields({.task = labelled});
    EXPECT_TRUE(row->hasContext());
    EXPECT_EQ(row->minimumHeight(), 40);
}

TEST_F(TaskRowTest, AnOpenTaskDueTodayTurnsOverdueOnceMidnightPasses)
{
    TaskItem due = rowTask(u8("t1"));
    due.payload.dueDate = TaskDueDate::fromText(u8("2026-03-04"));
    show({.task = due,
        .wyrleName = u8("Design"),
        .reference = u8("web#12"),
        .pinClassification = TaskPinClassification::today});
    auto *line = row->findChild<TaskContextLine *>();
    // Four segments in a fixed order, which the index checks rely on: 0 is the wyrle, 1 the pin, 2
    // the due date and 3 the reference.
    EXPECT_EQ(line->text(), u8("Design · Today · Due today · web#12"));
    EXPECT_EQ(line->segments()[1].kind, TaskContextSegment::Kind::pin);
    grabAndSave(*window, u8("task-row-due-today"));

    // From 23:59:30 this reaches 00:00:29. The date has already changed, yet the line stays plain
    // because the minute's wait has one second left.
    clock.advance(std::chrono::seconds(59));
    pumpEvents();
    EXPECT_EQ(line->segments()[2].kind, TaskContextSegment::Kind::plain) << "redraws once a minute, not sooner";
    clock.advance(std::chrono::seconds(1));
    // The wait ends at 00:00:30, but the row is redrawn through the event loop, so the new kind is
    // waited for rather than read at once.
    ASSERT_TRUE(pumpUntil([&] { return line->segments()[2].kind == TaskContextSegment::Kind::overdue; }));
    EXPECT_EQ(line->segments()[2].text, u8("Overdue · Due Wed, 4 Mar"));

    // Hidden, it stops following the clock.
    window->hide();
    // Read straight after hiding, with no events pumped, so the row must give up its sleep while
    // it is being hidden.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

} // namespace
