/*
 * Drives the settings sheet both through the rows that open it and directly over a window. The
 * fixture supplies that window and a page factory, which counts the pages made and follows the
 * latest through a guarded pointer. Tests open a sheet, close or delete it in one of several ways,
 * and then look at the counter and the pointer to see when pages are built and when they are gone.
 * Where a sheet is closed, events are pumped before its page is expected to be gone.
 */
#include "ui/settings/SettingsSheet.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/settings/OpensDetailsRow.h"
#include "ui/settings/OpensListRow.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// A destination page that counts its making and knows whether it still lives.
struct SettingsSheetPages
{
    // The page is made without a parent and left to the sheet. Its window title is what the sheet
    // shows as its own title, and its minimum size is what the sheet has to make room for.
    QWidget *make(QSize asks = QSize(120, 80))
    {
        ++made;
        auto *page = new QWidget;
        page->setWindowTitle(QStringLiteral("MCP Servers"));
        page->setMinimumSize(asks);
        auto *column = new QVBoxLayout(page);
        column->addWidget(new QLabel(QStringLiteral("Two servers")));
        last = page;
        return page;
    }

    int made = 0;
    // Turns null when the page is deleted, which is how the tests see its end. It follows the
    // latest page alone, so check an earlier one before making another.
    QPointer<QWidget> last;
};

class SettingsSheetTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test clicks into a window that
    // never came up.
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Callers dereference the result, so it is meant for a sheet that has its button.
    static QPushButton *doneOf(SettingsSheet &sheet)
    {
        return sheet.findChild<QPushButton *>(QStringLiteral("settings-sheet-done"));
    }

    AppTheme theme;
    QWidget window;
    SettingsSheetPages pages;
};

TEST_F(SettingsSheetTest, AListRowBuildsItsPageOnlyWhileOpenAndReportsEachCloseOnceAfterTheSheetWent)
{
    int closes = 0;
    bool sheetGoneAtClose = false;
    auto *row = new OpensListRow(
        QStringLiteral("MCP Servers"), QStringLiteral("2"),
        [&] {
            ++closes;
            // When the close is reported the page may be deleted already or just hidden; either
            // counts as gone. What must not happen is a report while it can still be seen.
            sheetGoneAtClose = !pages.last || !pages.last->isVisible();
        },
        [this] { return pages.make(); }, &window);
    // The window has no layout, so the row is placed by hand to give the click through the window
    // something to hit.
    row->setGeometry(20, 20, 400, 40);
    row->show();
    EXPECT_EQ(pages.made, 0);
    EXPECT_EQ(row->manageButton()->text(), QStringLiteral("Manage…"));
    EXPECT_EQ(row->manageButton()->accessibleName(), QStringLiteral("Manage MCP Servers"));

    // Closed by "Done".
    clickThroughWindow(*row->manageButton());
    ASSERT_TRUE(row->sheet());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row->sheet()));
    EXPECT_EQ(pages.made, 1);
    EXPECT_EQ(row->sheet()->findChild<QLabel *>(QStringLiteral("settings-sheet-title"))->text(),
        QStringLiteral("MCP Servers"));
    saveGrab(*row->sheet(), QStringLiteral("settings-sheet-list"));
    // A second press while it is up opens nothing more.
    row->manageButton()->click();
    EXPECT_EQ(pages.made, 1);
    clickThroughWindow(*doneOf(*row->sheet()));
    // Already counted when the click returns: the report does not wait for the event loop, while
    // the check that the page is deleted comes after the pump.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sheetGoneAtClose);
    pumpEvents();
    EXPECT_FALSE(pages.last);
    EXPECT_FALSE(row->sheet());

    // Closed by its page, as the page's own dismiss does.
    row->manageButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row->sheet()));
    EXPECT_EQ(pages.made, 2);
    // The sheet is found from the page inside it, so a page can close its sheet without having
    // been handed a pointer to it.
    SettingsSheet::containing(pages.last)->reject();
    EXPECT_EQ(closes, 2);

    // Closed with Escape.
    pumpEvents();
    // Events were pumped first so that the former sheet is gone; a press while one is still up
    // would open nothing.
    row->manageButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row->sheet()));
    QTest::keyClick(row->sheet(), Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
    // Three openings made three pages and gave three reports, so no page is reused and no close is
    // reported twice.
    EXPECT_EQ(pages.made, 3);
}

TEST_F(SettingsSheetTest, AnEmptyValueKeepsTheManageButtonInPlace)
{
    // Both rows have the same title and fixed width, and differ in the value alone. The callbacks
    // stay empty because nothing is opened here.
    OpensListRow counted(QStringLiteral("Workspace MCP Keys"), QStringLiteral("12"), {}, {}, &window);
    OpensListRow empty(QStringLiteral("Workspace MCP Keys"), QString(), {}, {}, &window);
    for (OpensListRow *row : {&counted, &empty}) {
        row->setFixedSize(400, 40);
        row->show();
    }
    ASSERT_TRUE(pumpUntil([&] { return empty.manageButton()->isVisible(); }));
    EXPECT_EQ(empty.value(), QString());
    EXPECT_EQ(empty.manageButton()->geometry().right(), counted.manageButton()->geometry().right());
    // Emptying a value that was set has to work as well as starting without one.
    counted.setValue(QString());
    EXPECT_EQ(counted.value(), QString());
}

TEST_F(SettingsSheetTest, ADetailsRowNamesItsButtonAndItsSheetClosesWithoutAWord)
{
    int labelsMade = 0;
    OpensDetailsRow row(
        QStringLiteral("Slack"),
        [&] {
            ++labelsMade;
            return new QLabel(QStringLiteral("Slack · Connected"));
        },
        [this] { return pages.make(); }, &window);
    row.setGeometry(20, 20, 400, 40);
    row.show();
    // The label is built along with the row, while the page waits for the press: it is first
    // counted after the click below.
    EXPECT_EQ(labelsMade, 1);
    EXPECT_EQ(row.detailsButton()->text(), QStringLiteral("Details…"));
    EXPECT_EQ(row.detailsButton()->accessibleName(), QStringLiteral("Slack details"));

    clickThroughWindow(*row.detailsButton());
    ASSERT_TRUE(row.sheet());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.sheet()));
    EXPECT_EQ(pages.made, 1);
    clickThroughWindow(*doneOf(*row.sheet()));
    pumpEvents();
    EXPECT_FALSE(row.sheet());
    EXPECT_FALSE(pages.last);
}

TEST_F(SettingsSheetTest, TheSheetIsNeverSmallerThanItsMinimumAndGrowsForALargerPage)
{
    // The page asks for 50 by 40, less than the sheet's minimum, so the minimum decides the size.
    SettingsSheet *small = openSettingsSheet(window, [this] { return pages.make(QSize(50, 40)); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(small));
    EXPECT_GE(small->width(), SettingsSheet::minimumWidth);
    EXPECT_GE(small->height(), SettingsSheet::minimumHeight);
    small->accept();
    // The small page has to be seen deleted before the next one is made, since making a page
    // overwrites the pointer.
    pumpEvents();
    EXPECT_FALSE(pages.last);

    SettingsSheet *large = openSettingsSheet(window, [this] { return pages.make(QSize(700, 560)); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(large));
    // The page itself is measured, not the sheet, so the sheet has to add the room for its title
    // and buttons on top of 700 by 560.
    EXPECT_GE(pages.last->width(), 700);
    EXPECT_GE(pages.last->height(), 560);
    large->accept();
}

TEST_F(SettingsSheetTest, PushedPagesStayInTheSheetAndBackReturnsToTheRoot)
{
    SettingsSheet *sheet = openSettingsSheet(window, [this] { return pages.make(); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto *back = sheet->findChild<QPushButton *>(QStringLiteral("settings-sheet-back"));
    auto *title = sheet->findChild<QLabel *>(QStringLiteral("settings-sheet-title"));
    EXPECT_FALSE(back->isVisible());

    auto *detail = new QWidget;
    detail->setWindowTitle(QStringLiteral("filesystem"));
    // The root page counts towards the depth, so one push gives 2. The title and the back button
    // follow the page on top.
    sheet->push(detail);
    EXPECT_EQ(sheet->depth(), 2);
    EXPECT_EQ(title->text(), QStringLiteral("filesystem"));
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(SettingsSheet::containing(detail), sheet);
    // A page that renames itself is shown by its new name.
    detail->setWindowTitle(QStringLiteral("filesystem (local)"));
    EXPECT_EQ(title->text(), QStringLiteral("filesystem (local)"));

    // Guarded because going back deletes the pushed page, after which the plain pointer may no
    // longer be used.
    const QPointer<QWidget> pushed(detail);
    clickThroughWindow(*back);
    EXPECT_EQ(sheet->depth(), 1);
    EXPECT_EQ(title->text(), QStringLiteral("MCP Servers"));
    EXPECT_FALSE(back->isVisible());
    pumpEvents();
    EXPECT_FALSE(pushed);
    sheet->accept();
}

TEST_F(SettingsSheetTest, ARowThatGoesWhileItsSheetIsOpenTakesTheSheetWithIt)
{
    int closes = 0;
    auto *row = new OpensListRow(
        QStringLiteral("MCP Servers"), QStringLiteral("2"), [&] { ++closes; }, [this] { return pages.make(); },
        &window);
    // No geometry is needed here: the button is pressed by a call and not by a click at a
    // position.
    row->show();
    row->manageButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row->sheet()));
    // No events are pumped before the checks, so the page has to be deleted within this very call.
    // The close callback stays silent, since a row being destroyed is not a person closing the
    // sheet.
    delete row;
    EXPECT_FALSE(pages.last);
    EXPECT_EQ(closes, 0);
}

} // namespace
TEST_F(SettingsSheetTest, APageThatHoldsTheSheetIsTheOnlyWayOutUntilItLetsGoOrLeaves)
{
    SettingsSheet *sheet = openSettingsSheet(window, [this] { return pages.make(); });
    ASSERT_TRUE(pumpUntil([sheet] { return sheet->isVisible(); }));
    auto *holder = new QWidget;
    // The hold is taken by a widget inside the pushed page, not by the page itself, so the sheet
    // has to work out which page it belongs to.
    auto *inside = new QWidget(holder);
    sheet->push(holder);
    auto *back = sheet->findChild<QPushButton *>(QStringLiteral("settings-sheet-back"));
    // A hold shuts the ways out that a person has: back is hidden, "Done" is disabled and reject
    // is ignored.
    sheet->holdDismissal(inside, true);
    EXPECT_TRUE(sheet->isDismissalHeld());
    EXPECT_FALSE(back->isVisible());
    EXPECT_FALSE(doneOf(*sheet)->isEnabled());
    // Escape and the window's close both come here.
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());

    sheet->holdDismissal(inside, false);
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(doneOf(*sheet)->isEnabled());
    // A page that leaves the stack takes its hold along.
    sheet->holdDismissal(inside, true);
    // Popping from code works in spite of the hold, which then goes with the page; otherwise the
    // root would be left in a sheet that cannot be closed.
    sheet->pop();
    EXPECT_FALSE(sheet->isDismissalHeld());
    EXPECT_TRUE(doneOf(*sheet)->isEnabled());
    // The same call that was ignored during the hold closes the sheet now.
    sheet->reject();
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace quorell::test
