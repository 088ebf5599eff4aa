/*
 * Runs the tasks page in a main window and checks its header, menus, layout switch, error and
 * filter lines, published commands and detail views. showView() hands the fixture's page to a
 * TasksView, with two plain labels as list and board, and answers the first load; from then on
 * tests reach the page through view->model(). They act by clicks, menu items or the model, and
 * find widgets by object name. The size class and the window width together decide between the
 * full header and one menu, and between a detail sheet and a side pane.
 */
#include "ui/tasks/TasksView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/tasks/TasksPageFixture.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "ui/tasks/TaskDetailSheet.h"
#include "ui/tasks/TasksHeader.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TaskItem tasksPageSample()
{
    return sampleTask(QStringLiteral("t1"));
}

// Emitting aboutToShow lets the menu refresh itself as it would before opening, without a popup.
// Section titles come back in brackets and a checked item ends in a star, as in "[Sort]" and "Due
// date *".
QStringList tasksViewMenuTexts(QMenu &menu)
{
    Q_EMIT menu.aboutToShow();
    QStringList texts;
    for (QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("[") + action->text() + u']'
                                           : action->text() + (action->isChecked() ? QStringLiteral(" *") : QString()));
    return texts;
}

// Separators are skipped, so a section title cannot be taken for an item of the same text. Gives
// null when nothing matches. Ask for the item each time, as the menu may refresh its actions on
// the signal.
QAction *tasksViewMenuItem(QMenu &menu, const QString &text)
{
    Q_EMIT menu.aboutToShow();
    for (QAction *action : menu.actions()) {
        if (action->text() == text && !action->isSeparator())
            return action;
    }
    return nullptr;
}

// A list or board that shows nothing of its own.
QWidget *emptyTasksContent(TasksPageModel &, QWidget *parent)
{
    return new QWidget(parent);
}

class TasksViewTest : public TasksPageFixture
{
protected:
    // The page in a window of its own, shown, its first load answered.
    void showView(TasksPageOptions options = {}, QList<TaskItem> tasks = {})
    {
        makePage(options);
        // release() leaves the fixture's own page pointer empty, so nothing after this may go
        // through it.
        view = new TasksView(page.release(),
            {.makeList =
                    [](TasksPageModel &, QWidget *parent) {
                        // The object names are what tell the two layouts apart in shownContent().
                        auto *list = new QLabel(QStringLiteral("the list"), parent);
                        list->setObjectName(QStringLiteral("test-list"));
                        return list;
                    },
                .makeBoard =
                    [](TasksPageModel &, QWidget *parent) {
                        auto *board = new QLabel(QStringLiteral("the board"), parent);
                        board->setObjectName(QStringLiteral("test-board"));
                        return board;
                    }});
        window.setCentralWidget(view);
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The load has to be sent before it can be answered, and hasLoaded() then tells that the
        // answer has gone through. Tests that call showView() start from a loaded page.
        ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
        loads.calls.last().reply.finish(std::move(tasks));
        ASSERT_TRUE(pumpUntil([&] { return view->model().viewModel().hasLoaded(); }));
    }

    template <typename T>
    T *child(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    QWidget *shownContent() const { return view->findChild<QStackedWidget *>()->currentWidget(); }

    // The order matters: the page is told it is hidden and the base fixture winds down while the
    // view and its model still exist, and only then is the view deleted. The last pump lets work
    // left by the deletion run while the window and theme are still there.
    void TearDown() override
    {
        if (view)
            view->model().hidden();
        TasksPageFixture::TearDown();
        delete view;
        pumpEvents();
    }

    AppTheme theme;
    QMainWindow window;
    // A guarded pointer: it turns null if the window deletes the view, and it stays null in a test
    // that never made one, so TearDown() can tell.
    QPointer<TasksView> view;
};

TEST_F(TasksViewTest, TheHeaderShowsTheTitleTheSortAndTheLayoutSwitch)
{
    showView();
    EXPECT_EQ(child<QLabel>(QStringLiteral("tasks-title"))->text(), QStringLiteral("Tasks"));
    auto *sort = child<QToolButton>(QStringLiteral("tasks-sort"));
    EXPECT_TRUE(sort->isVisible());
    EXPECT_EQ(sort->text(), QStringLiteral("Sort: Due date"));
    EXPECT_EQ(sort->accessibleName(), QStringLiteral("Sort tasks"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("tasks-layout"))->isVisible());
    // These three parts are built but hidden. On Me goes further for the layout switch, which is
    // not built there at all.
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("tasks-options"))->isVisible());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("tasks-error"))->isVisible());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("tasks-label-filter"))->isVisible());
    grabAndSave(window, QStringLiteral("tasks-view-header"));
}

TEST_F(TasksViewTest, ChoosingAnOrderStoresItAndRelabelsTheMenu)
{
    // "priority" is not among the four orders on offer, so the page falls back to Due date. It is
    // stored before showView() because the page is made in there.
    defaults.setString(QString(TaskSortPreference::key), QStringLiteral("priority"));
    showView();
    QMenu &menu = view->header().sortMenu();
    EXPECT_EQ(tasksViewMenuTexts(menu),
        QStringList({QStringLiteral("Recently updated"), QStringLiteral("Due date *"), QStringLiteral("Newest"),
            QStringLiteral("Oldest")}));
    tasksViewMenuItem(menu, QStringLiteral("Newest"))->trigger();
    EXPECT_EQ(defaults.string(QString(TaskSortPreference::key)), QStringLiteral("newest"));
    EXPECT_EQ(child<QToolButton>(QStringLiteral("tasks-sort"))->text(), QStringLiteral("Sort: Newest"));
    // The texts are read again, which emits aboutToShow anew, so the star has to have moved to the
    // chosen order.
    EXPECT_TRUE(tasksViewMenuTexts(menu).contains(QStringLiteral("Newest *")));
}

TEST_F(TasksViewTest, TheSwitchAndTheOptionsMenuChangeTheLayout)
{
    showView();
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-list"));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("tasks-layout-board")), Qt::LeftButton);
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-board"));
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("tasks-layout-board"))->isChecked());
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("tasks-layout-list"))->isChecked());

    // A screen reader's Toggle chooses as a click does, and one stays chosen.
    auto &list = *child<QToolButton>(QStringLiteral("tasks-layout-list"));
    auto &board = *child<QToolButton>(QStringLiteral("tasks-layout-board"));
    // One of two, read as a radio button, not as a box of its own to tick.
    for (QToolButton *choice : {&list, &board}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(choice);
        EXPECT_EQ(read->role(), QAccessible::RadioButton) << choice->text().toStdString();
        EXPECT_EQ(read->text(QAccessible::Name), choice->text());
        EXPECT_EQ(read->state().checked, choice->isChecked()) << choice->text().toStdString();
    }
    // The board is chosen at this point, so the toggle has to pick the list and release the board
    // in one go. The next toggle does the reverse, and leaves the board chosen for the options
    // menu below.
    ASSERT_TRUE(test::doAccessibleAction(list, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-list"));
    EXPECT_TRUE(list.isChecked());
    EXPECT_FALSE(board.isChecked());
    ASSERT_TRUE(test::doAccessibleAction(board, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-board"));
    EXPECT_FALSE(list.isChecked());

    // A narrow pad page folds both into one menu.
    view->model().setSizeClass(true, PlatformCapabilities::SizeClass::regular);
    // The size class alone is not the whole condition: the page has to be narrow too. The
    // side-pane test uses the same class at a width of 1200.
    window.resize(700, 600);
    ASSERT_TRUE(pumpUntil([&] { return child<QToolButton>(QStringLiteral("tasks-options"))->isVisible(); }));
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("tasks-sort"))->isVisible());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("tasks-layout"))->isVisible());
    QMenu &options = view->header().optionsMenu();
    // One menu now holds both sections, each with its own star: Due date for the order, and Board
    // because the last toggle chose it.
    EXPECT_EQ(tasksViewMenuTexts(options),
        QStringList({QStringLiteral("[Sort]"), QStringLiteral("Recently updated"), QStringLiteral("Due date *"),
            QStringLiteral("Newest"), QStringLiteral("Oldest"), QStringLiteral("[View]"), QStringLiteral("List"),
            QStringLiteral("Board *")}));
    tasksViewMenuItem(options, QStringLiteral("List"))->trigger();
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-list"));
    grabAndSave(window, QStringLiteral("tasks-view-options"));
}

TEST_F(TasksViewTest, OnMeHasNoLayoutSwitchAndAlwaysShowsTheList)
{
    showView({.wyrleId = std::nullopt});
    EXPECT_EQ(child<QLabel>(QStringLiteral("tasks-title"))->text(), QStringLiteral("On me"));
    // The switch is not made at all here, so the lookup gives null, unlike a switch that is merely
    // folded away.
    EXPECT_EQ(child<QWidget>(QStringLiteral("tasks-layout")), nullptr);
    // The model can still be asked for the board, for instance by a stored choice or a command, so
    // the view has to keep to the list by itself.
    view->model().setLayout(TasksViewLayout::board);
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-list"));
    EXPECT_EQ(tasksViewMenuTexts(view->header().optionsMenu()),
        QStringList({QStringLiteral("[Sort]"), QStringLiteral("Recently updated"), QStringLiteral("Due date *"),
            QStringLiteral("Newest"), QStringLiteral("Oldest")}));
    // Without a choice of layout no layout command is published either, so the menus find nothing
    // to offer.
    EXPECT_EQ(focus::find(view, TaskLayoutCommandActionsKey::name), nullptr);
}

TEST_F(TasksViewTest, TheErrorLineRetriesUntilTheFirstLoadAndTheFilterLineNamesTheLabel)
{
    // Built by hand because showView() answers the first load with success, and this case needs it
    // to fail.
    makePage();
    view = new TasksView(page.release(), {.makeList = &emptyTasksContent, .makeBoard = &emptyTasksContent});
    window.setCentralWidget(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty(); }));
    loads.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return child<QWidget>(QStringLiteral("tasks-error"))->isVisible(); }));
    EXPECT_EQ(child<QLabel>(QStringLiteral("tasks-error-text"))->text(), QStringLiteral("Couldn't load tasks."));
    auto *tryAgain = child<QAbstractButton>(QStringLiteral("tasks-try-again"));
    EXPECT_TRUE(tryAgain->isVisible());
    // A plain server failure offers only another try; the connect button stays hidden.
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("tasks-connect"))->isVisible());
    grabAndSave(window, QStringLiteral("tasks-view-error"));
    // Compared with the count taken just before the click, so that loads sent earlier do not pass
    // for the retry.
    const qsizetype before = loads.calls.size();
    QTest::mouseClick(tryAgain, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() > before; }));

    view->model().viewModel().setLabelFilter(QStringLiteral("launch"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("tasks-label-filter"))->isVisible());
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("tasks-label-clear"))->isVisible());
    // The line's label is found by its text, which holds the name of the chosen label.
    bool named = false;
    for (QLabel *label : view->findChildren<QLabel *>())
        named |= label->text() == QStringLiteral("Only tasks labelled launch");
    EXPECT_TRUE(named);
}

TEST_F(TasksViewTest, ThePagePublishesItsMenuCommands)
{
    showView({}, {tasksPageSample()});
    // The pointer form of any_cast gives null both when nothing is published and when the type
    // differs, so one check covers the two.
    const auto *sort = std::any_cast<TaskSortCommandActions>(focus::find(view, TaskSortCommandActionsKey::name));
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->selected, TaskSort::dueDate);
    sort->select(TaskSort::oldest);
    // Looked up again because the first pointer leads to what was published before the change.
    // Choosing an order must publish a new value, and the old pointer is not used after this.
    const auto *resorted = std::any_cast<TaskSortCommandActions>(focus::find(view, TaskSortCommandActionsKey::name));
    EXPECT_EQ(resorted->selected, TaskSort::oldest) << "republished with the new order";

    const auto *layout = std::any_cast<TaskLayoutCommandActions>(focus::find(view, TaskLayoutCommandActionsKey::name));
    ASSERT_NE(layout, nullptr);
    layout->select(TasksViewLayout::board);
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("test-board"));

    // Task commands depend on a selected task, so the key is absent until the next line selects
    // t1.
    EXPECT_EQ(focus::find(view, TaskCommandActionsKey::name), nullptr) << "no selection, no task commands";
    view->model().setSelectedTaskId(QStringLiteral("t1"));
    const auto *commands = std::any_cast<TaskCommandActions>(focus::find(view, TaskCommandActionsKey::name));
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(commands->available,
        QList<TaskCommandAction>(
            {TaskCommandAction::pinToday, TaskCommandAction::pinWeek, TaskCommandAction::setDueDate}));
}

TEST_F(TasksViewTest, ASelectionOpensTheDetailSheetAndDismissingItClearsTheSelection)
{
    showView({}, {tasksPageSample()});
    EXPECT_EQ(view->detailSheet(), nullptr);
    view->model().setSelectedTaskId(QStringLiteral("t1"));
    // Checked with no events pumped, so the sheet has to open during the call that sets the
    // selection.
    ASSERT_NE(view->detailSheet(), nullptr);
    auto *sheet = qobject_cast<TaskDetailSheet *>(view->detailSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->detail().fields().taskId, QStringLiteral("t1"));
    EXPECT_EQ(view->detailPane(), nullptr) << "no side pane on the desktop";
    // Dismissing the sheet must travel back to the model. That may take the event loop, so the
    // cleared selection is waited for; if it stayed set, t1 would still count as selected with no
    // detail open.
    sheet->reject();
    ASSERT_TRUE(pumpUntil([&] { return !view->model().selectedTaskId(); }));
}

TEST_F(TasksViewTest, AWidePadPageShowsTheDetailBesideTheList)
{
    showView({}, {tasksPageSample()});
    window.resize(1200, 700);
    view->model().setSizeClass(true, PlatformCapabilities::SizeClass::regular);
    // The pane has to be in force before the task is selected, or the selection would open the
    // sheet instead.
    ASSERT_TRUE(pumpUntil([&] { return view->model().showsDetailPane(); }));
    view->model().setSelectedTaskId(QStringLiteral("t1"));
    ASSERT_NE(view->detailPane(), nullptr);
    EXPECT_TRUE(child<QWidget>(QStringLiteral("tasks-detail-pane"))->isVisible());
    EXPECT_EQ(view->detailSheet(), nullptr) << "the sheet stays closed while the pane shows the task";
    view->model().setSelectedTaskId(std::nullopt);
    // The detail inside is gone, while the frame around it remains as a hidden widget, which is
    // why the two are checked in different ways.
    EXPECT_EQ(view->detailPane(), nullptr);
    EXPECT_FALSE(child<QWidget>(QStringLiteral("tasks-detail-pane"))->isVisible());
}

} // namespace
} // namespace quorell::test
