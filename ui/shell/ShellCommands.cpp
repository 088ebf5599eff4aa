/*
 * Builds the File, Go, Thread and Tasks menus and keeps them in step with the focused values. The
 * fixed items are made once in the constructor; refresh then runs on every change of the values to
 * set their enabled state, text and check marks. Wyrle items, task actions and send destinations
 * are rebuilt only when their contents differ from what was last shown. Handlers read the focused
 * values again when triggered, so they use the callbacks present at that moment, and do nothing
 * when there are none.
 */
#include "ui/shell/ShellCommands.h"

#include "base/async/Guarded.h"
#include "ui/design/DesktopShortcuts.h"
#include "ui/assets/AssetSendToMenuItems.h"
#include "ui/shell/AssetSendCommandActions.h"
#include "viewmodels/shell/ShellCommandActions.h"
#include "viewmodels/shell/TaskCommandActions.h"
#include "viewmodels/shell/ThreadCommandActions.h"
#include "ui/text/PlainMenuText.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace quorell {

namespace {

// "Command" is Qt's Ctrl and "Option" its Alt; "Control" with "Command"
// is controlCommandShortcut.
constexpr auto commandKey = Qt::ControlModifier;
constexpr auto optionKey = Qt::AltModifier;

struct ShellPlaceItem
{
    const char *title;
    ShellSidebarItem::Kind place;
};

// The order here sets both the menu order and the digit: Overview gets Ctrl+Alt+1, Connections
// Ctrl+Alt+6.
constexpr std::array<ShellPlaceItem, 6> shellPlaceItems{{
    {"Overview", ShellSidebarItem::Kind::overview},
    {"Tasks", ShellSidebarItem::Kind::tasks},
    {"Memory", ShellSidebarItem::Kind::memory},
    {"Agents", ShellSidebarItem::Kind::agents},
    {"Assets", ShellSidebarItem::Kind::assets},
    {"Connections", ShellSidebarItem::Kind::connectedApps},
}};

// Nine, because each item takes a digit from 1 to 9 as its shortcut.
constexpr qsizetype maxWyrleMenuItems = 9;

// Only pinToday has a shortcut; an empty QKeySequence leaves the item without one.
QKeySequence taskCommandShortcut(TaskCommandAction action)
{
    return action == TaskCommandAction::pinToday ? controlCommandShortcut(Qt::Key_P) : QKeySequence();
}

// Position counts from 1 and must stay within 9: 3 gives Qt::Key_3, but 10 would run past the
// digits to Qt::Key_Colon.
QKeySequence digitKeyShortcut(Qt::KeyboardModifiers modifiers, qsizetype position)
{
    return QKeySequence(modifiers | Qt::Key(Qt::Key_0 + int(position)));
}

// Removed items go later: the item being clicked may be the one replaced.
void discardMenuItems(QMenu *menu, const QList<QAction *> &items)
{
    // removeAction takes the item out of the menu at once but does not delete it, hence the second
    // step.
    for (QAction *item : items) {
        menu->removeAction(item);
        item->deleteLater();
    }
}

// The wyrle with the selected id, first match, as a position in the list.
std::optional<qsizetype> selectedWyrlePosition(const ShellCommandActions &shell)
{
    if (!shell.selectedWyrleId)
        return std::nullopt;
    for (qsizetype index = 0; index < shell.wyrles.size(); ++index) {
        if (shell.wyrles.at(index).id == *shell.selectedWyrleId)
            return index;
    }
    // A selected id that is not in the list counts as no position, which disables both move items.
    return std::nullopt;
}

// The default wyrle does not move, and nothing moves above it. In a list of default, A, B, A at
// position 1 is blocked by the default at 0, while B at 2 can move up.
bool canMoveWyrleUp(const ShellCommandActions &shell)
{
    const auto position = selectedWyrlePosition(shell);
    return position && *position > 0 && !shell.wyrles.at(*position).isDefault
        && !shell.wyrles.at(*position - 1).isDefault;
}

// The last wyrle and the default one cannot move down. In a list of default, A, B, only A can: its
// position 1 is below 2, the last one.
bool canMoveWyrleDown(const ShellCommandActions &shell)
{
    const auto position = selectedWyrlePosition(shell);
    return position && *position < shell.wyrles.size() - 1 && !shell.wyrles.at(*position).isDefault;
}

// Calling an empty std::function throws, so a callback that was not set is skipped here.
template <typename Fn, typename... Args>
void callShellAction(const Fn &fn, Args &&...args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

} // namespace

// The menu bar is the QObject parent and deletes this object. All build steps must come before
// refresh, which uses the items without null checks; the call at the end sets their first state.
ShellCommands::ShellCommands(QMenuBar &menuBar)
    : QObject(&menuBar)
{
    m_file = menuBar.addMenu(QStringLiteral("File"));
    m_go = menuBar.addMenu(QStringLiteral("Go"));
    m_thread = menuBar.addMenu(QStringLiteral("Thread"));
    m_tasks = menuBar.addMenu(QStringLiteral("Tasks"));
    buildFile();
    buildGo();
    buildThread();
    buildTasks();
    connect(&m_values, &FocusedValues::changed, this, &ShellCommands::refresh);
    refresh();
}

ShellCommands::~ShellCommands() = default;

// Returns a copy, so a handler keeps its record alive while the callback it runs changes the
// focused values.
std::optional<ShellCommandActions> ShellCommands::shell() const
{
    return m_values.value<ShellCommandActionsKey>();
}

// There are two ways to be empty here: no value for the key, or a value holding an empty function.
// Handlers test the first themselves and leave the second to callShellAction.
std::optional<StopTurnKey::Value> ShellCommands::stopTurn() const
{
    return m_values.value<StopTurnKey>();
}

std::optional<ThreadCommandActions> ShellCommands::threadCommands() const
{
    return m_values.value<ThreadCommandActionsKey>();
}

std::optional<CopyThreadMarkdownKey::Value> ShellCommands::copyThreadMarkdown() const
{
    return m_values.value<CopyThreadMarkdownKey>();
}

std::optional<TaskSortCommandActions> ShellCommands::taskSort() const
{
    return m_values.value<TaskSortCommandActionsKey>();
}

std::optional<TaskLayoutCommandActions> ShellCommands::taskLayout() const
{
    return m_values.value<TaskLayoutCommandActionsKey>();
}

std::optional<TaskCommandActions> ShellCommands::taskCommands() const
{
    return m_values.value<TaskCommandActionsKey>();
}

std::optional<AssetSendCommandActions> ShellCommands::assetSend() const
{
    return m_values.value<AssetSendCommandActionsKey>();
}

// onTrigger must not be empty, as it is called unchecked. The inner lambda takes no arguments, so
// the checked flag of triggered is not passed on. An empty shortcut leaves the item without a key.
QAction *ShellCommands::addItem(QMenu *menu, const QString &title, const QKeySequence &shortcut,
    std::function<void()> onTrigger)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, guarded([onTrigger = std::move(onTrigger)] { onTrigger(); }));
    return item;
}

void ShellCommands::buildFile()
{
    m_newThread = addItem(m_file, QStringLiteral("New Thread"), QKeySequence(commandKey | Qt::Key_N), [this] {
        if (const auto actions = shell())
            callShellAction(actions->newConversation);
    });
    m_newTask =
        addItem(m_file, QStringLiteral("New Task"), QKeySequence(Qt::ShiftModifier | commandKey | Qt::Key_N), [this] {
            if (const auto actions = shell())
                callShellAction(actions->newTask);
        });
    m_newWyrle = addItem(m_file, QStringLiteral("New Wyrle\u2026"), {}, [this] {
        if (const auto actions = shell())
            callShellAction(actions->newWyrle);
    });
    // A plain item and a submenu share this title; refreshFile shows exactly one of them.
    m_sendToPlain = m_file->addAction(QStringLiteral("Send To"));
    m_sendTo = m_file->addMenu(QStringLiteral("Send To"));
}

void ShellCommands::buildGo()
{
    m_searchThreads = addItem(m_go, QStringLiteral("Search Threads"), QKeySequence(commandKey | Qt::Key_K), [this] {
        if (const auto actions = shell())
            callShellAction(actions->searchThreads);
    });
    const auto openPlace = [this](ShellSidebarItem::Kind place) {
        // Captures place by value, because the handler outlives this function.
        return [this, place] {
            if (const auto actions = shell())
                callShellAction(actions->openPlace, ShellSidebarItem{place, {}});
        };
    };
    m_go->addSeparator();
    for (qsizetype index = 0; index < qsizetype(shellPlaceItems.size()); ++index) {
        const ShellPlaceItem &item = shellPlaceItems.at(index);
        m_places.at(index) = addItem(m_go, QString::fromUtf8(item.title),
            digitKeyShortcut(optionKey | commandKey, index + 1), openPlace(item.place));
    }
    m_go->addSeparator();
    m_activity = addItem(m_go, QStringLiteral("Activity"), {}, openPlace(ShellSidebarItem::Kind::activity));
    m_onMe = addItem(m_go, QStringLiteral("On me"), QKeySequence(Qt::ShiftModifier | commandKey | Qt::Key_M),
        openPlace(ShellSidebarItem::Kind::onMe));
    // Wyrle items are inserted before m_wyrlesEnd and so land between these two separators. With
    // no wyrles the two are adjacent, and QMenu by default collapses them into one.
    m_go->addSeparator();
    m_wyrlesEnd = m_go->addSeparator();
    m_moveUp = addItem(m_go, QStringLiteral("Move Wyrle Up"), {}, [this] {
        // The argument is an offset in the list: -1 is one place up, 1 one place down.
        if (const auto actions = shell())
            callShellAction(actions->moveSelectedWyrle, -1);
    });
    m_moveDown = addItem(m_go, QStringLiteral("Move Wyrle Down"), {}, [this] {
        if (const auto actions = shell())
            callShellAction(actions->moveSelectedWyrle, 1);
    });
}

void ShellCommands::buildThread()
{
    // Makes a handler from a pointer to a member of ThreadCommandActions. The member is looked up
    // in the record present at the click, and is told that the call came from the menu.
    const auto threadAction = [this](ThreadCommandActions::Action ThreadCommandActions::*action) {
        return [this, action] {
            if (const auto actions = threadCommands())
                callShellAction((*actions).*action, AnalyticsEntryPoint::menuCommand);
        };
    };
    m_rename = addItem(m_thread, QStringLiteral("Rename\u2026"), {}, threadAction(&ThreadCommandActions::rename));
    m_archive = addItem(m_thread, QStringLiteral("Archive"), controlCommandShortcut(Qt::Key_A),
        threadAction(&ThreadCommandActions::toggleArchive));
    m_delete = addItem(m_thread, QStringLiteral("Delete\u2026"), {}, threadAction(&ThreadCommandActions::deleteThread));
    m_thread->addSeparator();
    m_details = addItem(m_thread, QStringLiteral("Show Details"), {}, [this] {
        if (const auto actions = threadCommands())
            callShellAction(actions->toggleDetails);
    });
    m_copyMarkdown = addItem(m_thread, QStringLiteral("Copy Thread as Markdown"),
        QKeySequence(optionKey | Qt::ShiftModifier | commandKey | Qt::Key_C), [this] {
            if (const auto copy = copyThreadMarkdown())
                callShellAction(*copy);
        });
    m_shareAsProposal = addItem(m_thread, QStringLiteral("Share as Proposal\u2026"), {},
        threadAction(&ThreadCommandActions::shareAsProposal));
    m_thread->addSeparator();
    m_stop = addItem(m_thread, QStringLiteral("Stop"), QKeySequence(commandKey | Qt::Key_Period), [this] {
        if (const auto stop = stopTurn())
            callShellAction(*stop);
    });
}

void ShellCommands::buildTasks()
{
    // Has no shortcut: the File item already holds Shift+Ctrl+N, and Qt treats a key shared by two
    // enabled actions as ambiguous and triggers neither.
    m_tasksNewTask = addItem(m_tasks, QStringLiteral("New Task"), {}, [this] {
        if (const auto actions = shell())
            callShellAction(actions->newTask);
    });
    m_tasks->addSeparator();
    // Switching a toggle on or off picks its layout; the check marks then
    // show what the page reports, not the click.
    const auto selectLayout = [this](TasksViewLayout layout) {
        return [this, layout] {
            if (const auto actions = taskLayout())
                callShellAction(actions->select, layout);
            // Qt flips the mark of a checkable item before triggered is emitted. Reading the
            // values again puts the mark back if the layout did not change, even when no changed
            // signal follows.
            refresh();
        };
    };
    m_list = addItem(m_tasks, QStringLiteral("List"), {}, selectLayout(TasksViewLayout::list));
    m_board = addItem(m_tasks, QStringLiteral("Board"), {}, selectLayout(TasksViewLayout::board));
    m_list->setCheckable(true);
    m_board->setCheckable(true);
    m_tasks->addSeparator();
    // The same pairing as Send To: refreshTasks shows either this disabled item or the submenu.
    m_sortPlain = m_tasks->addAction(QStringLiteral("Sort"));
    m_sort = m_tasks->addMenu(QStringLiteral("Sort"));
    // An action group is exclusive by default, so at most one sort is checked.
    m_sortOptions = new QActionGroup(m_sort);
    for (const TaskSort sort : taskSorts) {
        QAction *item = addItem(m_sort, sortTitle(sort), {}, [this, sort] {
            if (const auto actions = taskSort())
                callShellAction(actions->select, sort);
            refresh();
        });
        item->setCheckable(true);
        // refreshTasks compares this number with the selected sort to place the check mark.
        item->setData(QVariant::fromValue(int(sort)));
        m_sortOptions->addAction(item);
    }
}

void ShellCommands::refresh()
{
    refreshFile();
    refreshGo();
    refreshThread();
    refreshTasks();
}

void ShellCommands::refreshFile()
{
    const auto actions = shell();
    // Tests only that an id is selected, not that the list contains it.
    const bool hasWyrle = actions && actions->selectedWyrleId;
    m_newThread->setEnabled(hasWyrle);
    m_newTask->setEnabled(hasWyrle);
    m_newWyrle->setEnabled(actions.has_value());

    const auto send = assetSend();
    // Unavailable entries alone are enough for the submenu; the plain item shows only when both
    // lists are empty or nothing is published.
    const bool asMenu = send && (!send->destinations.isEmpty() || !send->unavailable.isEmpty());
    m_sendToPlain->setVisible(!asMenu);
    m_sendToPlain->setEnabled(false);
    m_sendTo->menuAction()->setVisible(asMenu);
    // Only the two lists are compared. A new send callback needs no rebuild, since the handler
    // below fetches it when an item is chosen.
    const auto shown = asMenu ? std::optional(std::pair(send->destinations, send->unavailable)) : std::nullopt;
    if (shown == m_sendToShown)
        return;
    m_sendToShown = shown;
    // actions() returns its own list, so removing items while walking it does no harm. This also
    // empties the submenu when it is about to be hidden.
    discardMenuItems(m_sendTo, m_sendTo->actions());
    if (!asMenu)
        return;
    addAssetSendToMenuItems(*m_sendTo, send->destinations, send->unavailable,
        guarded([this](AssetSendDestination destination) {
            if (const auto current = assetSend())
                callShellAction(current->send, destination);
        }));
}

void ShellCommands::refreshGo()
{
    const auto actions = shell();
    const bool hasWyrle = actions && actions->selectedWyrleId;
    m_searchThreads->setEnabled(actions.has_value());
    for (QAction *place : m_places)
        place->setEnabled(hasWyrle);
    m_activity->setEnabled(actions.has_value());
    m_onMe->setEnabled(actions.has_value());

    QList<std::pair<QString, QString>> wyrles;
    if (actions) {
        // first must not be asked for more than the list holds: 4 wyrles give 4 items, 12 give 9.
        // Wyrles past the ninth get no menu item.
        for (const Wyrle &wyrle : actions->wyrles.first(std::min(actions->wyrles.size(), maxWyrleMenuItems)))
            wyrles.append({wyrle.id, wyrle.name});
    }
    // Ids and names are compared in order, so a rename or a move rebuilds the items, and the
    // digits follow the new positions.
    if (wyrles != m_wyrlesShown)
        rebuildWyrleItems(wyrles);

    m_moveUp->setEnabled(actions && canMoveWyrleUp(*actions));
    m_moveDown->setEnabled(actions && canMoveWyrleDown(*actions));
}

void ShellCommands::rebuildWyrleItems(const QList<std::pair<QString, QString>> &wyrles)
{
    discardMenuItems(m_go, m_wyrleItems);
    m_wyrleItems.clear();
    m_wyrlesShown = wyrles;
    for (qsizetype index = 0; index < wyrles.size(); ++index) {
        // Copied for the handler, which outlives the list passed in.
        const QString wyrleId = wyrles.at(index).first;
        auto *item = new QAction(plainMenuText(wyrles.at(index).second), m_go);
        item->setData(wyrleId);
        item->setShortcut(digitKeyShortcut(commandKey, index + 1));
        connect(item, &QAction::triggered, this, guarded([this, wyrleId] {
            if (const auto actions = shell())
                callShellAction(actions->selectWyrle, wyrleId);
        }));
        // addItem would append at the end of the menu. Inserting each item before the same
        // separator keeps the wyrles in list order.
        m_go->insertAction(m_wyrlesEnd, item);
        m_wyrleItems.append(item);
    }
}

void ShellCommands::refreshThread()
{
    const auto actions = threadCommands();
    for (QAction *item : {m_rename, m_archive, m_delete, m_details})
        item->setEnabled(actions.has_value());
    // One item serves both directions through toggleArchive; only its text follows the state of
    // the thread.
    m_archive->setText(actions && actions->isArchived ? QStringLiteral("Unarchive") : QStringLiteral("Archive"));
    m_details->setText(actions && actions->showsDetails ? QStringLiteral("Hide Details")
                                                        : QStringLiteral("Show Details"));
    m_copyMarkdown->setEnabled(copyThreadMarkdown().has_value());
    // Needs the callback as well as the record, unlike the items enabled above.
    m_shareAsProposal->setEnabled(actions && actions->shareAsProposal);
    m_stop->setEnabled(stopTurn().has_value());
}

void ShellCommands::refreshTasks()
{
    const auto actions = shell();
    m_tasksNewTask->setEnabled(actions && actions->selectedWyrleId);

    const auto layout = taskLayout();
    m_list->setEnabled(layout.has_value());
    m_board->setEnabled(layout.has_value());
    // With no layout published, neither item is checked.
    m_list->setChecked(layout && layout->selected == TasksViewLayout::list);
    m_board->setChecked(layout && layout->selected == TasksViewLayout::board);

    const auto sort = taskSort();
    m_sortPlain->setVisible(!sort);
    m_sortPlain->setEnabled(false);
    m_sort->menuAction()->setVisible(sort.has_value());
    if (sort) {
        // setChecked does not emit triggered, so placing the marks does not call select again.
        for (QAction *choice : m_sortOptions->actions())
            choice->setChecked(choice->data().toInt() == int(sort->selected));
    }

    const auto commands = taskCommands();
    const QList<TaskCommandAction> available = commands ? commands->available : QList<TaskCommandAction>{};
    // Leaving an unchanged list alone keeps the existing items, and with them an open menu,
    // undisturbed.
    if (available != m_taskItemsShown)
        rebuildTaskItems(available);
}

void ShellCommands::rebuildTaskItems(const QList<TaskCommandAction> &available)
{
    discardMenuItems(m_tasks, m_taskItems);
    m_taskItems.clear();
    m_taskItemsShown = available;
    if (available.isEmpty())
        return;
    // The separator is kept in m_taskItems too, so it is discarded with the items it introduces,
    // and an empty list leaves no stray line at the end of the menu.
    m_taskItems.append(m_tasks->addSeparator());
    for (const TaskCommandAction action : available) {
        // The action is captured by value, while perform is fetched again when the item is
        // triggered.
        m_taskItems.append(addItem(m_tasks, menuTitle(action), taskCommandShortcut(action), [this, action] {
            if (const auto commands = taskCommands())
                callShellAction(commands->perform, action);
        }));
    }
}

} // namespace quorell
