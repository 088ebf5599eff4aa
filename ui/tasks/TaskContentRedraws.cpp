/*
 * Turns change signals from the page, its view model and its new-task line into at most one queued
 * redraw per turn of the event loop. The constructor connects the three sources and drops the
 * fields that need no redraw. A request to scroll goes straight to its callback, while the rest
 * end in schedule().
 */
#include "ui/tasks/TaskContentRedraws.h"

#include "viewmodels/tasks/TasksPageNewTask.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <utility>

namespace quorell {

TaskContentRedraws::TaskContentRedraws(TasksPageModel &page, FieldSet<TasksPageModel::Field> ownFields,
    Callbacks callbacks, QObject &content)
    : QObject(&content)
    , m_callbacks(std::move(callbacks))
{
    connect(&page.newTask(), &TasksPageNewTask::changed, this, [this, &page](TasksPageNewTask::Field field) {
        using F = TasksPageNewTask::Field;
        if (field == F::scrollsToLine) {
            m_callbacks.scrollToLine();
        } else if (field == F::addedTaskId) {
            m_callbacks.taskAdded(page.newTask().addedTaskId().has_value());
            schedule();
        }
    });
    connect(&page, &TasksPageModel::changed, this, [this, ownFields](TasksPageModel::Field field) {
        using enum TasksPageModel::Field;
        if (FieldSet{showsDone, sort, sizeClass, viewWidth}.contains(field) || ownFields.contains(field))
            schedule();
    });
    connect(&page.viewModel(), &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        using enum TasksViewModel::Field;
        if (!FieldSet{errorMessage, dueSheetTaskId, isAdding}.contains(field))
            schedule();
    });
}

void TaskContentRedraws::schedule()
{
    // A request made while one is queued is dropped, so three changes in a row give one redraw.
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback runs, so a change made during the redraw can queue
            // another.
            m_queued = false;
            m_callbacks.redraw();
        },
        Qt::QueuedConnection);
}

} // namespace quorell
