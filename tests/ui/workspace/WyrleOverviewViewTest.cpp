/*
 * Tests the page that a wyrle opens on: its open and earlier threads, what happened while the
 * person was away, the tasks, and the suggestions of an empty wyrle. The fixture builds the page
 * over a model whose sources read the fixture's members, so a test sets members, shows the page,
 * and later tells the model or passes new inputs when something changes. Clicks and keys then go
 * through the window, and the page's callbacks record ids or counts for comparison. Fetches and
 * renewals answer asynchronously, so the tests pump events until the expected text or row appears.
 */
#include "ui/workspace/WyrleOverviewView.h"

#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/ui/thread/NewThreadScreenFixture.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowDelegate.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"
#include "ui/workspace/OverviewRenewRow.h"
#include "ui/workspace/OverviewRow.h"
#include "viewmodels/thread/NewThreadComposer.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell {
namespace {

// One time serves as both creation and last message, so a test sets a thread's age with a single
// value.
Thread overviewViewThread(const QString &id, const QString &title, const QDateTime &at)
{
    Thread thread;
    thread.id = id;
    thread.title = title;
    thread.wyrleId = QStringLiteral("w1");
    thread.createdAt = at;
    thread.lastMessageAt = at;
    return thread;
}

// Holds the page, the data behind it and a record of what it asked its owner to do. The sources
// read the members at the moment they are called, so changing a member shows on the page only
// after the model has been told to look again.
class WyrleOverviewViewTest : public test::NewThreadScreenFixture
{
protected:
    void TearDown() override
    {
        // The order matters. Renewals that still wait are failed first, so that their coroutines
        // can end while the page and its model exist, and pumping lets them run. Then the page
        // goes, before the base fixture takes down what it was built on.
        renewals.failWaiting(std::make_exception_ptr(std::runtime_error("test ended")));
        test::pumpEvents();
        view.reset();
        NewThreadScreenFixture::TearDown();
    }

    WyrleOverviewModel::Dependencies modelDependencies()
    {
        return {
            .clock = clock,
            .analytics = analytics,
            .userId = backendUser.id().value_or(QString()),
            .fetchTasks = [this](QString, QString, CancellationToken) -> QCoro::Task<QList<TaskItem>> {
                // Only the number of tasks counts for these tests: with openTasks at 2 the list
                // holds two default tasks and the page says "2 open tasks".
                co_return QList<TaskItem>(openTasks, TaskItem{});
            },
            .fetchRuns = [this](QString, QDateTime, QString, CancellationToken) -> QCoro::Task<QList<AutomationRun>> {
                // A copy: co_return would move the member away.
                co_return QList<AutomationRun>(awayRuns);
            },
            .refreshProposals = {},
            .threadActivity = [](const Thread &thread, const ConversationActivity::ThreadContext &context)
                -> std::optional<ConversationActivity> {
                // A draft is the one activity that these tests give a thread. A thread whose id is
                // in drafts is unsent and is listed under "Still open", and one without activity
                // goes to "Earlier".
                if (context.unsentThreadIds.contains(thread.id))
                    return ConversationActivity::unsent();
                return std::nullopt;
            },
            .liveActivities = [](const QDateTime &) { return QHash<QString, ConversationActivity>(); },
            .switchedOffLocalAgentId = [] { return std::optional<QString>(); },
            .unreadReplies = [this] { return awayReplies; },
            .visibleThreadId = [] { return std::optional<QString>(); },
            .draftThreadIds = [this] { return drafts; },
            .agentSendsBlocked = [] { return false; },
            .automationChanges = automationChanges,
            .announcer = announcer,
            .renewAutomation = [this](QString taskId, std::optional<QString>) { return renewals.take(taskId, {}); },
            .openUnlistedThread = [](QString, QString) -> QCoro::Task<bool> { co_return false; },
        };
    }

    WyrleOverviewView &showView(WyrleOverviewModel::Inputs inputs, ColorScheme scheme = ColorScheme::light,
        PlatformCapabilities::SizeClass sizeClass = PlatformCapabilities::SizeClass::regular, QSize size = {1000, 640})
    {
        // The new page is built before the assignment destroys the one held so far. A test that
        // shows a second page therefore resets the view first, so that two pages never share the
        // fixture's sources.
        view = std::make_unique<WyrleOverviewView>(
            WyrleOverviewView::Services{.model = modelDependencies(),
                .composer = dependencies(),
                .submission = submissionDependencies(),
                .editor = editorDependencies(),
                .proposalTitle = {},
                .makeAskLine = {},
                // The automation's own page has tests of its own.
                .makeAutomationDetail = [](const QString &taskId, std::function<void()>) -> QWidget * {
                    auto *page = new QWidget;
                    page->setObjectName(QStringLiteral("ScheduledTaskDetailView"));
                    page->setProperty("taskId", taskId);
                    return page;
                },
                .horizontalSizeClass = sizeClass},
            std::move(inputs),
            WyrleOverviewView::Callbacks{
                .onOpenThread =
                    [this](const Thread &thread) {
                        opened << thread.id;
                        // Runs last because the hook may destroy the page, and this callback along
                        // with it. The id is recorded before that, and nothing may be added after
                        // the hook that needs the page.
                        if (onOpened)
                            onOpened();
                    },
                .onCopyMarkdown = [this](const Thread &thread) { copied << thread.id; },
                .canCopyMarkdown = {},
                .onOpenTasks = [this] { ++tasksOpened; },
                .onOpenAutomations = [this] { opened << QStringLiteral("automations"); },
                .onRetryThreads = [this] { ++retries; },
                .onAddAgent = [this] { ++agentsAsked; },
                .onAsk = [] { return [](const Thread &) {}; },
                .onRename = [this](const Thread &thread) { renamed << thread.id; },
                .onArchive = [this](const Thread &thread) { archived << thread.id; },
                .onDelete = [this](const ThreadActionTarget &target) { deleted << target.thread.id; },
            },
            nullptr);
        appTheme.setScheme(scheme);
        view->resize(size);
        view->show();
        // An EXPECT and not an ASSERT, since a fatal assertion can only leave a function that
        // returns nothing.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    WyrleOverviewModel::Inputs inputs(QList<Thread> threads)
    {
        WyrleOverviewModel::Inputs in;
        in.wyrle = test::composerWyrle(WyrleType::personal);
        in.threads = std::move(threads);
        // A visit one day before the fixture's clock. It gives the line "You were last here
        // yesterday.", and anything later than it counts as having happened while away.
        in.lastVisit = clock.now().addDays(-1);
        return in;
    }

    // Matches the whole text, and only labels that are not hidden within the page, so a null
    // result also covers a label that exists but is hidden.
    QLabel *labelShowing(const QString &text) const
    {
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(view.get()) && label->text() == text)
                return label;
        }
        return nullptr;
    }

    QAbstractButton *buttonShowing(const QString &text) const
    {
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(view.get()) && button->text() == text)
                return button;
        }
        return nullptr;
    }

    // The click is sent to the window at the widget's centre, so Qt decides what lies under it. A
    // widget that is covered or not laid out yet would not get the click, which pressing the
    // button in code would miss.
    void clickThroughWindow(QWidget &widget)
    {
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, widget.mapTo(view.get(), widget.rect().center()));
    }

    // A painted thread row of the page, by the title it shows.
    struct ShownRow
    {
        // Threads are painted by a list and have no widgets of their own, so a row is named by its
        // list and its index there. This is valid only for the moment: new inputs can move the
        // index, and a page that is replaced takes the list with it.
        ShellSidebarThreadRowsView *list = nullptr;
        int row = -1;

        // A row that was not found has no list and tests as false. Check this before asking for
        // its values or heading, which use the list unconditionally.
        explicit operator bool() const { return list; }
        const ShellSidebarThreadRowValues &values() const { return list->rows().rowValues(row); }
        QString heading() const { return list->accessibleName(); }
    };

    // Looks through the rows that the visible lists have made so far. A thread whose row is not
    // made yet is not found, and the tests with three hundred threads rely on that.
    ShownRow rowShowing(const QString &title) const
    {
        for (ShellSidebarThreadRowsView *list : view->findChildren<ShellSidebarThreadRowsView *>()) {
            if (!list->isVisibleTo(view.get()))
                continue;
            for (int row = 0; row < list->rows().rowCount(); ++row) {
                if (list->rows().index(row).data(Qt::DisplayRole).toString() == title)
                    return {list, row};
            }
        }
        return {};
    }

    // The page scrolled to its foot, as far as its rows reach yet.
    void scrollToFoot() const
    {
        for (QScrollArea *page : view->findChildren<QScrollArea *>()) {
            // Takes only a scroll area with a thread list inside it, so that other scrolling parts
            // of the page stay where they are.
            if (page->widget() && page->widget()->findChild<ShellSidebarThreadRowsView *>())
                page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        }
    }

    QPoint centreOf(const ShownRow &row) const
    {
        // A row's rectangle is in the coordinates of the list's viewport, so its centre is mapped
        // from there and not from the list.
        return row.list->viewport()->mapTo(view.get(), row.list->rowRect(row.row).center());
    }

    void clickThroughWindow(const ShownRow &row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view->windowHandle(), button, {}, centreOf(row));
    }

    // Declared ahead of the members that its callbacks write to, so it would be destroyed after
    // them. TearDown resets it by hand for that reason.
    std::unique_ptr<WyrleOverviewView> view;
    std::function<void()> onOpened;

    // Read at each fetch. A test that wants another number sets it before showing the page, or
    // calls tasksDidChange() after setting it.
    int openTasks = 2;
    QList<AutomationRun> awayRuns;
    QList<ActivityAgentReply> awayReplies;
    AutomationChanges automationChanges;
    test::RecordingAnnouncer announcer;
    // Each renewal waits here until the test finishes or fails it, which lets a test look at the
    // row while its renewal is running.
    test::DeferredCalls<void> renewals;
    QSet<QString> drafts;
    QStringList opened, copied, renamed, archived, deleted;
    int tasksOpened = 0;
    int retries = 0;
    int agentsAsked = 0;
};

TEST_F(WyrleOverviewViewTest, ListsOpenAndEarlierThreadsWithTheTasksBeside)
{
    drafts = {QStringLiteral("t1")};
    const QList<Thread> threads{overviewViewThread(QStringLiteral("t1"), QStringLiteral("Packing list"), clock.now()),
        overviewViewThread(QStringLiteral("t2"), QStringLiteral("<b>Trip</b> budget"), clock.now().addDays(-2))};
    showView(inputs(threads));
    // The tasks come from a fetch, while the threads are handed in with the inputs, so the tasks'
    // count is what has to be waited for.
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("2 open tasks")) != nullptr; }));
    EXPECT_TRUE(labelShowing(QStringLiteral("Still open")));
    EXPECT_TRUE(labelShowing(QStringLiteral("Earlier")));
    EXPECT_TRUE(labelShowing(QStringLiteral("You were last here yesterday.")));
    // The sections' titles are headings to a screen reader.
    for (const QString &title : {QStringLiteral("Still open"), QStringLiteral("Earlier"), QStringLiteral("Tasks")}) {
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(labelShowing(title));
        EXPECT_EQ(heading->role(), QAccessible::Heading) << title.toStdString();
        EXPECT_EQ(heading->text(QAccessible::Name), title);
    }
    // The title contains tags and must be found with them, as plain characters. The same row is
    // clicked further down to open t2.
    const ShownRow tags = rowShowing(QStringLiteral("<b>Trip</b> budget"));
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags.heading(), QStringLiteral("Earlier threads"));
    const ShownRow drafted = rowShowing(QStringLiteral("Packing list"));
    ASSERT_TRUE(drafted);
    EXPECT_EQ(drafted.heading(), QStringLiteral("Still open threads"));
    EXPECT_EQ(drafted.values().activity, ConversationActivity::unsent());
    test::saveGrab(*view, QStringLiteral("wyrle-overview-light"));

    clickThroughWindow(tags);
    test::pumpEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("t2")});
    clickThroughWindow(*buttonShowing(QStringLiteral("2 open tasks")));
    EXPECT_EQ(tasksOpened, 1);

    // Resetting before the second showing keeps the two pages apart. The second serves to save the
    // dark picture.
    view.reset();
    showView(inputs(threads), ColorScheme::dark);
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("2 open tasks")) != nullptr; }));
    test::saveGrab(*view, QStringLiteral("wyrle-overview-dark"));
}

// The page's scroll is no stop of its own: Tab goes from row to row and
// round again.
TEST_F(WyrleOverviewViewTest, TabGoesRoundTheRowsWithoutStoppingOnThePage)
{
    showView(inputs({overviewViewThread(QStringLiteral("t1"), QStringLiteral("Packing list"), clock.now()),
        overviewViewThread(QStringLiteral("t2"), QStringLiteral("Trip budget"), clock.now().addDays(-2))}));
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("2 open tasks")) != nullptr; }));
    // Without a draft both threads stand under "Earlier" in one list. Adding the draft and telling
    // the model moves t1 to "Still open", which gives the walk two lists to go between.
    drafts = {QStringLiteral("t1")};
    view->model().sourcesChanged();
    const ShownRow open = rowShowing(QStringLiteral("Packing list"));
    const ShownRow earlier = rowShowing(QStringLiteral("Trip budget"));
    ASSERT_TRUE(open && earlier);
    // If both rows were in one list, reaching the second list would prove nothing.
    ASSERT_NE(open.list, earlier.list);
    const QList<QWidget *> reached = test::tabWalkFrom(*open.list);
    EXPECT_TRUE(reached.contains(earlier.list));
    EXPECT_TRUE(reached.contains(buttonShowing(QStringLiteral("2 open tasks"))));
    for (QWidget *stop : reached)
        EXPECT_EQ(qobject_cast<QScrollArea *>(stop), nullptr) << "Tab stops on the page's scroll";
}

// A thread arriving, a thread's new title and the later loads change the
// rows in place: the keyboard stays on the row it was on, and the page holds
// as many widgets for three hundred threads as for two.
TEST_F(WyrleOverviewViewTest, TheRowsChangeInPlaceAndTheWidgetsDoNotGrowWithTheThreads)
{
    openTasks = 0;
    const Thread packing = overviewViewThread(QStringLiteral("t1"), QStringLiteral("Packing list"), clock.now());
    Thread budget = overviewViewThread(QStringLiteral("t2"), QStringLiteral("Trip budget"), clock.now().addDays(-2));
    WyrleOverviewView &shown = showView(inputs({packing, budget}));
    ASSERT_TRUE(test::pumpUntil([&] { return bool(rowShowing(QStringLiteral("Trip budget"))); }));
    shown.activateWindow();
    // Only an active window has a focus widget, and the checks below compare exactly that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    const ShownRow before = rowShowing(QStringLiteral("Trip budget"));
    before.list->setFocus(Qt::TabFocusReason);
    before.list->setCurrentIndex(before.list->rows().index(before.row));
    // The baseline with two threads, taken before anything changes. The same count has to come out
    // again with three hundred.
    const qsizetype widgets = shown.findChildren<QWidget *>().size();

    // The new thread is placed ahead of the other two, so "Trip budget" may get another row
    // number. The list must keep the same thread current, and not whatever now stands at the old
    // number.
    shown.setInputs(inputs(
        {overviewViewThread(QStringLiteral("t3"), QStringLiteral("Reading list"), clock.now()), packing, budget}));
    const ShownRow after = rowShowing(QStringLiteral("Trip budget"));
    ASSERT_TRUE(after && rowShowing(QStringLiteral("Reading list")));
    EXPECT_EQ(QApplication::focusWidget(), before.list);
    EXPECT_EQ(before.list->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Trip budget"));

    // The open tasks arriving leave the thread lists as they were.
    openTasks = 3;
    // Changing the member is not enough: the model has to be told before it fetches again and
    // finds three tasks in place of none.
    shown.model().tasksDidChange();
    ASSERT_TRUE(test::pumpUntil([&] { return buttonShowing(QStringLiteral("3 open tasks")) != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), before.list);

    // So do the agents, which reach the new thread's composer.
    WyrleOverviewModel::Inputs withAgents = shown.model().inputs();
    // Starts from the model's present inputs, so that the agent is the only difference and the
    // threads are passed on unchanged.
    withAgents.roles = {
        Role{.id = QStringLiteral("r1"), .wyrleId = withAgents.wyrle.id, .name = QStringLiteral("Scout")}};
    shown.setInputs(withAgents);
    const auto *composer = shown.findChild<NewThreadComposer *>();
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->inputs().roles.size(), 1);
    EXPECT_EQ(composer->inputs().roles.first().name, QStringLiteral("Scout"));
    EXPECT_EQ(QApplication::focusWidget(), before.list);
    EXPECT_EQ(before.list->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Trip budget"));
    // The id stays t2, so this is the same thread under a new title and not one thread leaving as
    // another arrives. The current row has to carry the new title.
    budget.title = QStringLiteral("Trip budget, final");
    shown.setInputs(inputs({packing, budget}));
    EXPECT_TRUE(rowShowing(QStringLiteral("Trip budget, final")));
    EXPECT_EQ(before.list->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Trip budget, final"));

    QList<Thread> many;
    // Each thread is a minute older than the one before, so "Thread 299" is the last row of the
    // list.
    for (int n = 0; n < 300; ++n)
        many << overviewViewThread(QStringLiteral("m%1").arg(n), QStringLiteral("Thread %1").arg(n),
            clock.now().addSecs(-60 * n));
    shown.setInputs(inputs(many));
    test::pumpEvents();
    // Scrolls on every try, because rows are made only as the page comes near them and one jump
    // may not be enough.
    ASSERT_TRUE(test::pumpUntil([&] {
        scrollToFoot();
        return bool(rowShowing(QStringLiteral("Thread 299")));
    }));
    EXPECT_EQ(shown.findChildren<QWidget *>().size(), widgets);
}

// Only the rows in reach of the page are made, the room of the rest kept:
// scrolling or moving down the rows makes more, and a row made late shows
// what its thread is now, renamed, moved to the other section or archived
// meanwhile.
TEST_F(WyrleOverviewViewTest, RowsBeyondThePageAreMadeAsItReachesThemAndShowTheirThreadsAsTheyAreNow)
{
    openTasks = 0;
    // Gives threads m0 to m(count - 1), each a minute older than the one before, so a row's index
    // in the earlier list equals the number in its title.
    const auto threads = [&](int count) {
        QList<Thread> listed;
        for (int n = 0; n < count; ++n)
            listed << overviewViewThread(QStringLiteral("m%1").arg(n), QStringLiteral("Thread %1").arg(n),
                clock.now().addSecs(-60 * n));
        return listed;
    };
    // All made while few; a section that grows keeps the room of the rows past its reach.
    WyrleOverviewView &shown = showView(inputs(threads(30)));
    ASSERT_TRUE(test::pumpUntil([&] { return bool(rowShowing(QStringLiteral("Thread 29"))); }));
    ShellSidebarThreadRowsView &earlier = *rowShowing(QStringLiteral("Thread 0")).list;
    const int rowHeight = earlier.rows().rowHeight(0);
    QList<Thread> many = threads(300);
    shown.setInputs(inputs(many));
    test::pumpEvents();
    // How far the list got without scrolling. The threads that are changed further down are chosen
    // by counting on from this number.
    const int made = earlier.rows().rowCount();
    ASSERT_LT(made, 300);
    EXPECT_FALSE(rowShowing(QStringLiteral("Thread 299")));
    const QWidget &section = *earlier.parentWidget();
    // The section already has the height of all 300 rows though fewer are made, so the scroll bar
    // does not shift as rows come in. The 60 on top allows for what the section holds besides its
    // rows.
    EXPECT_GE(section.height(), 300 * rowHeight);
    EXPECT_LE(section.height(), 300 * rowHeight + 60);

    // A jump to the page's foot makes the rows it shows in one go.
    scrollToFoot();
    test::pumpEvents();
    EXPECT_TRUE(rowShowing(QStringLiteral("Thread 299")));
    view.reset();
    WyrleOverviewView &fresh = showView(inputs(many));
    ASSERT_TRUE(test::pumpUntil([&] { return bool(rowShowing(QStringLiteral("Thread 0"))); }));
    // The second page starts unscrolled, so its last rows are not made yet and the changes below
    // reach threads without a row.
    ASSERT_FALSE(rowShowing(QStringLiteral("Thread 299")));
    ShellSidebarThreadRowsView &earlierAgain = *rowShowing(QStringLiteral("Thread 0")).list;

    // Changed before they are made.
    many[made + 10].title = QStringLiteral("Renamed late");
    drafts = {many[made + 20].id};
    many[made + 30].isArchived = true;
    fresh.setInputs(inputs(many));
    ASSERT_TRUE(test::pumpUntil([&] {
        scrollToFoot();
        return bool(rowShowing(QStringLiteral("Thread 299")));
    }));
    EXPECT_TRUE(rowShowing(QStringLiteral("Renamed late")));
    EXPECT_FALSE(rowShowing(QStringLiteral("Thread %1").arg(made + 10)));
    EXPECT_EQ(rowShowing(QStringLiteral("Thread %1").arg(made + 20)).heading(), QStringLiteral("Still open threads"));
    EXPECT_FALSE(rowShowing(QStringLiteral("Thread %1").arg(made + 30)));
    // Of 300 threads, the one with a draft has moved to "Still open" and the archived one is gone.
    // The renamed one stays, which leaves 298.
    EXPECT_EQ(earlierAgain.rows().rowCount(), 298);

    // Down from the last row made goes on to the next thread, not out of the list.
    view.reset();
    WyrleOverviewView &again = showView(inputs(threads(300)));
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    ASSERT_TRUE(test::pumpUntil([&] { return bool(rowShowing(QStringLiteral("Thread 0"))); }));
    ShellSidebarThreadRowsView &list = *rowShowing(QStringLiteral("Thread 0")).list;
    const int last = list.rows().rowCount() - 1;
    // The last row made must not be the last thread, or the Down key below would have nowhere to
    // go.
    ASSERT_LT(last, 299);
    list.setFocus(Qt::TabFocusReason);
    list.setCurrentIndex(list.rows().index(last));
    test::pumpEvents();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &list);
    // With no drafts and nothing archived, row numbers and thread numbers agree, so one step down
    // from row "last" has to land on the thread numbered last + 1.
    EXPECT_EQ(list.currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Thread %1").arg(last + 1));
}

TEST_F(WyrleOverviewViewTest, TheAwaySectionActsFromItsRows)
{
    openTasks = 1;
    // Ten minutes ago, and so after the last visit a day ago. That is what puts the reply into the
    // "While you were away" section.
    const QDateTime at = clock.now().addSecs(-600);
    const QList<Thread> threads{overviewViewThread(QStringLiteral("t1"), QStringLiteral("Reading list"), at)};
    ActivityAgentReply reply;
    reply.threadId = QStringLiteral("t1");
    reply.title = QStringLiteral("Reading list");
    reply.wyrleId = test::composerWyrle(WyrleType::personal).id;
    reply.agentName = QStringLiteral("Ombry");
    reply.lastMessageAt = at.toString(Qt::ISODate);
    awayReplies = {reply};
    const auto run = [&](const QString &id, const QString &title, const QString &status, std::optional<QString> skip) {
        return AutomationRun{.taskId = id,
            .taskTitle = title,
            .status = status,
            .time = at.addSecs(-60).toString(Qt::ISODate),
            .skipReason = std::move(skip)};
    };
    // Three endings that the page treats differently: an expired grant offers a renewal, a paused
    // automation just says "Skipped", and a failure shows the triangle. The ids sweep, notes and
    // bills come back in the object names of the rows.
    awayRuns = {run(QStringLiteral("sweep"), QStringLiteral("Inbox sweep"), QStringLiteral("skipped"),
                    QStringLiteral("grant_expired")),
        run(QStringLiteral("notes"), QStringLiteral("Friday notes"), QStringLiteral("skipped"),
            QStringLiteral("paused")),
        run(QStringLiteral("bills"), QStringLiteral("Invoice reminders"), QStringLiteral("failed"), std::nullopt)};
    showView(inputs(threads));
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("While you were away")) != nullptr; }));
    EXPECT_TRUE(labelShowing(QStringLiteral("Ombry replied")));
    EXPECT_TRUE(labelShowing(QStringLiteral("Skipped")));
    const auto *failedRow = view->findChild<OverviewRow *>(QStringLiteral("overview-away-run-bills"));
    ASSERT_TRUE(failedRow);
    EXPECT_TRUE(failedRow->content().showsTriangle);
    EXPECT_EQ(failedRow->content().detailActivity,
        ConversationActivity::broken(QStringLiteral("Stopped on a problem")));
    EXPECT_TRUE(labelShowing(QStringLiteral("Waiting for you: its 30 days ran out")));
    // Clicks go to positions in the window, so the tasks have to be in before anything is pressed.
    // Their arrival could still move the rows.
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("1 open task")) != nullptr; }));
    // Laid out, as a person sees the page before pressing.
    test::pumpEvents();
    test::saveGrab(*view, QStringLiteral("wyrle-overview-away"));

    // A reply opens its thread; a failed run without a thread the automations.
    auto *replyRow = view->findChild<QAbstractButton *>(QStringLiteral("overview-away-reply-t1"));
    ASSERT_TRUE(replyRow);
    clickThroughWindow(*replyRow);
    clickThroughWindow(*view->findChild<QAbstractButton *>(QStringLiteral("overview-away-run-bills")));
    test::pumpEvents();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("t1"), QStringLiteral("automations")}));

    // A failed renewal stays on its row, enabled for a retry.
    const auto renewButton = [&]() -> QAbstractButton * {
        // The button is looked up afresh on each call and only in a visible row, so a row that was
        // replaced or hidden is not mistaken for the current one. A null result means that no
        // renewal is on offer.
        for (auto *row : view->findChildren<OverviewRenewRow *>(QStringLiteral("overview-away-run-sweep"))) {
            if (row->isVisibleTo(view.get()))
                return &row->renewButton();
        }
        return nullptr;
    };
    ASSERT_TRUE(renewButton());
    clickThroughWindow(*renewButton());
    // While the renewal waits for its answer the button stays in place but is disabled, so a
    // second press cannot send another.
    ASSERT_TRUE(
        test::pumpUntil([&] { return renewals.calls.size() == 1 && renewButton() && !renewButton()->isEnabled(); }));
    renewals.calls[0].reply.fail(std::make_exception_ptr(std::runtime_error("refused")));
    ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("Couldn't renew. Try again.")) != nullptr; }));
    ASSERT_TRUE(renewButton());
    EXPECT_TRUE(renewButton()->isEnabled());
    EXPECT_EQ(renewButton()->accessibleName(), QStringLiteral("Renew Inbox sweep"));
    test::saveGrab(*view, QStringLiteral("wyrle-overview-renew-failed"));
    clickThroughWindow(*renewButton());
    ASSERT_TRUE(test::pumpUntil([&] { return renewals.calls.size() == 2; }));
    // Success takes the offer and its error text away, where the failure before it had kept both
    // on the row.
    renewals.calls[1].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return renewButton() == nullptr; }));
    EXPECT_FALSE(labelShowing(QStringLiteral("Couldn't renew. Try again.")));
    // One announcement per answer, in the order they came: the refusal first, then the success of
    // the second try.
    EXPECT_EQ(announcer.texts(),
        (QStringList{QStringLiteral("Couldn't renew Inbox sweep. Try again."), QStringLiteral("Renewed Inbox sweep")}));

    // A skipped run shows its automation's detail until "Done".
    QAbstractButton *skipped = nullptr;
    // More than one widget may carry this name, so only one that is visible within the page is
    // taken.
    for (auto *row : view->findChildren<QAbstractButton *>(QStringLiteral("overview-away-run-notes"))) {
        if (row->isVisibleTo(view.get()))
            skipped = row;
    }
    ASSERT_TRUE(skipped);
    clickThroughWindow(*skipped);
    // The sheet may be deleted once it is closed. The guarded pointer lets the wait at the end
    // accept either that or a sheet that is just hidden.
    QPointer<QDialog> sheet;
    ASSERT_TRUE(test::pumpUntil([&] {
        sheet = view->window()->findChild<QDialog *>(QStringLiteral("automation-detail-sheet"));
        return sheet && sheet->isVisible();
    }));
    EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("ScheduledTaskDetailView")));
    EXPECT_EQ(view->model().detailTaskId(), QStringLiteral("notes"));
    QAbstractButton *done = nullptr;
    for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Done"))
            done = button;
    }
    ASSERT_TRUE(done);
    done->click();
    // The model forgets the task as soon as "Done" is clicked, while the sheet itself may take a
    // few more events to go.
    EXPECT_EQ(view->model().detailTaskId(), std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet || !sheet->isVisible(); }));

    view.reset();
    showView(inputs(threads), ColorScheme::dark);
    // The runs in awayRuns have not changed, so a new page offers the renewal again although the
    // earlier page had it renewed.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return labelShowing(QStringLiteral("Waiting for you: its 30 days ran out")) != nullptr; }));
    test::saveGrab(*view, QStringLiteral("wyrle-overview-away-dark"));
}

// The wide layout sets the tasks beside the threads at any width; the narrow
// one stands them under the open threads and over the earlier ones, with
// narrow sides.
TEST_F(WyrleOverviewViewTest, TheNarrowLayoutStandsTheTasksBetweenTheOpenAndEarlierThreads)
{
    const QList<Thread> threads{overviewViewThread(QStringLiteral("t1"), QStringLiteral("Launch checklist"),
                                    clock.now().addSecs(-600)),
        overviewViewThread(QStringLiteral("t2"), QStringLiteral("Weekly planning for the offsite"),
            clock.now().addDays(-2))};
    // A draft keeps a thread open.
    drafts = {QStringLiteral("t1")};
    const WyrleOverviewModel::Inputs in = inputs(threads);
    // The size class chooses the layout, not the width: at 560 the regular page still sets the
    // tasks beside the threads, while at 700 the compact one stacks them.
    const struct
    {
        const char *what;
        PlatformCapabilities::SizeClass sizeClass;
        QSize size;
        bool beside;
        int sides;
    } cases[] = {
        {"wide at 1000", PlatformCapabilities::SizeClass::regular, {1000, 640}, true, 48},
        {"wide at 560", PlatformCapabilities::SizeClass::regular, {560, 640}, true, 48},
        {"narrow at 700", PlatformCapabilities::SizeClass::compact, {700, 760}, false, 16},
        {"narrow at 420", PlatformCapabilities::SizeClass::compact, {420, 640}, false, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view.reset();
        showView(in, ColorScheme::light, c.sizeClass, c.size);
        ASSERT_TRUE(test::pumpUntil([&] { return labelShowing(QStringLiteral("2 open tasks")) != nullptr; }));
        const ShownRow open = rowShowing(QStringLiteral("Launch checklist"));
        const ShownRow earlier = rowShowing(QStringLiteral("Weekly planning for the offsite"));
        ASSERT_TRUE(open);
        ASSERT_TRUE(earlier);
        // Positions are compared in the page's coordinates, because the labels and the lists have
        // different parents.
        const auto topOf = [&](const QWidget &widget) { return widget.mapTo(view.get(), QPoint()).y(); };
        const auto rowTop = [&](const ShownRow &row) { return topOf(*row.list) + row.list->rowRect(row.row).top(); };
        QLabel *const tasks = labelShowing(QStringLiteral("2 open tasks"));
        QLabel *const openHeading = labelShowing(QStringLiteral("Still open"));
        ASSERT_TRUE(openHeading);
        const int left = openHeading->mapTo(view.get(), QPoint()).x();
        if (c.beside) {
            // A column beside the threads starts near the top, above the earlier rows. The next
            // check asks that it also lies in about the right half: at a width of 1000 its left
            // edge must be past 476.
            EXPECT_LT(topOf(*tasks), rowTop(earlier)) << "beside the threads";
            EXPECT_GT(tasks->mapTo(view.get(), QPoint()).x(), view->width() / 2 - 24);
        } else {
            EXPECT_GT(topOf(*tasks), rowTop(open)) << "under the open threads";
            EXPECT_LT(topOf(*tasks), rowTop(earlier)) << "over the earlier ones";
            EXPECT_EQ(labelShowing(QStringLiteral("Tasks"))->mapTo(view.get(), QPoint()).x(), left)
                << "in the one column";
        }
        // The heading's left edge gives the margin of the page, 48 for the wide layout and 16 for
        // the narrow one at both tested widths.
        EXPECT_EQ(left, c.sides);
        const QRect line = earlier.list->delegate()
                               .geometry(earlier.values(), earlier.list->rowRect(earlier.row), Qt::LeftToRight)
                               .titleLine;
        // The room that the title needs in full: its own width, that of the day label and a gap of
        // 8, each text measured in the font for its part.
        const int needed = QFontMetrics(appSubheadlineMedium(earlier.list)).horizontalAdvance(earlier.values().title)
            + QFontMetrics(appCaption(earlier.list)).horizontalAdvance(earlier.list->rows().dayLabel(earlier.row)) + 8;
        // Required of the narrow layout alone, where the threads have the whole column. Beside the
        // tasks a title may be cut.
        if (!c.beside)
            EXPECT_GE(line.width(), needed) << "the title is not cut";
    }
    // The loop leaves its last page standing, so the saved picture is the narrow one at 420.
    test::saveGrab(*view, QStringLiteral("wyrle-overview-narrow"));
}

TEST_F(WyrleOverviewViewTest, AnEmptyDefaultWyrleSuggestsWhatToAskUntilTheComposerHasText)
{
    openTasks = 0;
    WyrleOverviewModel::Inputs in = inputs({});
    in.wyrle.isDefault = true;
    // With no last visit there is nothing to say about it. The label still exists and has to be
    // hidden, as the check below shows.
    in.lastVisit.reset();
    WyrleOverviewView &page = showView(in);
    ASSERT_TRUE(labelShowing(QStringLiteral("What can Ombry help with?")));
    EXPECT_FALSE(page.findChild<QLabel *>(QStringLiteral("overview-last-here"))->isVisibleTo(view.get()));
    QAbstractButton *plan = buttonShowing(QStringLiteral("Plan my week with me"));
    ASSERT_TRUE(plan);
    ASSERT_TRUE(buttonShowing(QStringLiteral("Draft a reply to an email")));
    ASSERT_TRUE(buttonShowing(QStringLiteral("Explain something I'm reading")));
    test::saveGrab(*view, QStringLiteral("wyrle-overview-ask-box"));
    clickThroughWindow(*plan);
    // A suggestion only fills the composer. While there is text the other suggestions are
    // disabled, so one cannot overwrite what is being written, and clearing the text enables them
    // again.
    EXPECT_EQ(page.submission().messageText(), QStringLiteral("Plan my week with me"));
    EXPECT_FALSE(buttonShowing(QStringLiteral("Draft a reply to an email"))->isEnabled());
    page.submission().setMessageText(QString());
    EXPECT_TRUE(buttonShowing(QStringLiteral("Draft a reply to an email"))->isEnabled());

    // Another wyrle only hints, once it has an agent to ask; without one it
    // leads to making one. A failed load offers to try again.
    view.reset();
    // The inputs have no agents yet, so the page asks for one instead of hinting at the composer.
    // The steps after this change one input at a time on the same page.
    in.wyrle.isDefault = false;
    showView(in);
    EXPECT_FALSE(labelShowing(QStringLiteral("No threads yet. Ask below to start one.")));
    ASSERT_TRUE(labelShowing(QStringLiteral("No agents here yet. Add one to start a thread.")));
    clickThroughWindow(*buttonShowing(QStringLiteral("Add Agent\u2026")));
    EXPECT_EQ(agentsAsked, 1);
    in.roles = {Role{.id = QStringLiteral("r1"), .wyrleId = in.wyrle.id, .name = QStringLiteral("Scout")}};
    view->setInputs(in);
    EXPECT_TRUE(labelShowing(QStringLiteral("No threads yet. Ask below to start one.")));
    EXPECT_FALSE(labelShowing(QStringLiteral("No agents here yet. Add one to start a thread.")));
    // The failure is set while the wyrle has an agent and no threads, so the error has to take the
    // place of the hint that there are none yet.
    in.threadsLoadFailed = true;
    view->setInputs(in);
    ASSERT_TRUE(labelShowing(QStringLiteral("Couldn't load threads.")));
    clickThroughWindow(*buttonShowing(QStringLiteral("Try again")));
    EXPECT_EQ(retries, 1);
}

// The owner replaces the page with the thread it opens: the list that took
// the click or the key is gone after it.
TEST_F(WyrleOverviewViewTest, OpeningAThreadMayReplaceThePage)
{
    openTasks = 0;
    // The page is destroyed inside its own callback, in the middle of handling the click or key.
    // Code in the page or its lists that touches a member after that call would use freed memory.
    onOpened = [this] { view.reset(); };
    const Thread plans = overviewViewThread(QStringLiteral("t1"), QStringLiteral("Plans"), clock.now());
    showView(inputs({plans}));
    ShownRow row = rowShowing(QStringLiteral("Plans"));
    ASSERT_TRUE(row);
    clickThroughWindow(row);
    ASSERT_TRUE(test::pumpUntil([&] { return !view; }));

    showView(inputs({plans}));
    // The row found earlier points into a list that went with the first page, so it has to be
    // looked up again in the new one.
    row = rowShowing(QStringLiteral("Plans"));
    ASSERT_TRUE(row);
    row.list->setFocus(Qt::TabFocusReason);
    row.list->setCurrentIndex(row.list->rows().index(row.row));
    // The Return key opens a thread by another path than the click, and it has to survive losing
    // its list just the same.
    QTest::keyClick(row.list, Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !view; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("t1"), QStringLiteral("t1")}));
}

TEST_F(WyrleOverviewViewTest, ARowsMenuOffersTheOwnersActionsInOrder)
{
    openTasks = 0;
    showView(inputs({overviewViewThread(QStringLiteral("t1"), QStringLiteral("Plans"), clock.now())}));
    const ShownRow row = rowShowing(QStringLiteral("Plans"));
    ASSERT_TRUE(row);
    clickThroughWindow(row, Qt::RightButton);
    QMenu *menu = nullptr;
    // The menu is found as the application's active popup, since the page does not hand it out. It
    // may take some events to open.
    ASSERT_TRUE(
        test::pumpUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));
    QStringList items;
    // Disabled entries are marked in the text, so one list comparison covers the order, the
    // wording and which actions can be used.
    for (const QAction *action : menu->actions())
        items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    EXPECT_EQ(items,
        (QStringList{QStringLiteral("Copy Thread as Markdown (disabled)"), QStringLiteral("Rename…"),
            QStringLiteral("Archive"), QStringLiteral("Delete")}))
        << "without canCopyMarkdown the copy is offered disabled";
    // The third entry, "Archive" in the list above. Triggering the action calls its handler
    // without a click on the menu, so the menu is closed by hand afterwards.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(archived, QStringList{QStringLiteral("t1")});
    menu->close();
}

TEST_F(WyrleOverviewViewTest, DeletingFromARowAsksFirstAndHandsTheTargetOn)
{
    openTasks = 0;
    WyrleOverviewView &page =
        showView(inputs({overviewViewThread(QStringLiteral("t1"), QStringLiteral("Plans"), clock.now())}));
    // Starts the deletion at the model, as if the menu entry had been chosen. The only thread has
    // no draft and so is the first of the earlier ones.
    page.model().beginDelete(*page.model().earlier().at(0).thread);
    QDialog *confirmation = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        confirmation = view->window()->findChild<QDialog *>(QStringLiteral("delete-thread-confirmation"));
        return confirmation && confirmation->isVisible();
    }));
    QAbstractButton *confirm = confirmation->findChild<QAbstractButton *>(QStringLiteral("delete-thread-confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    // The owner hears of the deletion only after the confirmation. The model then drops its
    // pending target, which may take some more events.
    EXPECT_EQ(deleted, QStringList{QStringLiteral("t1")});
    ASSERT_TRUE(test::pumpUntil([&] { return !page.model().threadToDelete(); }));
}

} // namespace
} // namespace quorell
