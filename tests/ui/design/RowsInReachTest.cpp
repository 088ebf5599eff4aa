#include "ui/design/RowsInReach.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

constexpr int viewHeight = 300;
// What each step of rows built adds above the rest.
constexpr int stepHeight = 100;

// A 300 pixels high view of a column: the rows built so far, two a step and
// 100 pixels a step, then the rest, standing for 3000 pixels of rows not built.
class RowsInReachTest : public testing::Test
{
protected:
    RowsInReach &reachWith(RowsInReach::Lookahead lookahead)
    {
        area = std::make_unique<QScrollArea>();
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        built = new QWidget(content);
        built->setFixedHeight(0);
        rest = new QWidget(content);
        rest->setFixedHeight(3000);
        column->addWidget(built);
        column->addWidget(rest);
        column->addStretch(1);
        area->setWidget(content);
        auto *reach = new RowsInReach(*area, *rest, 2, lookahead, area.get());
        QObject::connect(reach, &RowsInReach::grown, area.get(),
            [this, reach] { built->setFixedHeight((reach->count() / 2 - 1) * stepHeight); });
        area->resize(400, viewHeight);
        area->show();
        return *reach;
    }

    static void settle()
    {
        for (int round = 0; round < 50; ++round)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<QScrollArea> area;
    QWidget *built = nullptr;
    QWidget *rest = nullptr;
};

TEST_F(RowsInReachTest, GrowsByStepsUntilTheRestLiesPastTheLookahead)
{
    struct Case
    {
        RowsInReach::Lookahead lookahead;
        // How far below the view's foot the rest is still in reach.
        int lastReachedTop;
    };
    for (const Case &c : {Case{pastAWheelTurn, 120}, Case{{.viewports = 1}, viewHeight}, Case{{}, 0},
             Case{{.pixels = 50, .viewports = 1}, viewHeight + 50}}) {
        SCOPED_TRACE(c.lastReachedTop);
        RowsInReach &reach = reachWith(c.lookahead);
        settle();
        // One step more for each top of the rest reached: 0, 100, … up to
        // the foot and the lookahead.
        const int grown = (viewHeight + c.lastReachedTop) / stepHeight + 1;
        EXPECT_EQ(reach.count(), 2 * (1 + grown));
        EXPECT_GT(rest->mapTo(area->viewport(), QPoint()).y(), viewHeight + c.lastReachedTop);
    }
}

TEST_F(RowsInReachTest, ScrollingDownAndRevealingBuildMoreAndAHiddenRestNone)
{
    RowsInReach &reach = reachWith(pastAWheelTurn);
    settle();
    const int first = reach.count();

    area->verticalScrollBar()->setValue(1000);
    settle();
    EXPECT_GT(reach.count(), first);
    EXPECT_GT(rest->mapTo(area->viewport(), QPoint()).y(), viewHeight + 120);

    reach.reach(99);
    EXPECT_EQ(reach.count(), 100);
    reach.reach(10);
    EXPECT_EQ(reach.count(), 100);

    // Every row built: the view hides the rest, and nothing grows.
    rest->hide();
    built->setFixedHeight(0);
    settle();
    reach.check();
    EXPECT_EQ(reach.count(), 100);
}

} // namespace
} // namespace quorell::test
