#pragma once

#include "models/assets/AssetSendDestination.h"
#include "models/tasks/TaskCommandAction.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QKeySequence;
class QMenu;
class QMenuBar;

namespace quorell {

struct AssetSendCommandActions;
struct ShellCommandActions;
struct TaskCommandActions;
struct TaskLayoutCommandActions;
struct TaskSortCommandActions;
struct ThreadCommandActions;

// The main window's File, Go, Thread and Tasks menus. They know no screen:
// every item reads a focused value (ShellCommandKeys.h) and follows it at
// once, whenever focus or a published value changes, and a click calls the
// value present at that moment.
class ShellCommands final : public QObject
{
    Q_OBJECT

public:
    // Adds the four menus to the bar and lives as the bar's child.
    explicit ShellCommands(QMenuBar &menuBar);
    ~ShellCommands() override;

    QMenu *fileMenu() const { return m_file; }
    QMenu *goMenu() const { return m_go; }
    QMenu *threadMenu() const { return m_thread; }
    QMenu *tasksMenu() const { return m_tasks; }

    std::optional<ShellCommandActions> shell() const;
    std::optional<StopTurnKey::Value> stopTurn() const;
    std::optional<ThreadCommandActions> threadCommands() const;
    std::optional<CopyThreadMarkdownKey::Value> copyThreadMarkdown() const;
    std::optional<TaskSortCommandActions> taskSort() const;
    std::optional<TaskLayoutCommandActions> taskLayout() const;
    std::optional<TaskCommandActions> taskCommands() const;
    std::optional<AssetSendCommandActions> assetSend() const;

private:
    void buildFile();
    void buildGo();
    void buildThread();
    void buildTasks();
    QAction *addItem(QMenu *menu, const QString &title, const QKeySequence &shortcut, std::function<void()> onTrigger);

    void refresh();
    void refreshFile();
    void refreshGo();
    void refreshThread();
    void refreshTasks();
    void rebuildWyrleItems(const QList<std::pair<QString, QString>> &wyrles);
    void rebuildTaskItems(const QList<TaskCommandAction> &available);

    FocusedValues m_values;

    QMenu *m_file = nullptr;
    QAction *m_newThread = nullptr;
    QAction *m_newTask = nullptr;
    QAction *m_newWyrle = nullptr;
    QAction *m_sendToPlain = nullptr;
    QMenu *m_sendTo = nullptr;
    std::optional<std::pair<QList<AssetSendDestination>, QList<AssetUnavailableApp>>> m_sendToShown;

    QMenu *m_go = nullptr;
    QAction *m_searchThreads = nullptr;
    std::array<QAction *, 6> m_places{};
    QAction *m_activity = nullptr;
    QAction *m_onMe = nullptr;
    QAction *m_wyrlesEnd = nullptr; // the separator after the wyrle items
    QList<QAction *> m_wyrleItems;
    QList<std::pair<QString, QString>> m_wyrlesShown; // id and name
    QAction *m_moveUp = nullptr;
    QAction *m_moveDown = nullptr;

    QMenu *m_thread = nullptr;
    QAction *m_rename = nullptr;
    QAction *m_archive = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_details = nullptr;
    QAction *m_copyMarkdown = nullptr;
    QAction *m_shareAsProposal = nullptr;
    QAction *m_stop = nullptr;

    QMenu *m_tasks = nullptr;
    QAction *m_tasksNewTask = nullptr;
    QAction *m_list = nullptr;
    QAction *m_board = nullptr;
    QAction *m_sortPlain = nullptr;
    QMenu *m_sort = nullptr;
    QActionGroup *m_sortOptions = nullptr;
    QList<QAction *> m_taskItems; // a separator, then one item per action
    QList<TaskCommandAction> m_taskItemsShown;
};

} // namespace quorell
