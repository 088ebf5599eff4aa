#include "ui/sidebar/ShellSidebarThreadList.h"

#include "services/analytics/FeatureAction.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "tests/viewmodels/threadsearch/ScriptedThreadSearch.h"
#include "ui/design/ColorContrast.h"
#include "ui/design/ThemeApplier.h"
#include "ui/shell/RenameThreadSheet.h"
#include "ui/sidebar/ConversationActivityGlyph.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowDelegate.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "ui/sidebar/ThreadSearchStatusSection.h"
#include "ui/sidebar/ThreadsSectionHeader.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorell {
namespace {

using Activity = ConversationActivity;
using test::navW1;
using test::sidebarThread;

QStringList threadListTitles(const ShellSidebarThreadRowsView &section)
{
    QStringList titles;
    for (int row = 0; row < section.rows().rowCount(); ++row)
        titles << section.rows().rowValues(row).title;
    return titles;
}

// A painted row as a person finds it: its section and its place there.
struct ThreadListShownRow
{
    ShellSidebarThreadRowsView *section = nullptr;
    int number = -1;

    const ShellSidebarThreadRowValues &values() const { return section->rows().rowValues(number); }
    // The activity's caption, empty when it shows none.
    QString caption() const { return values().activity ? values().activity->label() : QString(); }
    bool showsMark() const { return activityGlyphMark(values().activity) != ActivityGlyphMark::none; }
    bool showsExcerpt() const { return isVisible() && values().excerpt.has_value(); }
    bool isSelected() const { return section->rows().isSelected(number); }
    bool isProminent() const { return isSelected() && section->isActiveWindow(); }
    bool isVisible() const { return section->isVisible(); }
    QRect rect() const { return section->rowRect(number); }
    QModelIndex index() const { return section->rows().index(number); }
    QAccessibleInterface *accessible() const
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(section);
        return list ? list->child(number) : nullptr;
    }
};

// A thread of w1 with a message, so that it can be copied once the list is loaded.
Thread threadListThread(const char *id, int minute, const char *title, bool archived = false)
{
    Thread thread = sidebarThread(QString::fromUtf8(id), navW1, minute, QString::fromUtf8(title), archived);
    thread.messageCount = 2;
    return thread;
}

// The thread list in a 260-pixel sidebar column over the sidebar model of the
// fixture and a search wired to it as the sidebar's facade wires it, with a
// scripted summary search.
class ShellSidebarThreadListTest : public test::ShellSidebarFixture
{
protected:
    void SetUp() override
    {
        ShellSidebarFixture::SetUp();
        navigator->selectWyrle(navW1);
        makeModel();
        search = std::make_unique<ShellSidebarSearch>(ShellSidebarSearch::Dependencies{
            .summarySearch = {.clock = clock, .announcer = announcer, .search = summaries.operation()},
            .analytics = *analytics,
            .selectedWyrleId = [this] { return navigator->selectedWyrleId(); },
            .loadedThreadsWyrleId = [this] { return home.loadedThreadsWyrleId(); },
            .archivedLoadEndedWyrleId = [this] { return model->archivedLoadEndedWyrleId(); },
            .anyThreadPasses =
                [this](const ShellSidebarSearch::Filter &filter) {
                    const auto passes = [&filter](const Thread &thread) { return filter.accepts(thread); };
                    const QList<Thread> archived = sidebarrows::archivedRows(home.wyrleThreads(),
                        model->archivedThreads(), navigator->selectedWyrleId());
                    const QList<SharedThread> active =
                        sidebarrows::activeThreads(home.wyrleThreads(), model->archivedThreads());
                    return std::any_of(archived.cbegin(), archived.cend(), passes)
                        || std::any_of(active.cbegin(), active.cend(),
                            [&passes](const SharedThread &thread) { return passes(*thread); });
                },
            .searchRequested = [this] { return home.sidebarSearchRequested(); },
            .setSearchRequested = [this](bool requested) { home.setSidebarSearchRequested(requested); },
        });
        QObject::connect(search.get(), &ShellSidebarSearch::changed, model.get(),
            [this](ShellSidebarSearch::Field field) {
                if (field == ShellSidebarSearch::Field::noThreadsMatch
                    || field == ShellSidebarSearch::Field::isSearchFocused)
                    return;
                const std::optional<ShellSidebarSearch::Filter> filter = search->threadSearchFilter();
                model->setThreadSearchFilter(filter
                        ? ShellSidebarThreadFilter([filter](const Thread &thread, const FoldedText &foldedTitle) {
                              return filter->accepts(thread, foldedTitle);
                          })
                        : ShellSidebarThreadFilter());
            });
        QObject::connect(model.get(), &ShellSidebarModel::changed, search.get(),
            [this](ShellSidebarModel::Field field) {
                if (field != ShellSidebarModel::Field::searchFilter)
                    search->threadListsChanged();
            });

        activities = {{QStringLiteral("t2"), Activity::waiting(QStringLiteral("Needs your OK"))},
            {QStringLiteral("t3"), Activity::moving(QStringLiteral("Reading the garden plan"))}};
        unreadReplies = {QStringLiteral("t4")};
        home.setWyrleThreads({threadListThread("t1", 50, "Newest and silent"),
            threadListThread("t2", 10, "Approve the seed order"), threadListThread("t3", 20, "Plan the beds"),
            threadListThread("t4", 30, "A reply waits here with a title far too long for the sidebar column")});
        model->setArchivedThreads(
            {threadListThread("a1", 5, "Old compost notes", true), threadListThread("a2", 6, "Winter pruning", true)});
    }

    void TearDown() override
    {
        column.reset();
        search.reset();
        summaries.releaseAll();
        test::pumpEvents();
        ShellSidebarFixture::TearDown();
    }

    ShellSidebarThreadList &showList(ColorScheme scheme = ColorScheme::light)
    {
        column = std::make_unique<QWidget>();
        QPalette palette = stoneWidgetPalette(scheme);
        palette.setColor(QPalette::Window, stoneColor(StoneColor::selection, scheme));
        column->setPalette(palette);
        column->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(column.get());
        layout->setContentsMargins(0, 0, 0, 0);
        list = new ShellSidebarThreadList({.model = *model, .search = *search, .clock = clock}, column.get());
        layout->addWidget(list);
        column->resize(260, 520);
        column->show();
        QApplication::setActiveWindow(column.get());
        test::pumpEvents();
        return *list;
    }

    // Sixty quiet threads, "Bed row 0" to "Bed row 59": longer than the column.
    ShellSidebarThreadList &showLongList()
    {
        QList<Thread> threads;
        for (int i = 0; i < 60; ++i)
            threads.append(threadListThread(QStringLiteral("m%1").arg(i).toUtf8().constData(), 59 - i,
                QStringLiteral("Bed row %1").arg(i).toUtf8().constData()));
        activities.clear();
        unreadReplies.clear();
        home.setWyrleThreads(threads);
        return showList();
    }

    std::optional<ThreadListShownRow> row(const char *id) const
    {
        for (ShellSidebarThreadRowsView *section : {&list->threadRows(), &list->archivedRows()}) {
            if (const int number = section->rows().rowOf(QString::fromUtf8(id)); number >= 0)
                return ThreadListShownRow{section, number};
        }
        return std::nullopt;
    }

    // A click where a person's would land: through the window at the row's centre.
    void click(const ThreadListShownRow &shown)
    {
        QTest::mouseClick(column->windowHandle(), Qt::LeftButton, {},
            shown.section->viewport()->mapTo(column.get(), shown.rect().center()));
        test::pumpEvents();
    }

    // The row's context menu as the mouse opens it.
    QMenu *openMenu(const char *id)
    {
        const std::optional<ThreadListShownRow> shown = row(id);
        if (!shown)
            return nullptr;
        QWidget *viewport = shown->section->viewport();
        const QPoint at = shown->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return list->findChild<QMenu *>(QStringLiteral("ShellSidebarThreadMenu"));
    }

    // "text" or "text (off)" for each entry.
    static QStringList entries(const QMenu &menu)
    {
        QStringList shown;
        for (const QAction *action : menu.actions())
            shown << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return shown;
    }

    static void choose(QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                action->trigger();
        }
        menu.close();
        test::pumpEvents();
    }

    template <typename Dialog>
    Dialog *shownDialog() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    test::ScriptedThreadSearch summaries;
    std::unique_ptr<ShellSidebarSearch> search;
    std::unique_ptr<QWidget> column;
    ShellSidebarThreadList *list = nullptr;
};

TEST_F(ShellSidebarThreadListTest, ListsTheRowsInTheirOrderWithActivityAndFoldsTheArchivedSection)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        model->setShowsArchived(false);
        navigator->openPlace(*WorkspaceTab::from(WorkspaceTabType::thread(
                                 sidebarThread(QStringLiteral("t3"), navW1, 20, QStringLiteral("Plan the beds")))),
            navW1);
        showList(scheme);

        // Busy threads first, then the unread and silent ones, each newest first.
        EXPECT_EQ(threadListTitles(list->threadRows()),
            test::lines({"Plan the beds", "Approve the seed order", "Newest and silent",
                "A reply waits here with a title far too long for the sidebar column"}));
        const ThreadListShownRow waiting = *row("t2");
        EXPECT_EQ(waiting.caption(), QStringLiteral("Needs your OK"));
        EXPECT_TRUE(waiting.showsMark());
        EXPECT_EQ(row("t1")->caption(), QString());
        EXPECT_EQ(row("t4")->caption(), QStringLiteral("Unread"));
        EXPECT_FALSE(waiting.section->rows().dayLabel(waiting.number).isEmpty());
        // One element: the title as its name, the activity as its value.
        QAccessibleInterface *accessible = waiting.accessible();
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Approve the seed order"));
        EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Needs your OK"));
        EXPECT_EQ(accessible->childCount(), 0);
        EXPECT_EQ(row("t1")->accessible()->text(QAccessible::Value), QString());
        // AT-SPI carries no value text: a screen reader hears the caption
        // with the day, as the row shows them.
        EXPECT_EQ(accessible->text(QAccessible::Description),
            waiting.section->rows().dayLabel(waiting.number) + QStringLiteral(", Needs your OK"));
        EXPECT_TRUE(row("t4")->accessible()->text(QAccessible::Description).endsWith(QStringLiteral(", Unread")));
        // The open thread's row is the selected one; the others are not.
        EXPECT_TRUE(row("t3")->isSelected());
        EXPECT_FALSE(row("t2")->isSelected());
        EXPECT_GE(waiting.rect().height(), 34);

        // Archived: a folded header until it is opened; its rows show no activity.
        EXPECT_TRUE(list->archivedHeader().isVisible());
        EXPECT_TRUE(list->archivedRows().rows().rowCount() == 0 || !list->archivedRows().isVisible());
        test::saveGrab(*column, dark ? QStringLiteral("SidebarThreadListDark") : QStringLiteral("SidebarThreadList"));
        QTest::mouseClick(&list->archivedHeader(), Qt::LeftButton);
        test::pumpEvents();
        EXPECT_TRUE(model->showsArchived());
        EXPECT_EQ(threadListTitles(list->archivedRows()), test::lines({"Winter pruning", "Old compost notes"}));
        EXPECT_TRUE(row("a1")->isVisible());
        EXPECT_FALSE(row("a1")->showsMark());
        EXPECT_EQ(row("a1")->caption(), QString());
        test::saveGrab(*column,
            dark ? QStringLiteral("SidebarThreadListArchivedDark") : QStringLiteral("SidebarThreadListArchived"));
    }

    // Without archived threads the section is gone.
    model->setArchivedThreads({});
    EXPECT_FALSE(list->archivedHeader().isVisible());
}

// Each list of rows is one Tab stop named for a screen reader; the column's
// scroll around them is none.
TEST_F(ShellSidebarThreadListTest, TheListsAreNamedTabStopsAndTheirScrollIsNone)
{
    model->setShowsArchived(true);
    showList();
    ASSERT_TRUE(list->archivedRows().isVisible());
    const QList<QWidget *> reached = test::tabWalkFrom(list->threadRows());
    EXPECT_TRUE(reached.contains(&list->archivedRows()));
    for (QWidget *stop : reached)
        EXPECT_EQ(qobject_cast<QScrollArea *>(stop), nullptr) << "Tab stops on the column's scroll";
    const auto nameOf = [](QWidget &widget) {
        return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(list->threadRows()), QStringLiteral("Threads"));
    EXPECT_EQ(nameOf(list->archivedRows()), QStringLiteral("Archived threads"));
}

TEST_F(ShellSidebarThreadListTest, ChoosingARowOpensItsThreadAndKeepsRowsAcrossRefreshes)
{
    showList();
    click(*row("t2"));
    ASSERT_TRUE(navigator->currentPlace());
    EXPECT_EQ(model->sidebarSelection(), ShellSidebarItem::thread(QStringLiteral("t2")));
    EXPECT_TRUE(row("t2")->isSelected());
    EXPECT_EQ(surfaceViews().size(), 1);

    // Choosing the selected row again is no new choice.
    click(*row("t2"));
    EXPECT_EQ(surfaceViews().size(), 1);

    // New inputs refill the same rows; one that goes goes alone.
    const QPersistentModelIndex approve = row("t2")->index();
    activities.clear();
    home.setWyrleThreads(
        {threadListThread("t2", 10, "Approve the seed order"), threadListThread("t1", 50, "Newest and silent")});
    test::pumpEvents();
    ASSERT_TRUE(approve.isValid());
    EXPECT_EQ(approve.row(), row("t2")->number);
    EXPECT_EQ(row("t2")->caption(), QString());
    EXPECT_EQ(threadListTitles(list->threadRows()), test::lines({"Newest and silent", "Approve the seed order"}));

    // Return on a focused row chooses it as a click does.
    ShellSidebarThreadRowsView &rows = list->threadRows();
    rows.setFocus();
    rows.setCurrentIndex(row("t1")->index());
    QTest::keyClick(&rows, Qt::Key_Return);
    test::pumpEvents();
    EXPECT_EQ(model->sidebarSelection(), ShellSidebarItem::thread(QStringLiteral("t1")));
}

TEST_F(ShellSidebarThreadListTest, TheRowMenusOfferTheirActionsAndCopyOnlyOnceTheListHasLoaded)
{
    showList();
    QMenu *menu = openMenu("t1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), test::lines({"Copy Thread as Markdown (off)", "Rename…", "Archive", "Delete"}));
    menu->close();
    test::pumpEvents();

    home.setLoadedThreadsWyrleId(navW1);
    model->setShowsArchived(true);
    menu = openMenu("a1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), test::lines({"Copy Thread as Markdown", "Unarchive"}));
    choose(*menu, QStringLiteral("Unarchive"));
    EXPECT_TRUE(model->archiveRequestIds().contains(QStringLiteral("a1")));

    updates().hold();
    menu = openMenu("t3");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu).first(), QStringLiteral("Copy Thread as Markdown"));
    choose(*menu, QStringLiteral("Archive"));
    EXPECT_TRUE(model->archiveRequestIds().contains(QStringLiteral("t3")));
    EXPECT_TRUE(streaming.contains(QStringLiteral("cancel queue t3")));

    // The keyboard's menu key opens the same menu.
    ShellSidebarThreadRowsView &rows = list->threadRows();
    rows.setCurrentIndex(row("t1")->index());
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(), rows.mapToGlobal(QPoint()));
    QApplication::sendEvent(&rows, &keyboard);
    menu = list->findChild<QMenu *>(QStringLiteral("ShellSidebarThreadMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu).size(), 4);
    menu->close();
}

TEST_F(ShellSidebarThreadListTest, TheRenameSheetRenamesWithTheTrimmedTitleOrCancelsItsAttempt)
{
    showList();
    const std::shared_ptr<fake::Gate> put = updates().hold();
    choose(*openMenu("t1"), QStringLiteral("Rename…"));
    auto *sheet = shownDialog<RenameThreadSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("rename-thread-name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Newest and silent"));
    test::saveGrab(*sheet, QStringLiteral("SidebarThreadRenameSheet"));
    field->setText(QStringLiteral("  Quiet corner \n"));
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("rename-thread-rename")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(model->renamingThread());
    EXPECT_EQ(row("t1")->values().title, QStringLiteral("Quiet corner"));
    ASSERT_TRUE(arrived(put));
    EXPECT_EQ(put->request().json().object().value(QStringLiteral("title")).toString(), QStringLiteral("Quiet corner"));

    // Cancelled: nothing is sent and the attempt ends as cancelled.
    choose(*openMenu("t2"), QStringLiteral("Rename…"));
    ASSERT_TRUE(model->renamingThread());
    const FeatureAttempt attempt = model->renamingThread()->attempt;
    sheet = shownDialog<RenameThreadSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("rename-thread-cancel")), Qt::LeftButton);
    test::pumpEvents();
    EXPECT_FALSE(model->renamingThread());
    EXPECT_EQ(resultsOf(attempt), test::lines({"cancelled"}));
    EXPECT_EQ(requestsTo("PUT", "/api/v1/threads/").size(), 1);
    put->release(threadReply(home.wyrleThreads().first()));
}

TEST_F(ShellSidebarThreadListTest, DeleteAsksFirstInPlainTextAndOnlyTheConfirmationDeletes)
{
    navigator->selectWyrle(navW1);
    Thread marked = threadListThread("t9", 55, "<b>Bold</b> plans");
    home.setWyrleThreads(home.wyrleThreads() + QList<Thread>{marked});
    showList();

    choose(*openMenu("t9"), QStringLiteral("Delete"));
    auto *box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("delete-thread-confirmation"));
    EXPECT_EQ(box->text(), QStringLiteral("Delete “<b>Bold</b> plans”?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), QStringLiteral("The thread and its messages are removed."));
    test::saveGrab(*box, QStringLiteral("SidebarThreadDeleteConfirmation"));
    box->button(QMessageBox::Cancel)->click();
    test::pumpEvents();
    EXPECT_FALSE(model->deletingThread());
    EXPECT_TRUE(streaming.isEmpty());

    const std::shared_ptr<fake::Gate> removal = deletes().hold();
    choose(*openMenu("t9"), QStringLiteral("Delete"));
    box = shownDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton *>(QStringLiteral("delete-thread-confirm"))->click();
    test::pumpEvents();
    EXPECT_FALSE(model->deletingThread());
    EXPECT_EQ(shownDialog<QMessageBox>(), nullptr);
    ASSERT_TRUE(arrived(removal));
    EXPECT_TRUE(streaming.isEmpty()) << "its queued messages stay until the delete went through";
    removal->release(fake::Reply::empty(204));
    EXPECT_TRUE(test::pumpUntil([&] { return streaming == test::lines({"discard t9"}); }));
}

TEST_F(ShellSidebarThreadListTest, SearchingFiltersTheRowsOpensTheArchiveAndShowsExcerptsAndStatus)
{
    home.setLoadedThreadsWyrleId(navW1);
    model->setArchivedLoadEndedWyrleId(navW1);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        showList(scheme);
        EXPECT_FALSE(list->searchField().isVisible());
        QTest::mouseClick(list->header().findChild<QToolButton *>(QStringLiteral("threadSearchToggle")),
            Qt::LeftButton);
        test::pumpEvents();
        ASSERT_TRUE(list->searchField().isVisible());
        EXPECT_TRUE(list->searchField().field().hasFocus());
        EXPECT_TRUE(list->statusSection().isVisible());

        // Titles match at each keystroke, in any letter case; no archived match, no section.
        QTest::keyClicks(&list->searchField().field(), QStringLiteral("PLAN"));
        test::pumpEvents();
        EXPECT_EQ(threadListTitles(list->threadRows()), test::lines({"Plan the beds"}));
        EXPECT_FALSE(list->archivedHeader().isVisible());
        QTest::keyClicks(&list->searchField().field(), QStringLiteral("t"));
        test::pumpEvents();
        EXPECT_EQ(list->threadRows().rows().rowCount(), 0);
        EXPECT_FALSE(list->archivedHeader().isVisible());

        // The server finds one in its summary: its row comes with the excerpt.
        // The folded archive opens for its match.
        list->searchField().field().clear();
        QTest::keyClicks(&list->searchField().field(), QStringLiteral("prun"));
        test::pumpEvents();
        EXPECT_FALSE(model->showsArchived());
        clock.advance(ThreadSearchModel::pause);
        test::pumpEvents();
        ASSERT_FALSE(summaries.calls.isEmpty());
        summaries.calls.last().reply.finish(
            {test::searchHit(QStringLiteral("t2"), QStringLiteral("we should prune the roses first"))});
        test::pumpEvents();
        EXPECT_EQ(threadListTitles(list->threadRows()), test::lines({"Approve the seed order"}));
        EXPECT_TRUE(row("t2")->showsExcerpt());
        EXPECT_EQ(threadListTitles(list->archivedRows()), test::lines({"Winter pruning"}));
        EXPECT_TRUE(row("a2")->isVisible());
        EXPECT_FALSE(row("a2")->showsExcerpt());
        // The disclosure changes nothing while the search holds the section open.
        QTest::mouseClick(&list->archivedHeader(), Qt::LeftButton);
        test::pumpEvents();
        EXPECT_TRUE(row("a2")->isVisible());
        test::saveGrab(*column,
            dark ? QStringLiteral("SidebarThreadListSearchDark") : QStringLiteral("SidebarThreadListSearch"));

        // Nothing anywhere: the no-match line, once the server has answered.
        list->searchField().field().clear();
        QTest::keyClicks(&list->searchField().field(), QStringLiteral("zebra"));
        test::pumpEvents();
        EXPECT_FALSE(list->statusSection().showsNoMatch());
        clock.advance(ThreadSearchModel::pause);
        test::pumpEvents();
        summaries.calls.last().reply.finish({});
        test::pumpEvents();
        EXPECT_TRUE(list->statusSection().showsNoMatch());
        test::saveGrab(*column,
            dark ? QStringLiteral("SidebarThreadListNoMatchDark") : QStringLiteral("SidebarThreadListNoMatch"));

        // Escape closes the whole search and brings every row back, archive folded.
        QTest::keyClick(&list->searchField().field(), Qt::Key_Escape);
        test::pumpEvents();
        EXPECT_FALSE(list->searchField().isVisible());
        EXPECT_FALSE(list->statusSection().isVisible());
        EXPECT_EQ(list->threadRows().rows().rowCount(), 4);
        EXPECT_FALSE(row("a2")->isVisible());
        EXPECT_FALSE(row("t2")->showsExcerpt());
        summaries.releaseAll();
    }
}

// A list longer than the column: a row scrolled to is clicked where it is
// painted, a change to another row leaves the selection, the scroll position
// and the rows where they were (no reset), and a search keystroke shows
// exactly the threads whose titles match.
TEST_F(ShellSidebarThreadListTest, ALongListKeepsItsPlaceAcrossRowChangesAndFiltersExactly)
{
    showLongList();
    QScrollBar *bar = list->scrollArea().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    test::pumpEvents();

    // The row under the column's middle, as a person sees it there.
    const QPoint middle(column->width() / 2, column->height() / 2);
    ShellSidebarThreadRowsView &rows = list->threadRows();
    const int shown = rows.indexAt(rows.viewport()->mapFrom(column.get(), middle)).row();
    ASSERT_GT(shown, 5);
    const QString chosen = rows.rows().rowValues(shown).thread->id;
    click({&rows, shown});
    EXPECT_EQ(model->sidebarSelection(), ShellSidebarItem::thread(chosen));
    EXPECT_TRUE(row(chosen.toUtf8().constData())->isSelected());
    test::saveGrab(*column, QStringLiteral("SidebarThreadListScrolled"));

    // The wheel over the rows scrolls the column: delivered as the
    // application delivers a turn, up from the rows while nobody takes it.
    const int before = bar->value();
    for (QWidget *receiver = rows.viewport(); receiver && receiver != column.get();
         receiver = receiver->parentWidget()) {
        const QPoint over = receiver->mapFrom(column.get(), middle);
        QWheelEvent wheel(over, receiver->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        wheel.ignore();
        QApplication::sendEvent(receiver, &wheel);
        if (wheel.isAccepted())
            break;
    }
    EXPECT_GT(bar->value(), before);
    bar->setValue(before);
    test::pumpEvents();

    const int scrolled = bar->value();
    const QPoint seenAt = rows.viewport()->mapTo(column.get(), rows.rowRect(shown).topLeft());
    const QSignalSpy resets(&rows.rows(), &QAbstractItemModel::modelReset);
    QList<Thread> threads = home.wyrleThreads();
    threads[shown + 1].title = QStringLiteral("Bed row renamed");
    home.setWyrleThreads(threads);
    test::pumpEvents();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(rows.viewport()->mapTo(column.get(), rows.rowRect(shown).topLeft()), seenAt);
    EXPECT_TRUE(rows.rows().isSelected(shown));
    EXPECT_EQ(rows.rows().rowValues(shown + 1).title, QStringLiteral("Bed row renamed"));

    search->toggleSearch();
    test::pumpEvents();
    QTest::keyClicks(&list->searchField().field(), QStringLiteral("row 1"));
    test::pumpEvents();
    QStringList matching;
    for (const ShellSidebarThreadRow &entry : model->threadRows())
        matching << entry.thread->title.value_or(QString());
    EXPECT_EQ(threadListTitles(rows), matching);
    // Each word of the field, anywhere in the title.
    QStringList expected;
    for (const Thread &thread : std::as_const(threads)) {
        if (thread.title->contains(QStringLiteral("row")) && thread.title->contains(u'1'))
            expected << *thread.title;
    }
    matching.sort();
    expected.sort();
    EXPECT_EQ(matching, expected);
    search->closeThreadSearch();
    summaries.releaseAll();
}

// What the window shows after keystrokes that shrink and grow the column,
// scrolled to its top and to its middle, is what painting it whole draws:
// the parts a keystroke leaves unpainted (the header, the field's
// surroundings, an unmoved scroll bar) are still right.
TEST_F(ShellSidebarThreadListTest, TheWindowShowsTheWholeColumnsPaintAfterEachKeystroke)
{
    showLongList();
    search->toggleSearch();
    test::pumpEvents();
    QScrollBar *bar = list->scrollArea().verticalScrollBar();
    QLineEdit &field = list->searchField().field();
    const auto onScreen = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return column->screen()->grabWindow(column->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto whole = [this] { return column->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled ? "scrolled to the middle" : "at the top");
        bar->setValue(scrolled ? bar->maximum() / 2 : 0);
        test::pumpEvents();
        for (const Qt::Key key : {Qt::Key_R, Qt::Key_O, Qt::Key_W, Qt::Key_Space, Qt::Key_1, Qt::Key_Backspace,
                 Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}) {
            QTest::keyClick(&field, key);
            test::pumpEvents();
            SCOPED_TRACE(field.text().toStdString());
            EXPECT_EQ(onScreen(), whole());
        }
    }
    search->closeThreadSearch();
    summaries.releaseAll();
}

// The excerpt line of a search hit stays legible on the selected row's
// accent fill as on the column: its painted ink against the row's
// background, sampled from the row's image.
TEST_F(ShellSidebarThreadListTest, ASearchExcerptIsLegibleOnSelectedAndUnselectedRows)
{
    home.setLoadedThreadsWyrleId(navW1);
    model->setArchivedLoadEndedWyrleId(navW1);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        navigator->openPlace(
            *WorkspaceTab::from(WorkspaceTabType::thread(threadListThread("t2", 10, "Approve the seed order"))), navW1);
        showList(scheme);
        search->toggleSearch();
        test::pumpEvents();
        QTest::keyClicks(&list->searchField().field(), QStringLiteral("seed"));
        test::pumpEvents();
        clock.advance(ThreadSearchModel::pause);
        test::pumpEvents();
        ASSERT_FALSE(summaries.calls.isEmpty());
        summaries.calls.last().reply.finish(
            {test::searchHit(QStringLiteral("t2"), QStringLiteral("order the seed potatoes early")),
                test::searchHit(QStringLiteral("t3"), QStringLiteral("the seed beds go by the wall"))});
        test::pumpEvents();
        ASSERT_TRUE(row("t2") && row("t3"));
        ASSERT_TRUE(row("t2")->isProminent());
        ASSERT_FALSE(row("t3")->isSelected());

        for (const char *id : {"t2", "t3"}) {
            SCOPED_TRACE(id);
            const ThreadListShownRow shown = *row(id);
            ASSERT_TRUE(shown.showsExcerpt());
            const QRect rowRect = shown.rect();
            const QImage image =
                shown.section->viewport()->grab(rowRect).toImage().convertToFormat(QImage::Format_ARGB32);
            test::saveGrab(image,
                QStringLiteral("SidebarThreadListExcerpt-%1-%2").arg(QLatin1String(id), dark ? u"dark" : u"light"));
            const QRect excerpt = shown.section->delegate()
                                      .geometry(shown.values(), rowRect, shown.section->layoutDirection())
                                      .excerpt.translated(-rowRect.topLeft());
            ASSERT_FALSE(excerpt.isEmpty());
            // The fill (or the column) beside the text, where nothing is drawn.
            const QColor background = image.pixelColor(rowRect.width() - 4, excerpt.center().y());
            double best = 1;
            for (int y = excerpt.top(); y <= excerpt.bottom(); ++y) {
                for (int x = excerpt.left(); x <= excerpt.right(); ++x)
                    best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
            }
            EXPECT_GE(best, 4.5) << "against " << background.name().toStdString();
        }
        search->closeThreadSearch();
        summaries.releaseAll();
    }
}

} // namespace
} // namespace quorell
