/*
 * Checks a column that makes its row widgets as the view comes near them, instead of all at once.
 * The fixture supplies rows as an id and a build function, counts the buttons really created, and
 * can put the column into a scroll area. Rows are made and deleted through the event loop, so a
 * test changes something, calls settle() and then looks. The tests cover scrolling, a changed list
 * of rows, a column with no scroll area, and moving by Tab past the rows made so far.
 */
#include "ui/design/ReachedRows.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// Together they put rows 50 apart, the figure behind the height and rows-per-view sums below.
constexpr int rowHeight = 40;
constexpr int rowSpacing = 10;

// A list of that many buttons, 40 high and 10 apart, each counted as made.
class ReachedRowsTest : public testing::Test
{
protected:
    // A row's id is its index and doesn't depend on the prefix, so the same ids with another
    // prefix stand for known rows with new text.
    QList<ReachedRows::Row> buttonRows(int count, const QString &prefix = QStringLiteral("Row "))
    {
        QList<ReachedRows::Row> rows;
        for (int i = 0; i < count; ++i) {
            const QString text = prefix + QString::number(i);
            rows.append({.id = QString::number(i), .build = [this, text](QWidget *reused, QWidget *parent) {
                             // A null widget, or one that is no push button, casts to null, and
                             // only then is a button made and counted. The text is set either way,
                             // so a reused button gets its new one.
                             auto *button = qobject_cast<QPushButton *>(reused);
                             if (!button) {
                                 ++made;
                                 button = new QPushButton(parent);
                                 button->setFixedHeight(rowHeight);
                             }
                             button->setText(text);
                             return button;
                         }});
        }
        return rows;
    }

    // The column in a 400×300 scroll area of its own.
    ReachedRows &scrolledColumn()
    {
        // The fixture owns the area, and with it the column, so the returned reference holds until
        // the test ends or this is called again.
        area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *column = new ReachedRows(rowSpacing, content);
        layout->addWidget(column);
        // Takes up the spare height, so a short list keeps its own height at the top.
        layout->addStretch(1);
        area->setWidget(content);
        area->resize(400, 300);
        area->show();
        return *column;
    }

    // Runs the loop until the column stops making rows.
    static void settle()
    {
        for (int round = 0; round < 400; ++round) {
            // processEvents() alone doesn't run deleteLater() deletions when no event loop is
            // running, so they are sent by name; without this, rows that are gone would still be
            // alive when checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    static QPushButton *button(const ReachedRows &column, const QString &id)
    {
        // Null if the column has no push button to give for this id.
        return qobject_cast<QPushButton *>(column.row(id));
    }

    std::unique_ptr<QScrollArea> area;
    int made = 0;
};

TEST_F(ReachedRowsTest, ALongListMakesTheRowsNearTheViewFirstAndTheRestAsTheViewGoesThere)
{
    ReachedRows &column = scrolledColumn();
    column.setRows(buttonRows(1000));
    settle();

    // Two views' height of rows, no more than a batch beyond.
    const int perView = area->viewport()->height() / (rowHeight + rowSpacing);
    // With a viewport 298 high, for example, a view holds 298 / 50 = 5 rows, so at least 10 are
    // made and at most one batch more.
    EXPECT_GE(made, 2 * perView);
    EXPECT_LE(made, 2 * perView + ReachedRows::batchSize);
    EXPECT_EQ(column.madeIds().first(), u"0"_qs);
    EXPECT_FALSE(column.isComplete());
    // The rest are measured in: the scroll bar spans the whole list.
    EXPECT_NEAR(double(column.height()), 1000.0 * (rowHeight + rowSpacing), 1000.0 * rowSpacing);

    // Halfway down, the rows there are made, in order.
    QScrollBar *bar = area->verticalScrollBar();
    // A jump, not a gradual scroll: the rows skipped over are made too, which is why the ids below
    // must run from 0 without a gap.
    bar->setValue(bar->maximum() / 2);
    settle();
    QPushButton *shown = nullptr;
    // A row scrolled out of the viewport still counts as visible but has an empty visible region,
    // so both are asked.
    for (QPushButton *row : column.findChildren<QPushButton *>()) {
        if (row->isVisible() && !row->visibleRegion().isEmpty())
            shown = row;
    }
    ASSERT_TRUE(shown);
    EXPECT_GT(column.madeIds().size(), 400);
    EXPECT_LT(column.madeIds().size(), 1000);
    for (qsizetype i = 0; i < column.madeIds().size(); ++i)
        ASSERT_EQ(column.madeIds().at(i), QString::number(i));

    bar->setValue(bar->maximum());
    settle();
    EXPECT_TRUE(column.isComplete());
    ASSERT_TRUE(button(column, u"999"_qs));
    // Each row was built once; scrolling to the end made no button a second time.
    EXPECT_EQ(made, 1000);
    // 1000 * 50 - 10 = 49990, as no gap follows the last row. Until then the height is partly an
    // estimate and is compared only roughly.
    EXPECT_EQ(column.height(), 1000 * (rowHeight + rowSpacing) - rowSpacing);
}

TEST_F(ReachedRowsTest, RowsStayTheSameWidgetsByIdAndThoseGoneAreDeleted)
{
    ReachedRows &column = scrolledColumn();
    column.setRows(buttonRows(3));
    settle();
    // A QPointer turns null when its widget is deleted, so the test can ask afterwards which rows
    // survived.
    const QPointer<QPushButton> first = button(column, u"0"_qs);
    const QPointer<QPushButton> second = button(column, u"1"_qs);
    const QPointer<QPushButton> third = button(column, u"2"_qs);
    ASSERT_TRUE(first && second && third);
    // The focused row is the one about to move, so taking it out and putting it back carelessly
    // would lose the focus.
    third->setFocus();

    // The third first, then the first with a new text; the second is gone.
    QList<ReachedRows::Row> changed = buttonRows(3, u"Changed "_qs);
    // Leaves ids 0 and 2, and the swap then makes the order 2, 0.
    changed.removeAt(1);
    changed.swapItemsAt(0, 1);
    column.setRows(changed);
    settle();
    // Still the three buttons of the first list, so both remaining rows were handed back to their
    // builders for reuse.
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first && third);
    EXPECT_EQ(column.madeIds(), (QStringList{u"2"_qs, u"0"_qs}));
    EXPECT_EQ(first->text(), u"Changed 0"_qs);
    EXPECT_LT(third->y(), first->y());
    EXPECT_TRUE(third->hasFocus());

    // A row its builder keeps is hidden when it leaves, not deleted; an
    // empty column takes no room.
    auto *kept = new QPushButton(u"Kept"_qs, &column);
    // The new list has neither id 0 nor 2, so those buttons are deleted, while this builder
    // returns the same widget whenever it is asked.
    column.setRows({{.id = u"kept"_qs, .build = [kept](QWidget *, QWidget *) { return kept; }, .keptByBuilder = true}});
    settle();
    EXPECT_FALSE(first);
    EXPECT_TRUE(kept->isVisible());
    const QPointer<QPushButton> stays(kept);
    column.setRows({});
    settle();
    ASSERT_TRUE(stays);
    EXPECT_TRUE(stays->isHidden());
    EXPECT_TRUE(column.isHidden());
}

TEST_F(ReachedRowsTest, OutsideAScrollAreaEveryRowIsMade)
{
    // With no scroll area around the column there is no view to measure nearness by, so even the
    // rows that don't fit in 300 pixels must be made.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *column = new ReachedRows(rowSpacing, &host);
    layout->addWidget(column);
    host.resize(400, 300);
    host.show();
    column->setRows(buttonRows(3 * ReachedRows::batchSize));
    settle();
    EXPECT_TRUE(column->isComplete());
    EXPECT_EQ(made, 3 * ReachedRows::batchSize);
}

TEST_F(ReachedRowsTest, TabGoesOnToRowsBeyondThoseFirstMade)
{
    ReachedRows &column = scrolledColumn();
    column.setRows(buttonRows(200));
    settle();
    // The 120 presses below have to pass the last row made so far for the test to mean anything.
    ASSERT_LT(made, 100);
    QPushButton *first = button(column, u"0"_qs);
    ASSERT_TRUE(first);
    // Keyboard focus belongs to the active window, and the loop sends its keys to whichever widget
    // has it.
    QApplication::setActiveWindow(area.get());
    first->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 120; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Lets the column make the rows near the new focus before the next press, so Tab has
        // somewhere to go.
        settle();
    }
    QPushButton *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    // Starting on row 0, each press moves one row on, so 120 of them end on row 120 with none
    // skipped.
    EXPECT_EQ(focused->text(), u"Row 120"_qs);
    // The focused row is in view.
    EXPECT_FALSE(focused->visibleRegion().isEmpty());
}

} // namespace
} // namespace quorell::test
