#include "app/root/SidebarAssembly.h"

#include "services/streaming/ChatStreamingManager.h"
#include "base/time/LocaleDateFormat.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/MessageComposer.h"
#include "ui/sidebar/ShellSidebar.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowsView.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {
namespace {

// The demo's default wyrle, with "Weekly planning" and the newer "Reading list".
const QString sidebarDemoWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

QStringList sidebarRowTitles(const ShellSidebarModel &model)
{
    QStringList titles;
    for (const ShellSidebarThreadRow &row : model.threadRows())
        titles << model.rowTitle(*row.thread);
    return titles;
}

// "Weekly planning" in the signed-in window's sidebar over the demo
// backend, whose agent answers at a quick pace.
class SidebarAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend, std::chrono::milliseconds(20));
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        ASSERT_TRUE(
            test::pumpUntil([&] { return home->controller().navigator().selectedWyrleId() == sidebarDemoWyrle; }));
        ASSERT_TRUE(test::pumpUntil([&] {
            sidebar = root->mainWindow().findChild<ShellSidebar *>(QStringLiteral("ShellSidebar"));
            return sidebar != nullptr;
        }));
        ASSERT_TRUE(test::pumpUntil([&] { return sidebarRowTitles(sidebar->model()).size() == 2; }));
    }

    void TearDown() override
    {
        if (root && root->auth().isAuthenticated()) {
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
        }
    }

    QWidget &window() const { return root->mainWindow(); }

    ShellSidebarThreadRowsView &threadRows() const { return sidebar->threadList()->threadRows(); }

    // The active row of the title, or -1.
    int rowOf(const QString &title) const
    {
        const ShellSidebarThreadListModel &rows = threadRows().rows();
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.rowValues(row).title == title)
                return row;
        }
        return -1;
    }

    // A click where a person's would land: through the window at the widget's centre.
    void click(const QWidget &widget)
    {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window(), widget.rect().center()));
        test::pumpEvents();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window().windowHandle(), Qt::Key(key), modifiers);
        test::pumpEvents();
    }

    // Opens "Weekly planning" from its row: its composer once it takes text.
    MessageComposer *openWeeklyPlanningFromItsRow()
    {
        // Where a person sees the row: once the column has laid it out.
        const auto rowCentre = [this] {
            const QRect rect = threadRows().rowRect(rowOf(QStringLiteral("Weekly planning")));
            return rect.isValid() && threadRows().viewport()->visibleRegion().contains(rect.center())
                ? std::optional(threadRows().viewport()->mapTo(&window(), rect.center()))
                : std::nullopt;
        };
        if (!test::pumpUntil([&] { return rowCentre().has_value(); }))
            return nullptr;
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, *rowCentre());
        test::pumpEvents();
        MessageComposer *composer = nullptr;
        test::pumpUntil([&] {
            auto *screen = window().findChild<EnhancedChatView *>();
            composer = screen ? screen->findChild<MessageComposer *>(QStringLiteral("MessageComposer")) : nullptr;
            return composer && !composer->model().inputs().isDisabled && composer->isVisible();
        });
        return composer;
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    QPointer<HomeView> home;
    QPointer<ShellSidebar> sidebar;
};

TEST_F(SidebarAssemblyTest, TheSignedInWindowsSidebarListsTheSelectedWyrlesThreads)
{
    ShellSidebarModel &model = sidebar->model();
    // Newest first.
    EXPECT_EQ(sidebarRowTitles(model),
        (QStringList{QStringLiteral("Reading list"), QStringLiteral("Weekly planning")}));
    // The switcher names the selected wyrle and the account row the user.
    EXPECT_EQ(model.switcher().header().currentWyrle->id, sidebarDemoWyrle);
    EXPECT_FALSE(sidebar->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-account"))->title().isEmpty());
    test::saveGrab(root->mainWindow(), QStringLiteral("SidebarAssembly-demo-window"));

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_FALSE(sidebar);
}

// A message sent in the second row's thread, and the agent's answer, make it
// the most recent thread: it leads the list while the turn runs, keeps the
// lead once the turn has ended, and its row shows today's time in hours and
// minutes, without a relaunch.
// The main content takes the account's objects by reference: at sign-out it
// goes before the account's streaming manager does, so nothing it shows
// reads the manager once it is gone.
TEST_F(SidebarAssemblyTest, AtSignOutTheContentGoesBeforeTheAccountsSession)
{
    std::optional<bool> contentAtSessionEnd;
    const QPointer<ShellSidebar> shown(sidebar);
    const QObject watching;
    QObject::connect(&root->streaming(), &QObject::destroyed, &watching,
        [&] { contentAtSessionEnd = !shown.isNull(); });
    ASSERT_TRUE(test::signOutOfDemoHome(*root));
    EXPECT_EQ(contentAtSessionEnd, false);
}

TEST_F(SidebarAssemblyTest, AThreadThatJustHadAMessageLeadsTheListAndShowsTodaysTime)
{
    ShellSidebarModel &model = sidebar->model();
    const QStringList seeded{QStringLiteral("Reading list"), QStringLiteral("Weekly planning")};
    ASSERT_EQ(sidebarRowTitles(model), seeded);
    const QString oldDate = threadRows().rows().dayLabel(rowOf(QStringLiteral("Weekly planning")));

    // Every order the list takes from here on.
    QList<QStringList> orders{seeded};
    const QObject recording; // goes before orders
    QObject::connect(&model, &ShellSidebarModel::changed, &recording, [&] {
        if (const QStringList titles = sidebarRowTitles(model); titles != orders.last())
            orders.append(titles);
    });

    MessageComposer *const composer = openWeeklyPlanningFromItsRow();
    ASSERT_TRUE(composer);
    auto *field = composer->editor().findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Plan the offsite"));
    QTest::keyClick(field, Qt::Key_Return);

    // The turn runs and ends, and the list fetched after it holds both new
    // messages.
    const QStringList answered{QStringLiteral("Weekly planning"), QStringLiteral("Reading list")};
    ASSERT_TRUE(test::runLoopUntil(
        [&] {
            const QList<ShellSidebarThreadRow> rows = model.threadRows();
            return sidebarRowTitles(model) == answered && !rows.constFirst().activity
                && rows.constFirst().thread->messageCount == 4;
        },
        std::chrono::seconds(20)));
    test::pumpEvents();
    EXPECT_EQ(orders, (QList<QStringList>{seeded, answered})) << "the thread moved up once and stayed";

    const int row = rowOf(QStringLiteral("Weekly planning"));
    ASSERT_GE(row, 0);
    const std::optional<QDateTime> lastMessageAt = threadRows().rows().rowValues(row).thread->lastMessageAt;
    ASSERT_TRUE(lastMessageAt);
    const QDateTime local = lastMessageAt->toLocalTime();
    EXPECT_EQ(local.date(), QDate::currentDate());
    const QString date = threadRows().rows().dayLabel(row);
    EXPECT_NE(date, oldDate);
    EXPECT_EQ(date, threadRows().locale().toString(local.time(), shortTimeFormat(threadRows().locale())))
        << "hours and minutes, as every row shows a time";
    test::saveGrab(window(), QStringLiteral("SidebarAssembly-after-a-turn"));
}

// Escape in the search field, or its close button, closes the search and
// gives the focus back to where it was when the search opened, else to the
// selected thread's row; it never moves on to the next control of the window.
TEST_F(SidebarAssemblyTest, ClosingTheSearchGivesTheFocusBack)
{
    MessageComposer *const composer = openWeeklyPlanningFromItsRow();
    ASSERT_TRUE(composer);
    auto *text = composer->editor().findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(text);
    ThreadSearchFieldRow &search = sidebar->threadList()->searchField();
    const int selected = rowOf(QStringLiteral("Weekly planning"));
    ASSERT_GE(selected, 0);
    ASSERT_TRUE(test::pumpUntil([&] { return threadRows().rows().isSelected(selected); }));

    QToolButton *const toggle = sidebar->findChild<QToolButton *>(QStringLiteral("threadSearchToggle"));
    ASSERT_TRUE(toggle);
    QToolButton *const closeButton = search.findChild<QToolButton *>(QStringLiteral("threadSearchClose"));
    ASSERT_TRUE(closeButton);
    const auto focusText = [&] { click(*text); };
    const auto focusNothing = [&] {
        if (QWidget *const focused = QApplication::focusWidget())
            focused->clearFocus();
    };
    const auto pressCtrlK = [&] { press(Qt::Key_K, Qt::ControlModifier); };
    const auto clickToggle = [&] { click(*toggle); };
    const auto pressEscape = [&] { press(Qt::Key_Escape); };
    const auto clickClose = [&] { click(*closeButton); };
    const struct
    {
        const char *what;
        // Puts the focus where it is before the search opens.
        std::function<void()> focus;
        std::function<void()> open;
        std::function<void()> close;
        // Else the selected row takes it.
        bool backWhereItWas;
    } cases[] = {
        {"Ctrl+K from the composer's text, Escape", focusText, pressCtrlK, pressEscape, true},
        {"the search button with nothing focused, Escape", focusNothing, clickToggle, pressEscape, false},
        {"Ctrl+K from the composer's text, the close button", focusText, pressCtrlK, clickClose, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.focus();
        const QPointer<QWidget> before = QApplication::focusWidget();
        ASSERT_EQ(before != nullptr, c.backWhereItWas);
        c.open();
        ASSERT_TRUE(test::pumpUntil([&] { return search.isVisible() && search.field().hasFocus(); }));
        for (const char key : {'p', 'l', 'a', 'n'})
            QTest::keyClick(window().windowHandle(), key);
        ASSERT_EQ(search.text(), QStringLiteral("plan"));
        c.close();
        EXPECT_FALSE(search.isVisible());
        const QWidget *const focused = QApplication::focusWidget();
        EXPECT_EQ(focused, c.backWhereItWas ? before.get() : static_cast<QWidget *>(&threadRows()))
            << "focus on "
            << (focused ? focused->metaObject()->className() + std::string(" ") + focused->objectName().toStdString()
                        : "nothing");
        if (!c.backWhereItWas)
            EXPECT_EQ(threadRows().currentIndex().row(), selected) << "the selected row is the current one";
    }
    test::saveGrab(window(), QStringLiteral("SidebarAssembly-search-closed"));
}

} // namespace
} // namespace quorell
