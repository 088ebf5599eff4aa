#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "viewmodels/tasks/TaskPinClassification.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QMenu;

namespace quorell {

class StonePopUpButton;
class TaskDetailChanges;
class TasksViewModel;

// The pin, due-date and reminder controls of one task in a row. Pin
// choices go to the host's callbacks; due dates and reminders to the list
// through changes. The due sheet also opens when the page asks the list for
// this task's due sheet. Everything is off for a finished task.
class TaskProperties final : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(TaskPinPeriod)> onPin{};
        std::function<void()> onUnpin{};
        std::function<void(TaskPinReviewAction)> onReview{};
    };

    TaskProperties(TasksViewModel &viewModel, const TaskDetailChanges &changes, bool isCompact, Callbacks callbacks,
        QWidget *parent = nullptr);

    // Redraws for the task as the list holds it now.
    void setTask(const TaskItem &task, TaskPinClassification classification);

    // The sheets, also for keyboard commands and tests.
    void openDueSheet();
    void openReminderSheet();

private:
    void fillPinMenu();
    void fillReminderMenu();
    void takeDueSheetRequest();

    TasksViewModel &m_viewModel;
    const TaskDetailChanges &m_changes;
    const bool m_isCompact;
    Callbacks m_callbacks;
    TaskItem m_task;
    TaskPinClassification m_classification = TaskPinClassification::none;

    StonePopUpButton *m_pin;
    StonePopUpButton *m_due;
    StonePopUpButton *m_reminder;
    QMenu *m_pinMenu;
    QMenu *m_reminderMenu;
};

} // namespace quorell
