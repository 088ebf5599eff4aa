// The task detail offscreen over a task list with held backend calls: what
// it shows for a task in each host, its action bar and menu, the rename
// dialog, its properties with the due-date and reminder sheets, and the
// unavailable state of a task that left the list.

#include "ui/tasks/TaskDetailSheet.h"
#include "ui/tasks/TaskDetailView.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/support/OpenedLinks.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/viewmodels/tasks/TaskEditsFixture.h"
#include "ui/focus/ReadingOrder.h"
#include "ui/tasks/StonePopUpButton.h"
#include "ui/tasks/TaskDueSheet.h"
#include "ui/tasks/TaskRenameDialog.h"
#include "ui/tasks/TaskReminderTimeSheet.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs a real TaskDetailView in an offscreen window, over a model whose backend calls wait until
// the test answers them. A test usually loads tasks, calls show() for a host and a task id, finds
// widgets by object name and clicks them, then checks the recorded call and finishes or fails it.
// The view's callbacks write into the lists and counters below, so a test reads what the view
// asked of its host. Two tests build a TaskDetailSheet themselves instead of calling show(), which
// leaves detail null.
class TaskDetailViewTest : public TaskEditsFixture
{
protected:
    void TearDown() override
    {
        // The view goes first, since it works on the model by reference and would otherwise react
        // to the failures sent next.
        window.reset();
        for (auto *calls : {&updates, &dues})
            calls->failWaiting(tasksCancellation());
        reminderPuts.failWaiting(tasksCancellation());
        loads.failWaiting(tasksCancellation());
        // Failing a call only wakes whatever waits on it. Events are pumped until no task is
        // marked as saving, so that no save is left halfway when the fixture is destroyed.
        pumpUntil([this] { return model->savingTaskIds().isEmpty(); });
    }

    // Replaces the window, and with it the former view and the dialogs parented under it. Pointers
    // taken from child() and the returned reference are therefore good only until the next show(),
    // while the recorded lists and counters carry on.
    TaskDetailView &show(TaskDetailView::Host host, const QString &taskId, std::optional<QString> wyrleName = {})
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 560);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The window owns the view as its parent. The callbacks capture the fixture and only
        // record; lead is read when the view asks for it, so a test can change it after show().
        detail =
            new TaskDetailView({.host = host,
                                   .taskId = taskId,
                                   .wyrleName = std::move(wyrleName),
                                   .lead = [this](const TaskItem &) { return lead; },
                                   .onTalk = [this](const TaskItem &task) { talked.append(task.id); },
                                   .onPin = [this](const TaskItem &task, TaskPinPeriod) { pinned.append(task.id); },
                                   .onClose = [this] { ++closes; },
                                   .dismiss = [this] { ++dismissals; }},
                *model, {.announcer = announcer, .slackMessage = slackMessage()}, window.get());
        column->addWidget(detail);
        window->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return a reference. The wait matters to click(), which needs the window's native handle.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *detail;
    }

    // A Slack reader that answers at once with an empty message, so a Slack task's detail needs no
    // held call of its own to be finished by the test.
    static SlackTaskMessageModel::Dependencies slackMessage()
    {
        // The lambda captures nothing, so its coroutine has no closure whose lifetime must outlast
        // the call.
        return {.read = [](QString, QString, CancellationToken) -> QCoro::Task<SlackTaskMessage> {
                    co_return SlackTaskMessage{};
                },
            .userId = {}};
    }

    // Searches the whole tree under the current window. A wrong name or a type that doesn't match
    // gives null, and many callers dereference the result directly, so a renamed widget crashes
    // the test instead of failing a check.
    template <typename T>
    T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }

    // Asks whether the widget would be visible with its window shown, so a hidden ancestor below
    // the window counts too. A missing widget gives the same false as a hidden one:
    // EXPECT_FALSE(shown(...)) doesn't tell them apart.
    bool shown(const QString &name) const
    {
        QWidget *widget = child<QWidget>(name);
        return widget && widget->isVisibleTo(window.get());
    }

    // Sends the press to the window at the widget's centre, not to the widget, so Qt picks the
    // receiver as for a real mouse. A disabled or covered control then behaves as it would for a
    // user. On null, the ASSERT leaves only this helper and the test goes on.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
            widget->mapTo(window.get(), widget->rect().center()));
    }

    // The visible buttons of the action bar, in order.
    QStringList barNames() const
    {
        QStringList names;
        // Direct children come in child-list order, which isn't read from their positions on
        // screen.
        for (QWidget *control :
            child<QWidget>(u8("task-detail-actions"))->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(window.get())) {
                // "Do it for me…" is a button wrapped in its own widget.
                const auto *inner = control->objectName().isEmpty() ? control->findChild<QAbstractButton *>() : nullptr;
                // For an unnamed wrapper the button inside lends its name, which is how
                // "task-do-it:t3" gets into the list.
                const QString name = inner ? inner->objectName() : control->objectName();
                // A visible child with neither a name nor a named button inside is left out.
                if (!name.isEmpty())
                    names.append(name);
            }
        return names;
    }

    // Fills a fresh menu at every call, so the texts follow the task's present state. The menu is
    // never opened, and separators read as a dash to keep their place in the list.
    QStringList menuTexts()
    {
        QMenu menu;
        detail->fillActionsMenu(menu);
        QStringList texts;
        for (QAction *action : menu.actions())
            texts.append(action->isSeparator() ? u8("—") : action->text());
        return texts;
    }

    // Without a status the task counts as open: the action bar then offers to close it, where
    // "done" offers to reopen it.
    TaskItem task(const QString &id, std::optional<QString> status = std::nullopt)
    {
        TaskItem item = sampleTask(id, u8("Ship the release"));
        item.status = std::move(status);
        return item;
    }

    AppTheme theme;
    RecordingAnnouncer announcer;
    TaskLead lead{};
    std::unique_ptr<QWidget> window;
    // Owned by window through its parent, so it dangles once window is reset.
    TaskDetailView *detail = nullptr;
    // These recorders are never cleared within a test: they add up over several show() calls, and
    // start empty in the next test because each test gets its own fixture object.
    QStringList talked;
    QStringList pinned;
    int closes = 0;
    int dismissals = 0;
};

TEST_F(TaskDetailViewTest, AnUnknownTaskIsUnavailableInEveryHostAndTheSheetStillCloses)
{
    loadWith({task(u8("t1"))});
    for (const TaskDetailView::Host host :
        {TaskDetailView::Host::sheet, TaskDetailView::Host::pane, TaskDetailView::Host::page}) {
        show(host, u8("missing"));
        EXPECT_TRUE(shown(u8("task-detail-unavailable")));
        EXPECT_FALSE(shown(u8("task-detail-content")));
    }
    // The loop ended on the page host, so the sheet is built again to reach its Done button. The
    // count of 1 below also shows that none of the earlier views dismissed itself.
    show(TaskDetailView::Host::sheet, u8("missing"));
    click(child<QPushButton>(u8("task-detail-done")));
    EXPECT_EQ(dismissals, 1);
    grabAndSave(*window, u8("task-detail-unavailable"));
}

TEST_F(TaskDetailViewTest, ATaskThatLeavesTheListTurnsUnavailableAndThePaneKeepsItsClose)
{
    loadWith({task(u8("t1"))});
    show(TaskDetailView::Host::pane, u8("t1"));
    EXPECT_TRUE(shown(u8("task-detail-content")));
    // Swaps t1 for t2 under the live view. There is no second show(), so the view has to learn of
    // the loss from the model.
    loadWith({task(u8("t2"))});
    EXPECT_TRUE(shown(u8("task-detail-unavailable")));
    // The pane reports through onClose, where the sheet's Done goes to dismiss.
    click(child<QWidget>(u8("task-detail-close")));
    EXPECT_EQ(closes, 1);
}

TEST_F(TaskDetailViewTest, TheTitleSummaryAndOriginFollowTheTask)
{
    TaskItem closed = task(u8("t1"), u8("closed"));
    // With no title the view falls back to "Untitled task".
    closed.title.reset();
    TaskItem anothers = task(u8("t2"));
    anothers.threadId = u8("th1");
    // t2 and t3 share a thread id and differ only in this flag, so it alone decides between the
    // plain note and the row that can be clicked.
    anothers.threadIsAnothers = true;
    TaskItem fromThread = task(u8("t3"));
    fromThread.threadId = u8("th1");
    loadWith({closed, anothers, fromThread, task(u8("t4"))});

    show(TaskDetailView::Host::sheet, u8("t1"), u8("Design"));
    EXPECT_EQ(child<QLabel>(u8("task-detail-title"))->text(), u8("Untitled task"));
    EXPECT_EQ(child<QLabel>(u8("task-detail-subtitle"))->text(), u8("Design · Closed"));

    show(TaskDetailView::Host::sheet, u8("t2"));
    EXPECT_TRUE(shown(u8("task-detail-anothers-thread")));
    EXPECT_FALSE(shown(u8("task-detail-thread")));
    // With neither a wyrleName nor a status there is nothing to join, so the whole line goes
    // instead of staying empty. t1 above has both and reads "Design · Closed".
    EXPECT_FALSE(shown(u8("task-detail-subtitle")));

    show(TaskDetailView::Host::sheet, u8("t3"));
    EXPECT_TRUE(shown(u8("task-detail-thread")));
    click(child<QWidget>(u8("task-detail-thread")));
    EXPECT_EQ(talked, QStringList{u8("t3")});

    show(TaskDetailView::Host::sheet, u8("t4"));
    EXPECT_FALSE(shown(u8("task-detail-thread")));
    EXPECT_FALSE(shown(u8("task-detail-source")));
    EXPECT_FALSE(shown(u8("task-detail-anothers-thread")));
}

TEST_F(TaskDetailViewTest, TheSourceRowOpensOnlyAWebAddressWithAHost)
{
    // The three tasks differ only in id and address: t1 has https and a host, t2 a file address
    // with no host, and t3 the same address as t1 over http. t3 shows that a host isn't enough.
    const auto fromGithub = [this](const QString &id, const QString &url) {
        TaskItem item = task(id);
        item.payload.source = u8("github");
        item.payload.item = TaskGatheredItem{.url = QUrl(url), .repo = u8("o/web"), .number = 12};
        return item;
    };
    loadWith({fromGithub(u8("t1"), u8("https://github.example/o/web/issues/12")),
        fromGithub(u8("t2"), u8("file:///etc/passwd")),
        fromGithub(u8("t3"), u8("http://github.example/o/web/issues/12"))});
    // Made before the first click, so that its list holds what the rows open.
    OpenedLinks links;
    show(TaskDetailView::Host::sheet, u8("t1"));
    ASSERT_TRUE(shown(u8("task-detail-source")));
    click(child<QWidget>(u8("task-detail-source")));
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(u8("https://github.example/o/web/issues/12"))});
    for (const QString &id : {u8("t2"), u8("t3")}) {
        show(TaskDetailView::Host::sheet, id);
        ASSERT_TRUE(shown(u8("task-detail-source")));
        EXPECT_FALSE(child<QWidget>(u8("task-detail-source"))->isEnabled());
        // The row stays visible but disabled. Clicking it anyway checks the effect and not just
        // the look: the count after the loop must still be the single link from t1.
        click(child<QWidget>(u8("task-detail-source")));
    }
    EXPECT_EQ(links.opened.size(), 1);
}

TEST_F(TaskDetailViewTest, ASlackTaskRenamesFromItsTitleAndShowsItsMessage)
{
    TaskItem slack = task(u8("t1"));
    slack.title.reset();
    slack.payload.source = u8("slack");
    TaskItem github = task(u8("t2"));
    github.payload.source = u8("github");
    loadWith({slack, github});

    // The GitHub task comes first as the contrast: a plain title label, no rename button and no
    // message box. The box's object name carries the task id.
    show(TaskDetailView::Host::sheet, u8("t2"));
    EXPECT_TRUE(shown(u8("task-detail-title")));
    EXPECT_FALSE(shown(u8("task-detail-rename")));
    EXPECT_FALSE(shown(u8("slack-task-message:t2")));

    show(TaskDetailView::Host::sheet, u8("t1"));
    auto *rename = child<QAbstractButton>(u8("task-detail-rename"));
    ASSERT_TRUE(rename && rename->isVisible());
    EXPECT_EQ(rename->accessibleDescription(), u8("Renames the task"));
    EXPECT_NE(window->findChild<QWidget *>(u8("slack-task-message:t1")), nullptr);
    click(rename);
    auto *dialog = window->findChild<TaskRenameDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The field opens with the title as shown, fallback included, although the task itself has
    // none.
    EXPECT_EQ(dialog->field().text(), u8("Untitled task"));
    EXPECT_EQ(test::accessibleNameOf(dialog->field()), u8("Title")) << "named once its placeholder is gone";
    EXPECT_TRUE(test::unnamedScrollStopsIn(*window).isEmpty()) << "Tab goes to the detail's controls, not its page";
    // Only whitespace, which is empty once trimmed, so there is nothing to save.
    dialog->field().setText(u8("  \n "));
    EXPECT_FALSE(dialog->renameButton().isEnabled());
    // Checks the order of trimming and cutting. The text is 2 spaces and 250 letters: trimmed
    // first and then cut to 200, it gives 200 letters. Cut first, it would keep 2 spaces and leave
    // just 198.
    dialog->field().setText(u8("  ") + QString(250, u'r'));
    EXPECT_TRUE(dialog->renameButton().isEnabled());
    dialog->renameButton().click();
    awaitCalls(updates, 1);
    // Comparing the whole argument text also proves that the title is the only field sent.
    EXPECT_EQ(updates.calls[0].args, u8(R"(t1 {"title":")") + QString(200, u'r') + u8(R"("} u1)"));
    EXPECT_TRUE(child<QWidget>(u8("task-detail-content"))->isEnabled() == false) << "off while it saves";
    TaskItem renamed = slack;
    renamed.title = QString(200, u'r');
    // The held reply is what keeps the content disabled. The save resumes through the event loop,
    // hence the pump before the announcement is read.
    updates.calls[0].reply.finish(renamed);
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Renamed to ") + QString(200, u'r')});
    EXPECT_TRUE(child<QWidget>(u8("task-detail-content"))->isEnabled());
}

// The sheet fits its height to what it shows, the Slack message's box
// included, so nothing is left to scroll.
TEST_F(TaskDetailViewTest, TheSheetHoldsItsWholeDetailWithoutScrolling)
{
    TaskItem slack = task(u8("t1"));
    slack.payload.source = u8("slack");
    slack.payload.item = TaskGatheredItem{.url = QUrl(u8("https://demo.slack.com/archives/D01/p1")),
        .channelLabel = u8("a direct message")};
    loadWith({slack});
    // Built by hand instead of by show(), because the height is fitted by the sheet around the
    // view, not by the view.
    window = std::make_unique<QWidget>();
    window->resize(1200, 860);
    window->show();
    auto *sheet = new TaskDetailSheet({.taskId = u8("t1")}, *model,
        {.announcer = announcer, .slackMessage = slackMessage()}, window.get());
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto *scroll = sheet->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // A fixed pause for layout and the message box to settle, as the test has no signal to wait
    // for. Measured too early, the scroll range could belong to a passing size.
    QTest::qWait(50);
    // A maximum of 0 means that the content is no taller than the viewport.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "a sliver to scroll";
    sheet->reject();
}

TEST_F(TaskDetailViewTest, TheActionBarAndMenuFitTheTasksState)
{
    // Open, but in another's thread: it can be closed, while talking it through and "Do it for
    // me…" are not offered.
    TaskItem anothers = task(u8("t2"));
    anothers.threadIsAnothers = true;
    loadWith({task(u8("t1"), u8("done")), anothers, task(u8("t3"))});

    show(TaskDetailView::Host::sheet, u8("t1"));
    EXPECT_EQ(barNames(), QStringList{u8("task-detail-reopen")});
    EXPECT_EQ(menuTexts(), QStringList{u8("Reopen")});

    show(TaskDetailView::Host::sheet, u8("t2"));
    EXPECT_EQ(barNames(), QStringList{u8("task-detail-close-task")});
    EXPECT_EQ(menuTexts().first(), u8("Close"));
    EXPECT_FALSE(menuTexts().contains(u8("Talk it through")));

    show(TaskDetailView::Host::sheet, u8("t3"));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(barNames(), (QStringList{u8("task-do-it:t3"), u8("task-detail-talk"), u8("task-detail-close-task")}));
    click(child<QPushButton>(u8("task-detail-talk")));
    EXPECT_EQ(talked, QStringList{u8("t3")});
    click(child<QPushButton>(u8("task-detail-close-task")));
    awaitCalls(updates, 1);
    EXPECT_EQ(updates.calls[0].args, u8(R"(t3 {"status":"closed"} u1)"));
    updates.calls[0].reply.fail(tasksHttpFailure(500));
    // A failed save makes the model load the list again. loadWith() made the first load, so this
    // one is the second, at index 1.
    ASSERT_TRUE(pumpUntil([&] { return loads.calls.size() == 2; }));
    // The reload fails as well, so no fresh list arrives and the error line has to appear without
    // one.
    loads.calls[1].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return shown(u8("task-detail-error")); }));
    EXPECT_TRUE(announcer.texts().isEmpty()) << "a failure is told by the error line alone";
    grabAndSave(*window, u8("task-detail-sheet-error"));
}

TEST_F(TaskDetailViewTest, ThePaneDrawsItsPropertiesCompactAndTheSheetDoesNot)
{
    TaskItem due = task(u8("t1"));
    // The tests' today is 2026-03-04, which makes this date "tomorrow".
    due.payload.dueDate = TaskDueDate::fromText(u8("2026-03-05"));
    loadWith({due});
    show(TaskDetailView::Host::pane, u8("t1"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-pin"))->labelText(), u8("Pin"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-due"))->labelText(), u8("tomorrow"));
    // The compact label drops the word "Due", so the accessible name has to keep it for a screen
    // reader.
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-due"))->accessibleName(), u8("Due tomorrow"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-remind"))->labelText(), u8("Remind"));
    grabAndSave(*window, u8("task-detail-pane"));
    show(TaskDetailView::Host::sheet, u8("t1"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-pin"))->labelText(), u8("Not pinned"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-pin"))->accessibleName(), u8("Pin: Not pinned"));
    EXPECT_EQ(child<StonePopUpButton>(u8("task-detail-remind"))->labelText(), u8("Add reminder"));
}

TEST_F(TaskDetailViewTest, AFinishedTasksPropertiesAreOffAndItsReminderShowsOnlyWhenSet)
{
    TaskItem done = task(u8("t1"), u8("done"));
    loadWith({done});
    show(TaskDetailView::Host::sheet, u8("t1"));
    EXPECT_FALSE(child<QWidget>(u8("task-detail-pin"))->isEnabled());
    EXPECT_FALSE(child<QWidget>(u8("task-detail-due"))->isEnabled());
    EXPECT_FALSE(shown(u8("task-detail-remind")));
    // The same view is kept and the task loaded again, so the reminder row must appear on an
    // update, not just when the view is built.
    done.reminder = sampleReminder(u8("t1"), std::nullopt);
    done.reminder->sent = true;
    loadWith({done});
    EXPECT_TRUE(shown(u8("task-detail-remind")));
    EXPECT_FALSE(child<QWidget>(u8("task-detail-remind"))->isEnabled());
    // Only the start is checked; the time that follows is left open.
    EXPECT_TRUE(child<StonePopUpButton>(u8("task-detail-remind"))->labelText().startsWith(u8("Reminded ")));
}

TEST_F(TaskDetailViewTest, TheDueSheetStartsFromTheTaskAndSavesWhatItHolds)
{
    TaskItem undated = task(u8("t1"));
    TaskItem timed = task(u8("t2"));
    timed.payload.dueDate = TaskDueDate::fromText(u8("2026-03-09"));
    timed.payload.dueTime = u8("14:30");
    loadWith({undated, timed});

    show(TaskDetailView::Host::sheet, u8("t1"));
    click(child<QWidget>(u8("task-detail-due")));
    auto *sheet = window->findChild<TaskDueSheet *>();
    ASSERT_NE(sheet, nullptr);
    // An undated task starts from today with the time switched off, and 9:00 waiting in case it is
    // switched on.
    EXPECT_EQ(sheet->state(), (TaskDueSheetState{QDate(2026, 3, 4), false, QTime(9, 0)}));
    EXPECT_EQ(sheet->findChild<QWidget *>(u8("task-due-remove")), nullptr);
    EXPECT_FALSE(sheet->findChild<QTimeEdit *>(u8("task-due-time"))->isVisibleTo(sheet));
    sheet->findChild<QCheckBox *>(u8("task-due-has-time"))->setChecked(true);
    EXPECT_TRUE(sheet->findChild<QTimeEdit *>(u8("task-due-time"))->isVisibleTo(sheet));
    sheet->findChild<QPushButton *>(u8("task-due-cancel"))->click();
    // Gives a save started by mistake the chance to reach the backend before the list is found
    // empty.
    pumpEvents();
    EXPECT_TRUE(dues.calls.isEmpty());

    show(TaskDetailView::Host::sheet, u8("t2"));
    click(child<QWidget>(u8("task-detail-due")));
    // The last show() destroyed the first sheet along with its window, so this search can only
    // find the new one.
    sheet = window->findChild<TaskDueSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state(), (TaskDueSheetState{QDate(2026, 3, 9), true, QTime(14, 30)}));
    EXPECT_NE(sheet->findChild<QWidget *>(u8("task-due-remove")), nullptr);
    // Saved untouched, the sheet must send back both the date and the time it was opened with.
    sheet->findChild<QPushButton *>(u8("task-due-save"))->click();
    awaitCalls(dues, 1);
    EXPECT_EQ(dues.calls[0].args, u8(R"(t2 {"due_date":"2026-03-09","due_time":"14:30"} u1)"));
    dues.calls[0].reply.finish(timed);
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Due date set")});
}

TEST_F(TaskDetailViewTest, TheReminderMenuOffersPresetsOnlyWithADueDateAndRemovalOnlyWithAReminder)
{
    TaskItem undated = task(u8("t1"));
    TaskItem reminded = task(u8("t2"));
    reminded.payload.dueDate = TaskDueDate::fromText(u8("2026-03-09"));
    reminded.reminder = sampleReminder(u8("t2"), TaskReminderPreset::dayBefore);
    loadWith({undated, reminded});

    const auto entries = [this] {
        auto *menu = child<QMenu>(u8("task-detail-remind-menu"));
        // Emitted by hand to run what the menu does just before it opens, without a popup that
        // would wait for input.
        Q_EMIT menu->aboutToShow();
        QList<std::pair<QString, bool>> found;
        for (QAction *action : menu->actions())
            found.append({action->isSeparator() ? u8("—") : action->text(), action->isEnabled()});
        return found;
    };
    show(TaskDetailView::Host::sheet, u8("t1"));
    // The presets count back from a due date, so without one they stay listed but disabled. A
    // picked time needs none. With no reminder set, the removal entry is absent.
    EXPECT_EQ(entries(),
        (QList<std::pair<QString, bool>>{{u8("At the due time"), false}, {u8("1 hour before"), false},
            {u8("1 day before"), false}, {u8("Pick a Time…"), true}}));

    show(TaskDetailView::Host::sheet, u8("t2"));
    const auto shownEntries = entries();
    // Three presets, "Pick a Time…", a separator and the removal make 6. An ASSERT, because the
    // lines below index up to 5.
    ASSERT_EQ(shownEntries.size(), 6);
    EXPECT_EQ(shownEntries[4].first, u8("—"));
    EXPECT_EQ(shownEntries[5].first, u8("No Reminder"));
    // Relies on entries() having just filled this menu for t2, with the removal as its last
    // action.
    child<QMenu>(u8("task-detail-remind-menu"))->actions().last()->trigger();
    awaitCalls(reminderDeletes, 1);
    reminderDeletes.calls[0].reply.finish();
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    EXPECT_EQ(announcer.texts(), QStringList{u8("Reminder removed")});

    // "Pick a Time…" starts the sheet an hour ahead when the reminder has passed.
    child<QMenu>(u8("task-detail-remind-menu"))->actions()[3]->trigger();
    auto *sheet = window->findChild<TaskReminderTimeSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The expected hour is counted from the fixture's now, and both times are turned to UTC to be
    // compared on one clock.
    EXPECT_EQ(sheet->chosen().toUTC(), now.addSecs(3600).toUTC());
}

TEST_F(TaskDetailViewTest, TheDueSheetOpensWhenThePageAsksForThisTask)
{
    loadWith({task(u8("t1")), task(u8("t2"))});
    show(TaskDetailView::Host::pane, u8("t1"));
    // A request for another task must be left alone: no sheet opens here, and the id stays in the
    // model for whichever view shows that task.
    model->requestDueSheet(u8("t2"));
    pumpEvents();
    EXPECT_EQ(window->findChild<TaskDueSheet *>(), nullptr);
    EXPECT_EQ(model->dueSheetTaskId(), u8("t2"));
    // This request replaces the pending one. The sheet is expected without pumping events, so it
    // opens within the call, and the view clears the id so that one request opens one sheet.
    model->requestDueSheet(u8("t1"));
    EXPECT_NE(window->findChild<TaskDueSheet *>(), nullptr);
    EXPECT_EQ(model->dueSheetTaskId(), std::nullopt);
}

TEST_F(TaskDetailViewTest, TheSheetHostsTheDetailAndDoneClosesIt)
{
    loadWith({task(u8("t1"))});
    window = std::make_unique<QWidget>();
    window->resize(800, 700);
    window->show();
    auto *sheet = new TaskDetailSheet({.taskId = u8("t1")}, *model,
        {.announcer = announcer, .slackMessage = slackMessage()}, window.get());
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->detail().fields().host, TaskDetailView::Host::sheet);
    grabAndSave(*sheet, u8("task-detail-sheet"));
    // Tab goes as the sheet reads, down to the footer's Done.
    sheet->activateWindow();
    // Tab moves focus only in an active window, so the walk can't start before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    const QList<QWidget *> stops = tabStopsInReadingOrder(*sheet);
    // With fewer stops the comparison of the two orders would prove little.
    ASSERT_GT(stops.size(), 2);
    EXPECT_EQ(stops.last()->objectName(), u8("task-detail-done"));
    // The walk starts on the first stop and lists where Tab goes next, so the expected order
    // leaves that first one out.
    EXPECT_EQ(test::tabWalkFrom(*stops.first()), stops.mid(1));
    sheet->findChild<QPushButton *>(u8("task-detail-done"))->click();
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
