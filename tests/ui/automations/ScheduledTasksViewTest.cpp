/*
 * Runs the automations page in a real window, with the test answering each backend call by hand.
 * The model's loads and actions become waiting entries in two queues, `loads` and `switches`,
 * which a test finishes or fails when it wants the page to move on. The page shows nothing but
 * progress until the first load is answered, so most steps begin with answerLoad. After that,
 * clicks and keys go in through the window or table, and results are read from the table, the
 * footer, the queues and the analytics lines.
 */
#include "ui/automations/ScheduledTasksView.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "ui/automations/ScheduledTasksTable.h"
#include "viewmodels/automations/ScheduledTasksModel.h"
#include "viewmodels/automations/ScheduledTasksTableModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::u8;

// Only what the tests vary is a parameter. The status decides what a click in the action column
// does: with "expired" it asks for a renewal, and with none it opens the details.
ScheduledTask viewTask(const char *id, const char *title, bool active, std::optional<QString> status = std::nullopt)
{
    ScheduledTask task;
    task.id = u8(id);
    task.title = u8(title);
    task.isActive = active;
    task.automationStatus = std::move(status);
    task.wyrleId = u8("w-1");
    task.scheduleType = u8("daily");
    task.timeOfDay = u8("08:30");
    task.timezone = u8("UTC");
    task.nextFireAt = u8("2026-12-15T08:30:00Z");
    return task;
}

// The page in a window of its own over calls the test answers.
class ScheduledTasksViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *model = new ScheduledTasksModel(
            {
                .loadScheduledTasks =
                    [this](bool inactive, QString, CancellationToken token) {
                        // Each call is queued under a short label and stays pending until the test
                        // answers it. Switching, renewing and deleting share the other queue, so
                        // its labels, such as "a off" and "p renew", also show the order between
                        // them.
                        return loads.take(inactive ? u8("inactive") : u8("active"), std::move(token));
                    },
                .setActive = [this](QString taskId, bool isOn,
                                 QString) { return switches.take(taskId + (isOn ? u8(" on") : u8(" off")), {}); },
                .reauthorize = [this](QString taskId, QString) { return switches.take(taskId + u8(" renew"), {}); },
                .deleteTask = [this](QString taskId, QString) { return switches.take(taskId + u8(" delete"), {}); },
                .userId = u8("uid-1"),
                .analytics = analytics.service(),
                .changes = changes,
            },
            u8("w-1"));
        view = std::make_unique<ScheduledTasksView>(model,
            ScheduledTasksView::Services{.makeDetail = [this](const QString &taskId, std::function<void()>,
                                                           std::function<void()> onDeleted) -> QWidget * {
                                             opened.append(taskId);
                                             // Keeps the callback a real detail page would call
                                             // after a deletion, so that a test can trigger it.
                                             // Each opening replaces the one before; the other
                                             // callback is not used.
                                             deleteFromDetail = std::move(onDeleted);
                                             auto *page = new QLabel(u8("Detail of ") + taskId);
                                             page->setWindowTitle(u8("Automation"));
                                             return page;
                                         },
                .clock = clock});
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view goes first, so that no page is left to react when the waiting calls are failed as
    // cancelled. The pump then runs what follows from those failures while the queues still exist.
    void TearDown() override
    {
        view.reset();
        switches.failWaiting(std::make_exception_ptr(Cancelled()));
        loads.failWaiting(std::make_exception_ptr(Cancelled()));
        test::pumpEvents();
    }

    // Answers the newest load. Waiting for one that is not finished matters after a retry: the
    // queue is not empty then, but its last entry may still be the old, answered one.
    void answerLoad(QList<ScheduledTask> tasks)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return !loads.calls.isEmpty() && !loads.calls.last().reply.isFinished(); }));
        loads.calls.last().reply.finish(std::move(tasks));
        test::pumpEvents();
    }

    // Clicks a cell through the window, where a person would.
    void clickCell(const char *taskId, int column)
    {
        ScheduledTasksTable &table = view->table();
        // The row is looked up by id, so sorting does not matter. The task must be in the table,
        // since the optional is dereferenced unchecked.
        const QModelIndex index = table.model()->index(*table.tableModel().rowOf(u8(taskId)), column);
        // visualRect is in the viewport's coordinates, which start below the header, so the point
        // is mapped from the viewport and not from the table.
        const QPoint at = table.viewport()->mapTo(view.get(), table.visualRect(index).center());
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
        test::pumpEvents();
    }

    QString footer() const { return view->findChild<QLabel *>(u8("automations-footer"))->text(); }

    test::AppTheme theme;
    test::FakeClock clock;
    test::RecordedSurfaceViews analytics;
    AutomationChanges changes;
    test::DeferredCalls<QList<ScheduledTask>> loads;
    test::DeferredCalls<void> switches;
    QStringList opened;
    // Empty until a detail has been opened.
    std::function<void()> deleteFromDetail;
    std::unique_ptr<ScheduledTasksView> view;
};

TEST_F(ScheduledTasksViewTest, ShowsTheTableAndActsOnItsCells)
{
    // The first load is still waiting here, which is the only time this test can see the progress
    // widget.
    EXPECT_TRUE(view->findChild<QWidget *>(u8("automations-progress"))->isVisible());
    answerLoad({viewTask("a", "Morning digest", true), viewTask("p", "Inbox sweep", true, u8("expired"))});
    EXPECT_EQ(view->table().model()->rowCount(), 2);
    EXPECT_EQ(footer(), u8("Ask an agent to \"send me a summary every Monday\" to add one."));
    auto *showInactive = view->findChild<QAbstractButton *>(u8("automations-show-inactive"));
    ASSERT_TRUE(showInactive->isVisible());
    EXPECT_EQ(showInactive->text(), u8("Show Inactive"));
    EXPECT_EQ(view->table().horizontalHeader()->sectionSize(ScheduledTasksTableModel::switchColumn),
        ScheduledTasksTable::switchColumnWidth);
    test::grabAndSave(*view, u8("automations-table"));

    // Task a is active, so its switch asks for "off"; task p has expired, so its action asks for a
    // renewal.
    clickCell("a", ScheduledTasksTableModel::switchColumn);
    clickCell("p", ScheduledTasksTableModel::actionColumn);
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 2; }));
    EXPECT_EQ(switches.argsSent(), (QStringList{u8("a off"), u8("p renew")}));
    // Entry 1 is the renewal. Entry 0, the switch, is left unanswered and is cancelled in
    // TearDown.
    switches.calls[1].reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = u8("Refused")})));
    ASSERT_TRUE(test::pumpUntil([&] { return footer().startsWith(u8("Couldn't")); }));
    // The message names the task and the action and replaces the hint; the server's own "Refused"
    // does not appear.
    EXPECT_EQ(footer(), u8("Couldn't re-authorize \"Inbox sweep\". Try again."));
    test::grabAndSave(*view, u8("automations-action-failed"));
}

TEST_F(ScheduledTasksViewTest, TheTableIsNamedAndTabLeavesIt)
{
    answerLoad({viewTask("a", "Morning digest", true), viewTask("p", "Inbox sweep", true, u8("expired"))});
    QTableView &table = view->table();
    EXPECT_EQ(test::accessibleNameOf(table), u8("Automations"));
    const QList<QWidget *> reached = test::tabWalkFrom(table);
    ASSERT_FALSE(reached.isEmpty());
    // Cells are not widgets of their own: with Tab moving from cell to cell, focus would stay in
    // the table. The first stop must therefore be neither the table nor anything inside it.
    EXPECT_FALSE(table.isAncestorOf(reached.first())) << "Tab moves on from the table, not among its cells";
    EXPECT_NE(reached.first(), &table);
}

TEST_F(ScheduledTasksViewTest, DetailsOpenASheetThatReportsHowItClosed)
{
    answerLoad({viewTask("a", "Morning digest", true)});
    clickCell("a", ScheduledTasksTableModel::actionColumn);
    ASSERT_TRUE(test::pumpUntil([&] { return view->detailSheet() && view->detailSheet()->isVisible(); }));
    EXPECT_EQ(opened, QStringList{u8("a")});
    EXPECT_EQ(view->detailSheet()->windowModality(), Qt::WindowModal);
    EXPECT_GE(view->detailSheet()->minimumHeight(), 520);
    // The report of the opening is awaited before the sheet is closed, so that the order of the
    // two lines is settled.
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.lines().size() == 1; }));
    auto *done = view->detailSheet()->findChild<QAbstractButton *>(u8("settings-sheet-done"));
    ASSERT_TRUE(done);
    // Closing with Done reports the return to the list as "inline"; reject() further down reports
    // it as "unknown".
    done->click();
    ASSERT_TRUE(test::pumpUntil([&] { return !view->detailSheet(); }));
    EXPECT_EQ(analytics.lines(), (QStringList{u8("automation_detail inline"), u8("automations inline")}));

    // Return on the selected row opens it again; the window's dismissal reports "unknown".
    view->table().selectRow(0);
    // Return is handled by the table, so it needs both a selected row and the focus.
    view->table().setFocus();
    QTest::keyClick(&view->table(), Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view->detailSheet() && view->detailSheet()->isVisible(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.lines().size() == 3; }));
    view->detailSheet()->reject();
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.lines().size() == 4; }))
        << analytics.lines().join(u8(", ")).toStdString();
    EXPECT_EQ(analytics.lines().last(), u8("automations unknown"));

    // A delete from the detail closes it with no report.
    view->model().openDetail(u8("a"));
    ASSERT_TRUE(test::pumpUntil([&] { return view->detailSheet() && view->detailSheet()->isVisible(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.lines().size() == 5; }));
    // Calls the callback kept from this latest opening.
    deleteFromDetail();
    ASSERT_TRUE(test::pumpUntil([&] { return !view->detailSheet(); }));
    // Gives a late report the chance to arrive, so that an unchanged count means something.
    test::pumpEvents();
    EXPECT_EQ(analytics.lines().size(), 5) << "nothing reported for the close";
}

TEST_F(ScheduledTasksViewTest, DeleteAsksFirstFromTheKeyAndTheMenu)
{
    answerLoad({viewTask("a", "Morning digest", true)});
    view->table().selectRow(0);
    view->table().setFocus();
    QTest::keySequence(&view->table(), QKeySequence::Delete);
    // The cast gives null both when no question is open and when it is not a message box, so one
    // check covers both.
    auto *question = qobject_cast<QMessageBox *>(view->deleteQuestion());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->windowTitle(), u8("Delete Automation"));
    EXPECT_EQ(question->informativeText(), u8("Delete \"Morning digest\"? This cannot be undone."));
    question->findChild<QAbstractButton *>(u8("automation-delete-confirm"))->click();
    ASSERT_TRUE(test::pumpUntil([&] { return switches.calls.size() == 1; }));
    EXPECT_EQ(switches.argsSent(), QStringList{u8("a delete")});

    // While it runs the menu's "Delete…" waits.
    const std::unique_ptr<QMenu> menu(view->table().rowMenu({u8("a")}, nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), u8("Details…"));
    // The deletion is still unanswered, so a second one cannot be started from the menu.
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    // No further load is answered, so the row disappears because of the successful deletion
    // itself.
    switches.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return view->table().model()->rowCount() == 0; }));
    // For a task no longer in the table the menu exists but is empty.
    EXPECT_TRUE(std::unique_ptr<QMenu>(view->table().rowMenu({u8("a")}, nullptr))->actions().isEmpty());
}

TEST_F(ScheduledTasksViewTest, AFirstFailedLoadOffersTryAgain)
{
    ASSERT_TRUE(test::pumpUntil([&] { return !loads.calls.isEmpty(); }));
    loads.calls.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = u8("Refused")})));
    test::pumpEvents();
    EXPECT_TRUE(view->findChild<QWidget *>(u8("automations-unavailable"))->isVisible());
    // With no list loaded there is nothing to filter, so the switch to inactive tasks is hidden.
    EXPECT_FALSE(view->findChild<QAbstractButton *>(u8("automations-show-inactive"))->isVisible());
    test::grabAndSave(*view, u8("automations-unavailable"));
    auto *retry = view->findChild<QAbstractButton *>(u8("automations-try-again"));
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, retry->mapTo(view.get(), retry->rect().center()));
    // The first reply has already ended in failure, so this waits for the load the button starts.
    // The count of two then shows that one press made one new request.
    answerLoad({viewTask("a", "Morning digest", true)});
    EXPECT_EQ(loads.calls.size(), 2);
    EXPECT_EQ(view->table().model()->rowCount(), 1);
}

} // namespace
} // namespace quorell
