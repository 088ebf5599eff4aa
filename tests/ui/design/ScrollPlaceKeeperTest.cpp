#include "ui/design/ScrollPlaceKeeper.h"

#include "ui/design/ReachedRows.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorell::test {
namespace {

constexpr int keptRowHeight = 40;
constexpr int keptSectionHeight = 100;

// A 400×300 view of a section 100 high over a column of 30 rows 40 high,
// under a keeper.
class ScrollPlaceKeeperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        area = std::make_unique<QScrollArea>();
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        section = new QWidget(content);
        section->setFixedHeight(keptSectionHeight);
        stack->addWidget(section);
        auto *column = new QWidget(content);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        for (int i = 0; i < 30; ++i) {
            auto *row = new QWidget(column);
            row->setFixedHeight(keptRowHeight);
            columnLayout->addWidget(row);
            rows.append(row);
        }
        stack->addWidget(column);
        stack->addStretch(1);
        area->setWidget(content);
        keeper = std::make_unique<ScrollPlaceKeeper>(*area);
        area->resize(400, 300);
        area->show();
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    int onScreen(const QWidget &widget) const { return widget.mapTo(area->viewport(), QPoint()).y(); }
    QScrollBar &bar() const { return *area->verticalScrollBar(); }

    std::unique_ptr<QScrollArea> area;
    QVBoxLayout *stack = nullptr;
    QWidget *section = nullptr;
    QList<QWidget *> rows;
    // Goes before the content it follows.
    std::unique_ptr<ScrollPlaceKeeper> keeper;
};

// Whatever changes above the row at the top of the view, partly scrolled
// past as it is, that row stays where it was on screen.
TEST_F(ScrollPlaceKeeperTest, TheRowAtTheTopOfTheViewStaysPutWhateverChangesAboveIt)
{
    const struct
    {
        const char *change;
        std::function<void()> make;
    } changes[] = {
        {"the section grows", [this] { section->setFixedHeight(260); }},
        {"the section shrinks", [this] { section->setFixedHeight(30); }},
        {"the section hides", [this] { section->hide(); }},
        {"the section shows", [this] { section->show(); }},
        {"a row above grows", [this] { rows[3]->setFixedHeight(95); }},
        {"a row above is removed", [this] { delete rows.takeAt(2); }},
        {"a row below grows", [this] { rows.last()->setFixedHeight(300); }},
    };
    bar().setValue(keptSectionHeight + 10 * keptRowHeight + 15);
    settle();
    const QWidget &read = *rows[10];
    ASSERT_EQ(onScreen(read), -15);
    for (const auto &change : changes) {
        change.make();
        settle();
        EXPECT_EQ(onScreen(read), -15) << "after " << change.change;
    }

    // Scrolled on, the row now at the top is the one kept.
    bar().setValue(bar().value() + 3 * keptRowHeight);
    settle();
    const int seen = onScreen(*rows[12]);
    section->setFixedHeight(keptSectionHeight);
    settle();
    EXPECT_EQ(onScreen(*rows[12]), seen);
}

// A row that sets its parts out anew, its right part under its left one, is
// kept by its own top, not by the part the view's top line crossed.
TEST_F(ScrollPlaceKeeperTest, ARowSettingItsPartsOutAnewStaysPut)
{
    QWidget &read = *rows[10];
    read.setMinimumHeight(0);
    read.setMaximumHeight(QWIDGETSIZE_MAX);
    auto *wrap = new QVBoxLayout(&read);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(&read);
    wrap->addWidget(inner);
    auto *parts = new QBoxLayout(QBoxLayout::LeftToRight, inner);
    parts->setContentsMargins(0, 0, 0, 0);
    for (const int width : {50, QWIDGETSIZE_MAX}) {
        auto *part = new QWidget(inner);
        part->setFixedHeight(30);
        part->setMaximumWidth(width);
        parts->addWidget(part);
    }
    settle();
    bar().setValue(read.mapTo(area->widget(), QPoint()).y() + 5);
    settle();
    ASSERT_EQ(onScreen(read), -5);
    parts->setDirection(QBoxLayout::TopToBottom);
    settle();
    ASSERT_GT(read.height(), 60);
    EXPECT_EQ(onScreen(read), -5);
}

TEST_F(ScrollPlaceKeeperTest, TheRowReadRemovedLeavesTheViewWhereItWas)
{
    bar().setValue(keptSectionHeight + 10 * keptRowHeight);
    settle();
    delete rows.takeAt(10);
    settle();
    EXPECT_EQ(bar().value(), keptSectionHeight + 10 * keptRowHeight);
    EXPECT_EQ(onScreen(*rows[10]), 0) << "the next row takes its place";
    section->setFixedHeight(2 * keptSectionHeight);
    settle();
    EXPECT_EQ(onScreen(*rows[10]), 0) << "the column it lay in is kept instead";
}

TEST_F(ScrollPlaceKeeperTest, AtTheTopWhatArrivesAboveIsSeen)
{
    ASSERT_EQ(bar().value(), 0);
    section->setFixedHeight(3 * keptSectionHeight);
    settle();
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(onScreen(*section), 0);
}

TEST_F(ScrollPlaceKeeperTest, AtTheEndTheRowReadStaysAndTheEndStaysInView)
{
    bar().setValue(bar().maximum());
    settle();
    const QWidget &read = *rows[23];
    const int seen = onScreen(read);
    section->setFixedHeight(2 * keptSectionHeight);
    settle();
    EXPECT_EQ(onScreen(read), seen) << "as the section above grew";
    EXPECT_EQ(bar().value(), bar().maximum());

    // The rows below the one read go: the view cannot keep it, and shows the end.
    while (rows.size() > 24)
        delete rows.takeLast();
    settle();
    EXPECT_EQ(bar().value(), bar().maximum());
    EXPECT_EQ(onScreen(*rows.last()) + keptRowHeight, area->viewport()->height());
}

// Rows made as the view reaches them, taller than guessed, push down only
// what lies below the view; and a view that lies in the room still kept for
// rows is not led down by it as rows are made into it.
TEST_F(ScrollPlaceKeeperTest, RowsMadeBelowTheViewMoveNothingRead)
{
    auto *made = new ReachedRows(0, area->widget());
    stack->insertWidget(1, made);
    QList<ReachedRows::Row> list;
    for (int i = 0; i < 2000; ++i) {
        list.append({.id = QString::number(i), .build = [i](QWidget *reused, QWidget *parent) {
                         if (reused)
                             return reused;
                         auto *row = new QWidget(parent);
                         // The first batch, whose heights the room is guessed from, are the shortest.
                         row->setFixedHeight(i < ReachedRows::batchSize ? 20 : 20 + i % 7 * 15);
                         return row;
                     }});
    }
    made->setRows(list);
    settle();
    ASSERT_FALSE(made->isComplete());
    const QString readId = made->madeIds().at(made->madeIds().size() - 3);
    const QWidget &read = *made->row(readId);
    const qsizetype madeBefore = made->madeIds().size();
    bar().setValue(read.mapTo(area->widget(), QPoint()).y() + 5);
    settle();
    ASSERT_GT(made->madeIds().size(), madeBefore) << "rows were made below the one read";
    EXPECT_EQ(onScreen(read), -5);

    const int deep = bar().maximum() / 2;
    bar().setValue(deep);
    settle();
    EXPECT_EQ(bar().value(), deep);
    EXPECT_FALSE(made->isComplete()) << "the view went down with the room";
}

} // namespace
} // namespace quorell::test
