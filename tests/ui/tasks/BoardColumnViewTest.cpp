/*
 * Checks which drops a board column accepts and what is left of a column once collapsed. The
 * fixture's column asks a callback to move the dropped id; the callback records it and agrees for
 * one id alone, so a test sees both the drop's outcome and whether the column asked at all.
 */
#include "ui/tasks/BoardColumnView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/DropEvents.h"
#include "ui/tasks/TaskDoneToggle.h"

#include <QtCore/QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

// The clock stands still and sleep returns at once, so nothing here depends on real time.
TaskTimeSource boardColumnTime()
{
    return TaskTimeSource{.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc()); },
        .calendar = [] { return TaskCalendar{}; },
        .sleep = [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> { co_return; }};
}

TaskCardFields boardColumnCard(const QString &id)
{
    TaskItem task;
    task.id = id;
    task.title = QStringLiteral("Task ") + id;
    task.status = QStringLiteral("open");
    return TaskCardFields{.task = task};
}

std::unique_ptr<QMimeData> boardColumnText(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// A column whose drops move only the tasks it knows of.
class BoardColumnViewTest : public ::testing::Test
{
protected:
    // The callback's answer says whether a task was moved, and the drop's result has to follow it.
    BoardColumnView column{BoardColumn::stage(TaskStage::review), boardColumnTime(), [this](const QString &id) {
                               asked.append(id);
                               return id == QStringLiteral("known");
                           }};
    QStringList asked;
    test::AppTheme theme;
};

// Entering and dropping are judged apart: text that could be an id is let in before anyone knows
// whether a task has it, and the drop then fails if none moved. Blank text and an image are
// refused on entry, with the callback never asked.
TEST_F(BoardColumnViewTest, ADropIsTakenOnlyWhenItMovedATask)
{
    struct Case
    {
        const char *what;
        std::unique_ptr<QMimeData> data;
        test::DropTaken expected;
        QStringList asked;
    };
    TaskCard source(boardColumnCard(QStringLiteral("known")), boardColumnTime());
    auto image = std::make_unique<QMimeData>();
    image->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    Case cases[] = {
        {"a card's own drag", source.dragData(), {true, true}, {QStringLiteral("known")}},
        {"an id no task has", boardColumnText(QStringLiteral("other")), {true, false}, {QStringLiteral("other")}},
        {"blank text", boardColumnText(QStringLiteral("  ")), {false, false}, {}},
        {"no text at all", std::move(image), {false, false}, {}},
    };
    for (Case &c : cases) {
        // Each case must see just its own questions.
        asked.clear();
        const test::DropTaken drop = test::dropOn(column, *c.data);
        EXPECT_EQ(drop.entered, c.expected.entered) << c.what;
        EXPECT_EQ(drop.dropped, c.expected.dropped) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(BoardColumnViewTest, ACollapsedColumnKeepsItsHeaderAndItsCount)
{
    BoardColumnView done(BoardColumn::done(), boardColumnTime(), [](const QString &) { return false; });
    auto *above = new QWidget;
    above->setMinimumHeight(30);
    done.setAboveCards(above);
    done.setCards({boardColumnCard(QStringLiteral("a")), boardColumnCard(QStringLiteral("b"))});
    done.setFixedWidth(240);
    // The open height is kept to prove that expanding restores it exactly.
    const int open = done.sizeHint().height();

    done.setCollapsed(true);
    done.adjustSize();
    ASSERT_NE(done.doneToggle(), nullptr);
    // Collapsed, the column is as tall as its toggle plus 12, whatever cards it holds.
    EXPECT_EQ(done.sizeHint().height(), done.doneToggle()->sizeHint().height() + 12);
    EXPECT_LT(done.sizeHint().height(), open);
    EXPECT_EQ(done.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The column is never shown here, so isVisible would be false either way; isVisibleTo tells
    // whether the part would show along with it.
    EXPECT_FALSE(above->isVisibleTo(&done));
    EXPECT_FALSE(done.card(QStringLiteral("a"))->isVisibleTo(&done));
    EXPECT_EQ(done.accessibleName(), QStringLiteral("Done, 2 tasks"));

    done.setCollapsed(false);
    EXPECT_TRUE(above->isVisibleTo(&done));
    EXPECT_TRUE(done.card(QStringLiteral("b"))->isVisibleTo(&done));
    EXPECT_EQ(done.sizeHint().height(), open);
    EXPECT_EQ(column.doneToggle(), nullptr) << "a stage column is headed by its title";
}

} // namespace
} // namespace quorell
