#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/TaskLead.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class TasksViewModel;

// One task of a list in full: its title and who is on it, the list's last
// error, its properties, the actions that fit its state and where it came
// from. It keeps no copy of the task: every redraw looks it up in the list
// by id, so a task that leaves the list turns the view "unavailable".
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
    };

    TaskDetailView(Fields fields, TasksViewModel &viewModel, AccessibilityAnnouncer &announcer,
        QWidget *parent = nullptr);
    ~TaskDetailView() override;

    const Fields &fields() const { return m_fields; }
    // The first listed task with the view's id; none once it left the list.
    std::optional<TaskItem> currentTask() const;

private:
    void redraw();

    Fields m_fields;
    TasksViewModel &m_viewModel;
    AccessibilityAnnouncer &m_announcer;
};

} // namespace quorell
