#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/SlackTaskMessageModel.h"
#include "viewmodels/tasks/TaskDetailActions.h"
#include "viewmodels/tasks/TaskDetailChanges.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quorell {

class AccessibilityAnnouncer;
class FlowLayout;
class PlainTextButton;
class TaskOriginRow;
class TaskProperties;
class TaskWriteBackLine;
class TasksViewModel;

// One task of a list in full: its title and who is on it, the list's last
// error, its properties, the actions that fit its state and where it came
// from. It keeps no copy of the task: every redraw looks it up in the list
// by id, so a task that leaves the list turns the view "Task unavailable"
// (it does not close itself). Everything is off while the task saves.
class TaskDetailView final : public QWidget
{
    Q_OBJECT

public:
    // How the detail is presented: a modal sheet with "Done", a column
    // beside the list with a close button, or a page of its own.
    enum class Host { sheet, pane, page };

    struct Fields
    {
        Host host{Host::sheet};
        QString taskId{};
        // Shown first in the summary line when given.
        std::optional<QString> wyrleName{};
        // Asked afresh each time the lead is needed.
        std::function<TaskLead(const TaskItem &)> lead{};
        std::function<void(const TaskItem &)> onTalk{};
        std::function<void(const TaskItem &, TaskPinPeriod)> onPin{};
        std::function<void(const TaskItem &)> onUnpin{};
        std::function<void(const QList<TaskItem> &, TaskPinReviewAction)> onReview{};
        // The pane's close button.
        std::function<void()> onClose{};
        // The sheet's "Done".
        std::function<void()> dismiss{};
        // A page in a narrow window draws its properties compact.
        bool isCompactWidth{false};
    };

    // What the detail works with besides its list.
    struct Services
    {
        AccessibilityAnnouncer &announcer;
        SlackTaskMessageModel::Dependencies slackMessage{};
    };

    TaskDetailView(Fields fields, TasksViewModel &viewModel, Services services, QWidget *parent = nullptr);
    ~TaskDetailView() override;

    const Fields &fields() const { return m_fields; }
    // The first listed task with the view's id; none once it left the list.
    std::optional<TaskItem> currentTask() const;
    // The properties' context menu for the task as it is now.
    void fillActionsMenu(QMenu &menu);
    // The title button of a Slack task: the rename dialog.
    void beginRename();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void redrawActionBar(const TaskItem &task, const TaskDetailState &state, const TaskLead &lead);
    void redrawOrigin(const TaskItem &task);
    QWidget *makeActionControl(TaskDetailAction action, const TaskItem &task, const TaskLead &lead);
    void runAction(TaskDetailAction action);
    TaskDetailState stateOf(const TaskItem &task, const TaskLead &lead) const;
    TaskLead leadOf(const TaskItem &task) const;
    void fitSheetHeight();

    Fields m_fields;
    TasksViewModel &m_viewModel;
    Services m_services;
    TaskDetailChanges m_changes;
    QString m_newTitle;

    QStackedWidget *m_states;
    QScrollArea *m_scroll;
    QWidget *m_unavailable;
    QWidget *m_content;
    PlainTextButton *m_titleButton;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_error;
    QLabel *m_errorText;
    TaskProperties *m_properties;
    QWidget *m_actionBar;
    FlowLayout *m_actionLayout;
    QList<TaskDetailAction> m_shownActions;
    QString m_actionsTaskId;
    QWidget *m_origin;
    QLabel *m_anothersThread;
    TaskOriginRow *m_thread;
    TaskOriginRow *m_source;
    TaskWriteBackLine *m_writeBack;
    QWidget *m_slack = nullptr;
    QWidget *m_closeButton = nullptr;
    QVBoxLayout *m_sections;
};

} // namespace quorell
