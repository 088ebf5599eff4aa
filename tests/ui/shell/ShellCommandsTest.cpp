/*
 * Checks the File, Go, Thread and Tasks menus against the values that widgets publish for the
 * focused part of the window. A test publishes a set of callables on a screen, a field or the
 * window, then reads titles, enabled states and check marks from the menus. Triggering an item
 * runs the published callable, which writes a line into `calls`, and the test compares those lines
 * in order. Publishing again under the same key on the same widget replaces the value, and moving
 * the focus or the active window changes which values the menus show.
 */
#include "ui/shell/ShellCommands.h"

#include "ui/design/DesktopShortcuts.h"
#include "ui/shell/AssetSendCommandActions.h"
#include "viewmodels/shell/ShellCommandActions.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The id goes into the name as well, so id "a" gives the menu title "Wyrle a".
Wyrle menuWyrle(const char *id, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = QString::fromLatin1(id);
    wyrle.name = QStringLiteral("Wyrle ") + wyrle.id;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// The main window with two screens, each with a field that takes focus, and
// the commands on its menu bar. Every callable a screen publishes writes a
// line into `calls`.
class ShellCommandsTest : public ::testing::Test
{
protected:
    // Leaves the first field focused in the active window, so a value published on `screens[0]`
    // reaches the menus without further steps. `screens[1]` is there for the tests that move the
    // focus away.
    ShellCommandsTest()
    {
        auto *central = new QWidget(&window);
        auto *layout = new QHBoxLayout(central);
        for (int index = 0; index < 2; ++index) {
            screens[index] = new QWidget(central);
            fields[index] = new QLineEdit(screens[index]);
            layout->addWidget(screens[index]);
        }
        window.setCentralWidget(central);
        commands = new ShellCommands(*window.menuBar());
        window.show();
        QApplication::setActiveWindow(&window);
        fields[0]->setFocus();
    }

    // Runs while `window` still exists, since a destructor's body comes before its members are
    // destroyed.
    ~ShellCommandsTest() override { QApplication::setActiveWindow(nullptr); }

    // Fills in each callable whatever the arguments are, so an item that is disabled in a test is
    // so because of the list or the selection. `selected` is not checked against `wyrles`; some
    // tests pass an id that isn't in the list.
    ShellCommandActions shellActions(QList<Wyrle> wyrles, std::optional<QString> selected)
    {
        ShellCommandActions actions;
        actions.wyrles = std::move(wyrles);
        actions.selectedWyrleId = std::move(selected);
        actions.newConversation = record(QStringLiteral("newConversation"));
        actions.searchThreads = record(QStringLiteral("searchThreads"));
        actions.newTask = record(QStringLiteral("newTask"));
        actions.newWyrle = record(QStringLiteral("newWyrle"));
        actions.openPlace = [this](const ShellSidebarItem &item) {
            // Writes the kind as a number, so the expected lines are built with the same cast from
            // the enum.
            calls << QStringLiteral("openPlace %1").arg(int(item.kind));
        };
        actions.selectWyrle = [this](const QString &id) { calls << QStringLiteral("selectWyrle ") + id; };
        actions.moveSelectedWyrle = [this](int offset) { calls << QStringLiteral("move %1").arg(offset); };
        return actions;
    }

    // `isArchived` and `showsDetails` choose between the titles Archive and Unarchive, and Show
    // Details and Hide Details. With `canShare` false the share callable stays empty, which has to
    // leave its item disabled.
    ThreadCommandActions threadActions(bool isArchived, bool showsDetails, bool canShare)
    {
        const auto entry = [this](const QString &name) {
            // Adds the entry point that the menu passes, so a click on Rename gives "rename
            // menu_command". This checks the argument along with the call.
            return [this, name](AnalyticsEntryPoint from) { calls << name + QLatin1Char(' ') + json::rawValue(from); };
        };
        ThreadCommandActions actions;
        actions.isArchived = isArchived;
        actions.showsDetails = showsDetails;
        actions.rename = entry(QStringLiteral("rename"));
        actions.toggleArchive = entry(QStringLiteral("toggleArchive"));
        actions.deleteThread = entry(QStringLiteral("delete"));
        actions.toggleDetails = record(QStringLiteral("toggleDetails"));
        if (canShare)
            actions.shareAsProposal = entry(QStringLiteral("shareAsProposal"));
        return actions;
    }

    std::function<void()> record(const QString &name)
    {
        // `name` is captured by copy because the callable outlives the parameter. `this` ties it
        // to the fixture.
        return [this, name] { calls << name; };
    }

    // The visible entries of a menu: titles, "-" for a separator and "Title >"
    // for a submenu.
    static QStringList entries(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *action : menu->actions()) {
            // Hidden entries are left out, so an entry that is merely hidden counts as gone in the
            // expected lists.
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                result << QStringLiteral("-");
            else
                result << action->text() + (action->menu() ? QStringLiteral(" >") : QString());
        }
        return result;
    }

    // The first visible, non-separator entry with that title.
    static QAction *item(const QMenu *menu, const QString &title)
    {
        // The title has to match exactly, without the " >" that `entries` adds. Some titles, such
        // as New Task, are in two menus, so the caller names the menu.
        for (QAction *action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator() && action->text() == title)
                return action;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        // Callers dereference the result directly. This inert action lets them go on after the
        // failure is recorded, and being static it is still there once the function returns.
        static QAction missing;
        return &missing;
    }

    static QStringList enabledTitles(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator() && action->isEnabled())
                result << action->text();
        }
        return result;
    }

    QMainWindow window;
    QWidget *screens[2]{};
    QLineEdit *fields[2]{};
    ShellCommands *commands = nullptr;
    QStringList calls;
};

// The single ellipsis character, not three dots. Titles are compared exactly, so the two would not
// match.
const QString menuEllipsis = QStringLiteral("\u2026");

TEST_F(ShellCommandsTest, WithNoFocusedValuesEveryItemIsDisabled)
{
    EXPECT_EQ(entries(commands->fileMenu()),
        (QStringList{u"New Thread"_qs, u"New Task"_qs, u"New Wyrle"_qs + menuEllipsis, u"Send To"_qs}));
    // The two separators in a row are what remains of the wyrle section while no wyrles are
    // published.
    EXPECT_EQ(entries(commands->goMenu()),
        (QStringList{u"Search Threads"_qs, u"-"_qs, u"Overview"_qs, u"Tasks"_qs, u"Memory"_qs, u"Agents"_qs,
            u"Assets"_qs, u"Connections"_qs, u"-"_qs, u"Activity"_qs, u"On me"_qs, u"-"_qs, u"-"_qs,
            u"Move Wyrle Up"_qs, u"Move Wyrle Down"_qs}));
    EXPECT_EQ(entries(commands->threadMenu()),
        (QStringList{u"Rename"_qs + menuEllipsis, u"Archive"_qs, u"Delete"_qs + menuEllipsis, u"-"_qs,
            u"Show Details"_qs, u"Copy Thread as Markdown"_qs, u"Share as Proposal"_qs + menuEllipsis, u"-"_qs,
            u"Stop"_qs}));
    EXPECT_EQ(entries(commands->tasksMenu()),
        (QStringList{u"New Task"_qs, u"-"_qs, u"List"_qs, u"Board"_qs, u"-"_qs, u"Sort"_qs}));
    for (const QMenu *menu : {commands->fileMenu(), commands->goMenu(), commands->threadMenu(), commands->tasksMenu()})
        EXPECT_EQ(enabledTitles(menu), QStringList{}) << menu->title().toStdString();
    // With no layout published neither toggle is on; the menu doesn't fall back to a default
    // layout.
    EXPECT_FALSE(item(commands->tasksMenu(), u"List"_qs)->isChecked());
    EXPECT_FALSE(item(commands->tasksMenu(), u"Board"_qs)->isChecked());

    const QStringList bar{u"File"_qs, u"Go"_qs, u"Thread"_qs, u"Tasks"_qs};
    QStringList titles;
    for (const QAction *menu : window.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, bar);
}

TEST_F(ShellCommandsTest, ShortcutsFollowTheMenusTable)
{
    struct Case
    {
        QMenu *menu;
        QString title;
        const char *shortcut; // portable text: Ctrl is Command
    };
    // These items exist without any published value, so the table can be checked on an untouched
    // window. Archive is missing here because its shortcut comes from `controlCommandShortcut`,
    // and the next test compares it with that.
    const Case cases[] = {
        {commands->fileMenu(), u"New Thread"_qs, "Ctrl+N"},
        {commands->fileMenu(), u"New Task"_qs, "Ctrl+Shift+N"},
        {commands->fileMenu(), u"New Wyrle"_qs + menuEllipsis, ""},
        {commands->goMenu(), u"Search Threads"_qs, "Ctrl+K"},
        {commands->goMenu(), u"Overview"_qs, "Ctrl+Alt+1"},
        {commands->goMenu(), u"Tasks"_qs, "Ctrl+Alt+2"},
        {commands->goMenu(), u"Memory"_qs, "Ctrl+Alt+3"},
        {commands->goMenu(), u"Agents"_qs, "Ctrl+Alt+4"},
        {commands->goMenu(), u"Assets"_qs, "Ctrl+Alt+5"},
        {commands->goMenu(), u"Connections"_qs, "Ctrl+Alt+6"},
        {commands->goMenu(), u"Activity"_qs, ""},
        {commands->goMenu(), u"On me"_qs, "Ctrl+Shift+M"},
        {commands->goMenu(), u"Move Wyrle Up"_qs, ""},
        {commands->goMenu(), u"Move Wyrle Down"_qs, ""},
        {commands->threadMenu(), u"Rename"_qs + menuEllipsis, ""},
        {commands->threadMenu(), u"Delete"_qs + menuEllipsis, ""},
        {commands->threadMenu(), u"Show Details"_qs, ""},
        {commands->threadMenu(), u"Copy Thread as Markdown"_qs, "Ctrl+Alt+Shift+C"},
        {commands->threadMenu(), u"Share as Proposal"_qs + menuEllipsis, ""},
        {commands->threadMenu(), u"Stop"_qs, "Ctrl+."},
        {commands->tasksMenu(), u"New Task"_qs, ""},
        {commands->tasksMenu(), u"List"_qs, ""},
        {commands->tasksMenu(), u"Board"_qs, ""},
    };
    for (const Case &c : cases) {
        // An empty string gives an empty key sequence, so those rows assert that the item has no
        // shortcut. Portable text keeps the parsing independent of the platform's key names and
        // the language.
        EXPECT_EQ(item(c.menu, c.title)->shortcut(),
            QKeySequence(QString::fromLatin1(c.shortcut), QKeySequence::PortableText))
            << c.title.toStdString();
    }
}

TEST_F(ShellCommandsTest, NoShortcutNeedsTheDesktopsKeyOrIsGivenTwice)
{
    // Two wyrles and one task action bring in the shortcuts that exist only while something is
    // published, so they take part in the search for duplicates.
    publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions({menuWyrle("a"), menuWyrle("b")}, u"a"_qs));
    TaskCommandActions tasks;
    tasks.available = {TaskCommandAction::pinToday};
    publishFocusedValue<TaskCommandActionsKey>(*screens[0], tasks);

    // The window's own: the sidebar toggle's.
    QList<QKeySequence> taken{controlCommandShortcut(Qt::Key_S)};
    for (const QMenu *menu :
        {commands->fileMenu(), commands->goMenu(), commands->threadMenu(), commands->tasksMenu()}) {
        for (const QAction *action : menu->actions()) {
            const QKeySequence keys = action->shortcut();
            if (keys.isEmpty())
                continue;
            SCOPED_TRACE(action->text().toStdString());
            // Meta is the Windows or Super key outside macOS, which desktops keep for themselves.
            // The empty sequences were skipped above, so `keys[0]` exists.
            EXPECT_FALSE(keys[0].keyboardModifiers() & Qt::MetaModifier) << keys.toString().toStdString();
            EXPECT_FALSE(taken.contains(keys)) << keys.toString().toStdString() << " is given twice";
            taken.append(keys);
        }
    }
    // Keeps the loop from passing because it found nothing. The tests here account for 17: the
    // sidebar's, 12 from the table above, Archive, two wyrles and Pin for today.
    EXPECT_GE(taken.size(), 15);
    EXPECT_EQ(item(commands->threadMenu(), u"Archive"_qs)->shortcut(), controlCommandShortcut(Qt::Key_A));
}

TEST_F(ShellCommandsTest, ShellActionsWithoutASelectedWyrle)
{
    publishFocusedValue<ShellCommandActionsKey>(*screens[0],
        shellActions({menuWyrle("a"), menuWyrle("b")}, std::nullopt));

    // New Thread and New Task have callables here too. They stay disabled because no wyrle is
    // selected.
    EXPECT_EQ(enabledTitles(commands->fileMenu()), QStringList{u"New Wyrle"_qs + menuEllipsis});
    // The wyrles themselves can be chosen without a selection, while the six places and the two
    // move items can't be used.
    EXPECT_EQ(enabledTitles(commands->goMenu()),
        (QStringList{u"Search Threads"_qs, u"Activity"_qs, u"On me"_qs, u"Wyrle a"_qs, u"Wyrle b"_qs}));
    EXPECT_FALSE(item(commands->tasksMenu(), u"New Task"_qs)->isEnabled());

    item(commands->fileMenu(), u"New Wyrle"_qs + menuEllipsis)->trigger();
    item(commands->goMenu(), u"Search Threads"_qs)->trigger();
    item(commands->goMenu(), u"Activity"_qs)->trigger();
    item(commands->goMenu(), u"On me"_qs)->trigger();
    EXPECT_EQ(calls,
        (QStringList{u"newWyrle"_qs, u"searchThreads"_qs,
            QStringLiteral("openPlace %1").arg(int(ShellSidebarItem::Kind::activity)),
            QStringLiteral("openPlace %1").arg(int(ShellSidebarItem::Kind::onMe))}));
}

TEST_F(ShellCommandsTest, ASelectedWyrleEnablesItsItems)
{
    publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions({menuWyrle("a")}, QStringLiteral("a")));

    item(commands->fileMenu(), u"New Thread"_qs)->trigger();
    item(commands->fileMenu(), u"New Task"_qs)->trigger();
    item(commands->tasksMenu(), u"New Task"_qs)->trigger();
    // The two New Task items, in File and in Tasks, lead to the same callable, hence the repeated
    // line.
    EXPECT_EQ(calls, (QStringList{u"newConversation"_qs, u"newTask"_qs, u"newTask"_qs}));

    using K = ShellSidebarItem::Kind;
    // Titles and kinds mostly share a name, but Connections opens `connectedApps`.
    const std::pair<QString, K> places[] = {{u"Overview"_qs, K::overview}, {u"Tasks"_qs, K::tasks},
        {u"Memory"_qs, K::memory}, {u"Agents"_qs, K::agents}, {u"Assets"_qs, K::assets},
        {u"Connections"_qs, K::connectedApps}};
    for (const auto &[title, place] : places) {
        // Starting from an empty list for each place lets the comparison with a single line catch
        // a second call too.
        calls.clear();
        QAction *placeItem = item(commands->goMenu(), title);
        EXPECT_TRUE(placeItem->isEnabled()) << title.toStdString();
        placeItem->trigger();
        EXPECT_EQ(calls, QStringList{QStringLiteral("openPlace %1").arg(int(place))});
    }
}

TEST_F(ShellCommandsTest, TheFirstNineWyrlesGetItems)
{
    QList<Wyrle> wyrles;
    // Twelve wyrles, three more than get an item. The temporary byte array lives until the end of
    // the statement, long enough for `menuWyrle` to copy the text.
    for (int index = 1; index <= 12; ++index)
        wyrles << menuWyrle(QByteArray::number(index).constData());
    wyrles[2].name = QStringLiteral("R&D");
    publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions(wyrles, std::nullopt));

    QList<QAction *> items;
    for (QAction *action : commands->goMenu()->actions()) {
        // The wyrle items carry their wyrle's id as data and the fixed entries of this menu carry
        // none, which is how the two are told apart.
        if (action->data().isValid())
            items << action;
    }
    ASSERT_EQ(items.size(), 9);
    for (int index = 0; index < 9; ++index) {
        EXPECT_EQ(items[index]->data().toString(), QString::number(index + 1));
        // Index 0 has Ctrl+1 and index 8 has Ctrl+9, the last single digit of that row.
        EXPECT_EQ(items[index]->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+%1").arg(index + 1), QKeySequence::PortableText));
        EXPECT_TRUE(items[index]->isEnabled());
    }
    EXPECT_EQ(items[0]->text(), QStringLiteral("Wyrle 1"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("R&&D")); // an ampersand, not a mnemonic

    // Index 4 holds id "5", so the call shows that the id is passed and not the index.
    items[4]->trigger();
    EXPECT_EQ(calls, QStringList{u"selectWyrle 5"_qs});

    // Focus on a screen that publishes nothing: the items go.
    fields[1]->setFocus();
    // The eleven entries from Search Threads to On me take indexes 0 to 10, so `mid(11)` starts at
    // the separator after On me. The pointers in `items` are not used from here on.
    EXPECT_EQ(entries(commands->goMenu()).mid(11),
        (QStringList{u"-"_qs, u"-"_qs, u"Move Wyrle Up"_qs, u"Move Wyrle Down"_qs}));
}

// A wyrle can move towards a neighbour unless that neighbour is missing or is the default one
// above it. The default wyrle itself doesn't move, even from the middle of the list.
TEST_F(ShellCommandsTest, MovingTheSelectedWyrle)
{
    struct Case
    {
        const char *name;
        QList<Wyrle> wyrles;
        std::optional<QString> selected;
        bool up;
        bool down;
    };
    // With a default "a" first, "b" can go down past "c" but not up past "a". With the ids a, b, b
    // the first "b" counts: it has neighbours on both sides, where the second would have none
    // below. The tenth wyrle has no menu item of its own and can still move up.
    const Case cases[] = {
        {"middle", {menuWyrle("a"), menuWyrle("b"), menuWyrle("c")}, u"b"_qs, true, true},
        {"first", {menuWyrle("a"), menuWyrle("b")}, u"a"_qs, false, true},
        {"last", {menuWyrle("a"), menuWyrle("b")}, u"b"_qs, true, false},
        {"only", {menuWyrle("a")}, u"a"_qs, false, false},
        {"second after the default", {menuWyrle("a", true), menuWyrle("b"), menuWyrle("c")}, u"b"_qs, false, true},
        {"the default itself", {menuWyrle("a"), menuWyrle("b", true), menuWyrle("c")}, u"b"_qs, false, false},
        {"none selected", {menuWyrle("a"), menuWyrle("b")}, std::nullopt, false, false},
        {"selection not in the list", {menuWyrle("a"), menuWyrle("b")}, u"x"_qs, false, false},
        {"first of two equal ids", {menuWyrle("a"), menuWyrle("b"), menuWyrle("b")}, u"b"_qs, true, true},
        {"beyond the ninth",
            {menuWyrle("1"), menuWyrle("2"), menuWyrle("3"), menuWyrle("4"), menuWyrle("5"), menuWyrle("6"),
                menuWyrle("7"), menuWyrle("8"), menuWyrle("9"), menuWyrle("10")},
            u"10"_qs, true, false},
    };
    for (const Case &c : cases) {
        // Replaces the value of the previous case on the same screen, so the items have to be
        // worked out again each time.
        publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions(c.wyrles, c.selected));
        EXPECT_EQ(item(commands->goMenu(), u"Move Wyrle Up"_qs)->isEnabled(), c.up) << c.name;
        EXPECT_EQ(item(commands->goMenu(), u"Move Wyrle Down"_qs)->isEnabled(), c.down) << c.name;
    }

    // The last case left the tenth wyrle selected, which can't move down. A selection in the
    // middle allows both directions.
    publishFocusedValue<ShellCommandActionsKey>(*screens[0],
        shellActions({menuWyrle("a"), menuWyrle("b"), menuWyrle("c")}, u"b"_qs));
    item(commands->goMenu(), u"Move Wyrle Up"_qs)->trigger();
    item(commands->goMenu(), u"Move Wyrle Down"_qs)->trigger();
    // The callable receives an offset, -1 for up and 1 for down, not a target position.
    EXPECT_EQ(calls, (QStringList{u"move -1"_qs, u"move 1"_qs}));
}

TEST_F(ShellCommandsTest, ThreadItemsFollowTheThreadActions)
{
    // An archived thread with its details open: both toggles have to show the opposite action.
    // Sharing is off, so its item is missing from the enabled titles.
    publishFocusedValue<ThreadCommandActionsKey>(*screens[0], threadActions(true, true, false));
    EXPECT_EQ(enabledTitles(commands->threadMenu()),
        (QStringList{u"Rename"_qs + menuEllipsis, u"Unarchive"_qs, u"Delete"_qs + menuEllipsis, u"Hide Details"_qs}));

    item(commands->threadMenu(), u"Rename"_qs + menuEllipsis)->trigger();
    item(commands->threadMenu(), u"Unarchive"_qs)->trigger();
    item(commands->threadMenu(), u"Delete"_qs + menuEllipsis)->trigger();
    item(commands->threadMenu(), u"Hide Details"_qs)->trigger();
    // `toggleDetails` takes no argument, so its line has no entry point after it.
    EXPECT_EQ(calls,
        (QStringList{u"rename menu_command"_qs, u"toggleArchive menu_command"_qs, u"delete menu_command"_qs,
            u"toggleDetails"_qs}));

    calls.clear();
    // The opposite of each flag, published over the first value, so the titles have to change back
    // as well.
    publishFocusedValue<ThreadCommandActionsKey>(*screens[0], threadActions(false, false, true));
    EXPECT_EQ(enabledTitles(commands->threadMenu()),
        (QStringList{u"Rename"_qs + menuEllipsis, u"Archive"_qs, u"Delete"_qs + menuEllipsis, u"Show Details"_qs,
            u"Share as Proposal"_qs + menuEllipsis}));
    item(commands->threadMenu(), u"Share as Proposal"_qs + menuEllipsis)->trigger();
    EXPECT_EQ(calls, QStringList{u"shareAsProposal menu_command"_qs});
}

TEST_F(ShellCommandsTest, CopyAndStopStandApartFromTheThreadActions)
{
    // Copy and Stop have keys of their own and no thread actions are published, so the rest of the
    // menu stays disabled around them.
    publishFocusedValue<CopyThreadMarkdownKey>(*screens[0], record(QStringLiteral("copy")));
    // Published on the field while Copy is on the screen that contains it. Both are found, so the
    // lookup covers the focused widget and its parents.
    publishFocusedValue<StopTurnKey>(*fields[0], record(QStringLiteral("stop")));
    EXPECT_EQ(enabledTitles(commands->threadMenu()), (QStringList{u"Copy Thread as Markdown"_qs, u"Stop"_qs}));

    item(commands->threadMenu(), u"Copy Thread as Markdown"_qs)->trigger();
    item(commands->threadMenu(), u"Stop"_qs)->trigger();
    EXPECT_EQ(calls, (QStringList{u"copy"_qs, u"stop"_qs}));
}

TEST_F(ShellCommandsTest, LayoutTogglesAlwaysSelectTheirLayout)
{
    TaskLayoutCommandActions layout;
    layout.selected = TasksViewLayout::board;
    // Only records the choice and publishes nothing back, so the check marks have to stay where
    // `selected` put them.
    layout.select = [this](TasksViewLayout chosen) { calls << QStringLiteral("layout %1").arg(int(chosen)); };
    publishFocusedValue<TaskLayoutCommandActionsKey>(*screens[0], layout);

    // The same two actions are read to the end of the test, so a new layout value has to update
    // them in place and not replace them.
    QAction *list = item(commands->tasksMenu(), u"List"_qs);
    QAction *board = item(commands->tasksMenu(), u"Board"_qs);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(list->isChecked());
    EXPECT_TRUE(board->isChecked());

    // Clicking the board while it is on turns the toggle off: the board is
    // still chosen, and stays shown as chosen.
    board->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("layout %1").arg(int(TasksViewLayout::board))});
    EXPECT_TRUE(board->isChecked());

    // The page does not switch here, so the list toggle stays off.
    list->trigger();
    EXPECT_EQ(calls.last(), QStringLiteral("layout %1").arg(int(TasksViewLayout::list)));
    EXPECT_FALSE(list->isChecked());
    EXPECT_TRUE(board->isChecked());

    // Publishing the new layout, as a page does after it has switched, is what moves the check
    // mark from Board to List.
    layout.selected = TasksViewLayout::list;
    publishFocusedValue<TaskLayoutCommandActionsKey>(*screens[0], layout);
    EXPECT_TRUE(list->isChecked());
    EXPECT_FALSE(board->isChecked());
}

TEST_F(ShellCommandsTest, TheSortPickerReadsAndWritesTheOrder)
{
    TaskSortCommandActions sort;
    sort.selected = TaskSort::dueDate;
    sort.select = [this](TaskSort chosen) { calls << QStringLiteral("sort %1").arg(int(chosen)); };
    publishFocusedValue<TaskSortCommandActionsKey>(*screens[0], sort);

    EXPECT_EQ(entries(commands->tasksMenu()),
        (QStringList{u"New Task"_qs, u"-"_qs, u"List"_qs, u"Board"_qs, u"-"_qs, u"Sort >"_qs}));
    // The submenu exists while a sort value is published; without one, Sort is a plain disabled
    // entry, as the end of this test shows.
    QMenu *picker = item(commands->tasksMenu(), u"Sort"_qs)->menu();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(entries(picker), (QStringList{u"Recently updated"_qs, u"Due date"_qs, u"Newest"_qs, u"Oldest"_qs}));
    EXPECT_TRUE(item(picker, u"Due date"_qs)->isChecked());
    EXPECT_FALSE(item(picker, u"Oldest"_qs)->isChecked());

    item(picker, u"Oldest"_qs)->trigger();
    EXPECT_EQ(calls, QStringList{QStringLiteral("sort %1").arg(int(TaskSort::oldest))});
    EXPECT_TRUE(item(picker, u"Due date"_qs)->isChecked()); // until the page reports the new order

    // Publishing nullopt withdraws the value. `picker` is not touched after this, since Sort no
    // longer has that submenu.
    publishFocusedValue<TaskSortCommandActionsKey>(*screens[0], std::nullopt);
    EXPECT_EQ(entries(commands->tasksMenu()).last(), QStringLiteral("Sort"));
    EXPECT_FALSE(item(commands->tasksMenu(), u"Sort"_qs)->isEnabled());
}

TEST_F(ShellCommandsTest, TaskActionItemsFollowTheSortEntry)
{
    TaskCommandActions tasks;
    tasks.perform = [this](TaskCommandAction action) { calls << json::rawValue(action); };
    // `available` is still empty, so the callable alone adds no items and no separator after Sort.
    publishFocusedValue<TaskCommandActionsKey>(*screens[0], tasks);
    EXPECT_EQ(entries(commands->tasksMenu()).last(), QStringLiteral("Sort"));

    tasks.available = {TaskCommandAction::pinToday, TaskCommandAction::unpin};
    // With these arguments `dueActions` adds two actions, seen below as Set Due Date and Remind Me
    // at the Due Time.
    tasks.available << dueActions(true, false, false);
    publishFocusedValue<TaskCommandActionsKey>(*screens[0], tasks);
    // New Task, a separator, List, Board and another separator take indexes 0 to 4, so the
    // comparison starts at Sort.
    EXPECT_EQ(entries(commands->tasksMenu()).mid(5),
        (QStringList{u"Sort"_qs, u"-"_qs, u"Pin for today"_qs, u"Unpin"_qs, u"Set Due Date"_qs + menuEllipsis,
            u"Remind Me at the Due Time"_qs}));
    EXPECT_EQ(item(commands->tasksMenu(), u"Pin for today"_qs)->shortcut(),
        QKeySequence(QStringLiteral("Ctrl+Shift+P"), QKeySequence::PortableText));
    EXPECT_TRUE(item(commands->tasksMenu(), u"Unpin"_qs)->shortcut().isEmpty());

    item(commands->tasksMenu(), u"Unpin"_qs)->trigger();
    item(commands->tasksMenu(), u"Remind Me at the Due Time"_qs)->trigger();
    // `perform` receives the action itself, so the lines hold its raw value and not the menu
    // title.
    EXPECT_EQ(calls, (QStringList{u"unpin"_qs, u"remindAtDue"_qs}));

    // The second screen publishes no tasks, so the action items and the separator before them go.
    fields[1]->setFocus();
    EXPECT_EQ(entries(commands->tasksMenu()).last(), QStringLiteral("Sort"));
}

TEST_F(ShellCommandsTest, SendToIsASubmenuOnlyWithSomethingToShow)
{
    AssetSendCommandActions send;
    send.send = [this](AssetSendDestination destination) { calls << json::rawValue(destination); };
    // Neither destinations nor reasons: a callable alone doesn't turn Send To into a submenu.
    publishFocusedValue<AssetSendCommandActionsKey>(*screens[0], send);
    EXPECT_EQ(entries(commands->fileMenu()).last(), QStringLiteral("Send To"));
    EXPECT_FALSE(item(commands->fileMenu(), u"Send To"_qs)->isEnabled());

    // A destination that can't be used is enough for a submenu, because its reason is worth
    // showing.
    send.unavailable = {{AssetSendDestination::slack, QStringLiteral("Slack is not connected to R&D.")}};
    publishFocusedValue<AssetSendCommandActionsKey>(*screens[0], send);
    EXPECT_EQ(entries(commands->fileMenu()).last(), QStringLiteral("Send To >"));

    send.destinations = {AssetSendDestination::agent, AssetSendDestination::notion};
    publishFocusedValue<AssetSendCommandActionsKey>(*screens[0], send);
    QAction *sendTo = item(commands->fileMenu(), u"Send To"_qs);
    ASSERT_NE(sendTo->menu(), nullptr);
    EXPECT_TRUE(sendTo->isEnabled());
    // Usable destinations come first, then the unavailable one with its reason after the dash. The
    // "&" of "R&D" is doubled, or the menu would take it as a mnemonic marker.
    EXPECT_EQ(entries(sendTo->menu()),
        (QStringList{u"Agent"_qs + menuEllipsis, u"Notion"_qs + menuEllipsis,
            u"Slack"_qs + menuEllipsis + QStringLiteral(" \u2014 Slack is not connected to R&&D.")}));
    EXPECT_EQ(enabledTitles(sendTo->menu()), (QStringList{u"Agent"_qs + menuEllipsis, u"Notion"_qs + menuEllipsis}));

    item(sendTo->menu(), u"Notion"_qs + menuEllipsis)->trigger();
    EXPECT_EQ(calls, QStringList{u"notion"_qs});

    fields[1]->setFocus();
    EXPECT_EQ(entries(commands->fileMenu()).last(), QStringLiteral("Send To"));
    EXPECT_FALSE(item(commands->fileMenu(), u"Send To"_qs)->isEnabled());
}

TEST_F(ShellCommandsTest, ItemsFollowFocusBetweenScreensAtOnce)
{
    publishFocusedValue<ThreadCommandActionsKey>(*screens[0], threadActions(false, false, false));
    // The `select` callable is empty, yet List is enabled below once this screen has the focus.
    // The published value alone decides that.
    publishFocusedValue<TaskLayoutCommandActionsKey>(*screens[1], TaskLayoutCommandActions{TasksViewLayout::list, {}});
    // Published on the window, above both screens, so it holds whichever field has the focus. The
    // selected id enables New Thread even though the list of wyrles is empty.
    publishFocusedValue<ShellCommandActionsKey>(window, shellActions({}, QStringLiteral("a")));

    EXPECT_TRUE(item(commands->threadMenu(), u"Rename"_qs + menuEllipsis)->isEnabled());
    EXPECT_FALSE(item(commands->tasksMenu(), u"List"_qs)->isEnabled());
    EXPECT_TRUE(item(commands->fileMenu(), u"New Thread"_qs)->isEnabled());

    fields[1]->setFocus();
    EXPECT_FALSE(item(commands->threadMenu(), u"Rename"_qs + menuEllipsis)->isEnabled());
    EXPECT_TRUE(item(commands->tasksMenu(), u"List"_qs)->isEnabled());
    EXPECT_TRUE(item(commands->tasksMenu(), u"List"_qs)->isChecked());
    EXPECT_TRUE(item(commands->fileMenu(), u"New Thread"_qs)->isEnabled()); // from the window itself

    // A value published on the focused screen shows at once.
    publishFocusedValue<ThreadCommandActionsKey>(*screens[1], threadActions(true, false, false));
    EXPECT_TRUE(item(commands->threadMenu(), u"Unarchive"_qs)->isEnabled());

    // Another window in front: this window's values are not the key window's.
    QWidget other;
    // This window publishes nothing. While it is active, the first window's menus lose their
    // values, and the thread item goes back to its default title, Archive.
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(item(commands->fileMenu(), u"New Thread"_qs)->isEnabled());
    EXPECT_EQ(item(commands->threadMenu(), u"Archive"_qs)->isEnabled(), false);
    QApplication::setActiveWindow(&window);
    // Nothing was published again: the values stayed with their widgets and return when the window
    // becomes active.
    EXPECT_TRUE(item(commands->threadMenu(), u"Unarchive"_qs)->isEnabled());
}

TEST_F(ShellCommandsTest, AClickCallsTheValuePublishedAtThatMoment)
{
    publishFocusedValue<StopTurnKey>(*screens[0], record(QStringLiteral("old stop")));
    // Kept from before the value is replaced. The click still reaches the new callable, so the
    // action looks the value up when triggered and doesn't hold on to the old one.
    QAction *stop = item(commands->threadMenu(), u"Stop"_qs);
    publishFocusedValue<StopTurnKey>(*screens[0], record(QStringLiteral("new stop")));
    stop->trigger();
    EXPECT_EQ(calls, QStringList{u"new stop"_qs});

    // A click whose callable replaces the items, the clicked one included.
    TaskCommandActions tasks;
    tasks.available = {TaskCommandAction::pinToday};
    tasks.perform = [this](TaskCommandAction) {
        TaskCommandActions after;
        after.available = {TaskCommandAction::unpin};
        // Replaces the value whose callable is running at this moment. The line after it still
        // uses the captured `this`, so the menu has to keep the callable alive until it returns.
        publishFocusedValue<TaskCommandActionsKey>(*screens[0], after);
        calls << QStringLiteral("pinned");
    };
    publishFocusedValue<TaskCommandActionsKey>(*screens[0], tasks);
    item(commands->tasksMenu(), u"Pin for today"_qs)->trigger();
    EXPECT_EQ(calls.last(), QStringLiteral("pinned"));
    EXPECT_EQ(entries(commands->tasksMenu()).last(), QStringLiteral("Unpin"));
    // Carries out pending `deleteLater` calls now, so that a replaced item is deleted while the
    // test is still running and not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ShellCommandsTest, ShortcutsReachOnlyEnabledItems)
{
    // Nothing is published yet, so New Thread is disabled and its key must not call anything.
    QTest::keyClick(fields[0], Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList{});

    publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions({menuWyrle("a"), menuWyrle("b")}, u"a"_qs));
    QTest::keyClick(fields[0], Qt::Key_N, Qt::ControlModifier);
    // Ctrl+2 picks the second wyrle, "b". Adding Alt to a digit picks a place instead: 3 is
    // Memory, the third of the six.
    QTest::keyClick(fields[0], Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(fields[0], Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls,
        (QStringList{u"newConversation"_qs, u"selectWyrle b"_qs,
            QStringLiteral("openPlace %1").arg(int(ShellSidebarItem::Kind::memory))}));
}

// With the window in front but nothing in it focused, the Go keys and items
// still reach the screen that published them.
TEST_F(ShellCommandsTest, AWindowWithNothingFocusedStillTakesItsShortcutsAndClicks)
{
    publishFocusedValue<ShellCommandActionsKey>(*screens[0], shellActions({menuWyrle("a")}, u"a"_qs));
    fields[0]->clearFocus();
    // The test means nothing if some widget still has the focus, so it stops here in that case.
    ASSERT_EQ(window.focusWidget(), nullptr);
    // With no focused widget to receive the key, it goes to the native window. `windowHandle` is
    // set because the fixture has shown the window.
    QTest::keyClick(window.windowHandle(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    item(commands->goMenu(), u"Memory"_qs)->trigger();
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("openPlace %1").arg(int(ShellSidebarItem::Kind::tasks)),
            QStringLiteral("openPlace %1").arg(int(ShellSidebarItem::Kind::memory))}));
}

TEST_F(ShellCommandsTest, AWindowClosingWhileInFrontTakesItsCommandsAlong)
{
    // Allocated with `new` so that the test can delete it while it is the active window.
    auto *front = new QMainWindow;
    auto *field = new QLineEdit(front);
    front->setCentralWidget(field);
    auto *frontCommands = new ShellCommands(*front->menuBar());
    // The one Stop value in this test. The first window publishes none, so its own Stop item can
    // be enabled only through this window.
    publishFocusedValue<StopTurnKey>(*field, record(u"stop"_qs));
    front->show();
    QApplication::setActiveWindow(front);
    field->setFocus();
    ASSERT_TRUE(item(frontCommands->threadMenu(), u"Stop"_qs)->isEnabled());
    EXPECT_TRUE(item(commands->threadMenu(), u"Stop"_qs)->isEnabled()); // every menu bar follows the key window

    // Destroys the publishing field together with its window. The first menu bar outlives both and
    // must drop the value, or Stop would stay enabled with a callable whose widget is gone.
    delete front;
    QApplication::setActiveWindow(&window);
    EXPECT_FALSE(item(commands->threadMenu(), u"Stop"_qs)->isEnabled());
}

} // namespace
} // namespace quorell
