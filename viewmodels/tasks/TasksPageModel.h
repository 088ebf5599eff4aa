#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskSort.h"
#include "models/tasks/TasksViewLayout.h"
#include "models/workspace/PlatformCapabilities.h"
#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "viewmodels/tasks/MentionSectionsModel.h"
#include "viewmodels/tasks/TasksPageActions.h"
#include "viewmodels/tasks/TasksPageInputs.h"
#include "viewmodels/tasks/TasksPageNewTask.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class NotificationBus;
class TaskOpenRequests;
class TaskSortPreference;
enum class AnalyticsEntryPoint;
struct TaskCommandActions;
struct TaskLayoutCommandActions;
struct TaskSortCommandActions;

// The screen logic of the tasks page: one wyrle's tasks, or the user's own
// across wyrles ("On me"). It owns the list and the two mention stores for
// as long as it lives, loads them while shown and keeps them fresh (every
// 30 s a refresh, or the revalidation a pin review left; every 15 s the
// unfinished agent hand-offs), follows the app's requests to open a task
// and the new-task command, and owns the task actions of its rows, cards
// and detail (TasksPageActions) and the new-task line (TasksPageNewTask). The selection is only an id: it lives with the host when the
// host holds it, and survives the task leaving the list. Main thread only.
class TasksPageModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        layout,
        selectedTaskId,
        showsDone,
        viewWidth,
        boardWidth,
        sizeClass,
        sort,
    };
    Q_ENUM(Field)

    using Inputs = TasksPageInputs;

    // The services the page reaches. The list and the stores are made from
    // their dependencies, once, with the page.
    struct Dependencies
    {
        TasksViewModel::Dependencies tasks;
        std::function<SlackMentionsStore::Dependencies(std::optional<QString> wyrleId)> slackMentions;
        std::function<TaskMentionsStore::Dependencies(std::optional<QString> wyrleId)> taskMentions;
        NotificationBus &bus;
        TaskOpenRequests &openRequests;
        TaskSortPreference &sort;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        // Calls onChange, within context's life, on every change the app's
        // streaming announces.
        std::function<void(QObject &context, std::function<void()> onChange)> observeStreaming;
        // The add-AI-connection link with no provider, handed to the app's
        // deep-link handler; none when it cannot be built.
        std::function<std::optional<QString>()> addConnectionLink;
        std::function<void(const QString &link, AnalyticsEntryPoint entryPoint)> handleDeepLink;
    };

    TasksPageModel(Inputs inputs, Dependencies dependencies, QObject *parent = nullptr);
    ~TasksPageModel() override;

    // --- What the page owns -------------------------------------------------
    TasksViewModel &viewModel() const { return *m_viewModel; }
    SlackMentionsStore &slackMentions() const { return *m_slackMentions; }
    TaskMentionsStore &taskMentions() const { return *m_taskMentions; }
    const MentionSectionsModel &mentionSections() const { return *m_mentionSections; }
    // What is done to tasks and mentions, and the new-task line.
    TasksPageActions &actions() const { return *m_actions; }
    TasksPageNewTask &newTask() const { return *m_newTask; }
    AccessibilityAnnouncer &announcer() const { return m_deps.announcer; }
    const Inputs &inputs() const { return m_inputs; }
    bool isOnMe() const { return !m_inputs.wyrleId.has_value(); }

    // --- Page-wide helpers --------------------------------------------------
    // The held selection when the host holds it, else the page's own.
    std::optional<QString> selectedTaskId() const;
    void setSelectedTaskId(std::optional<QString> taskId);
    // The listed task with the selected id, when there is one.
    std::optional<TaskItem> selectedTask() const;
    // The name of the task's wyrle, "Another wyrle" when none matches.
    QString wyrleName(const TaskItem &task) const;
    // What the detail names a task's wyrle: nothing in a wyrle, on "On me"
    // the listed task's wyrle.
    std::optional<QString> detailWyrleName(const QString &taskId) const;
    std::optional<QString> viewerId() const;
    // A side pane beside the list: a pad layout, a regular width, 760 wide.
    bool showsDetailPane() const;
    // A compact width: narrower insets, no title, the options menu.
    bool isCompact() const;

    // --- Page state ---------------------------------------------------------
    // The layout asked for; the board shows only in a wyrle.
    TasksViewLayout layout() const { return m_layout; }
    TasksViewLayout shownLayout() const;
    void setLayout(TasksViewLayout layout);
    bool showsDone() const { return m_showsDone; }
    void setShowsDone(bool shows);
    int viewWidth() const { return m_viewWidth; }
    void setViewWidth(int width);
    int boardWidth() const { return m_boardWidth; }
    void setBoardWidth(int width);
    bool isPadLayout() const { return m_isPadLayout; }
    std::optional<PlatformCapabilities::SizeClass> horizontalSizeClass() const { return m_horizontalSizeClass; }
    void setSizeClass(bool isPadLayout, std::optional<PlatformCapabilities::SizeClass> horizontal);
    void selectTask(const TaskItem &task);
    void closeDetail();
    void toggleDone();
    // Speaks the new filter; an unchanged one does nothing.
    void filterByLabel(const std::optional<QString> &label);

    // --- Header, sort and filter --------------------------------------------
    TaskSort sort() const;
    void setSort(TaskSort sort);
    // "Tasks" or "On me"; none on a compact page.
    std::optional<QString> title() const;
    // "Connect…" for the no-connection message, else "Try again" until the
    // first load; none otherwise.
    enum class ErrorAction { none, connect, tryAgain };
    ErrorAction errorAction() const;
    // "Only tasks labelled <label>" while a label filters the list.
    std::optional<QString> labelFilterText() const;
    // The combined options menu rather than the sort menu and layout switch.
    bool usesOptionsMenu() const;
    // "Sort and view", or "Sort tasks" on "On me".
    QString optionsMenuTitle() const;
    void retryLoad();
    void connectAnAI();
    // Pull to refresh: gathers from the connected apps, then both mention
    // stores, one after another.
    void refresh();

    // --- Lifecycle ----------------------------------------------------------
    // Loads and the loops run while the page shows.
    void shown();
    void hidden();
    bool isShown() const { return m_shown; }
    // The host's new-task request or its held selection changed.
    void newTaskRequestChanged();
    void heldSelectionChanged();

    // --- Menu commands ------------------------------------------------------
    TaskSortCommandActions sortCommands();
    // None on "On me".
    std::optional<TaskLayoutCommandActions> layoutCommands();
    // None without a listed selected task.
    std::optional<TaskCommandActions> taskCommands();

Q_SIGNALS:
    void changed(TasksPageModel::Field field);

private:
    void followOpenRequests();
    // Loads the agents of the open tasks' wyrles when their list changed,
    // or always with force.
    void loadAgentsOfOpenTasks(bool always);
    void viewModelChanged(TasksViewModel::Field field);

    FieldNotifier<TasksPageModel, Field> m_notifier{*this, &TasksPageModel::changed};
    const Inputs m_inputs;
    Dependencies m_deps;
    std::unique_ptr<TasksViewModel> m_viewModel;
    std::unique_ptr<SlackMentionsStore> m_slackMentions;
    std::unique_ptr<TaskMentionsStore> m_taskMentions;
    std::unique_ptr<MentionSectionsModel> m_mentionSections;
    std::unique_ptr<TasksPageActions> m_actions;
    std::unique_ptr<TasksPageNewTask> m_newTask;

    TasksViewLayout m_layout = TasksViewLayout::list;
    std::optional<QString> m_ownSelectedTaskId;
    bool m_showsDone = false;
    int m_boardWidth = 0;
    int m_viewWidth = 0;
    bool m_isPadLayout = false;
    std::optional<PlatformCapabilities::SizeClass> m_horizontalSizeClass;
    bool m_shown = false;

    // The open tasks' wyrles the agents were last asked for.
    std::optional<QStringList> m_agentWyrleIds;
    TaskHandle m_agentsRun;
    std::optional<QString> m_lastSelection;
    // Loads and reactions started while shown; cancelled on hide.
    TaskGroup m_shownWork;
    // Retries and refreshes that finish even when the page hides.
    TaskGroup m_work;
};

} // namespace quorell
