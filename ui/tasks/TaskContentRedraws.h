#pragma once

#include "base/notify/FieldNotifier.h"
#include "viewmodels/tasks/TasksPageModel.h"

#include <QtCore/QObject>

#include <functional>

namespace quorell {

// When a content of the tasks page, its list or its board, redraws: once a
// turn of the loop after a change of the page or its list that it shows,
// or after the new-task line added a task. A child of the content.
class TaskContentRedraws final : public QObject
{
public:
    struct Callbacks
    {
        std::function<void()> redraw;
        // The new-task line asks to be scrolled into view.
        std::function<void()> scrollToLine;
        // Before the redraw that follows the new-task line's adding: whether
        // it added a task, which that redraw brings into view.
        std::function<void(bool added)> taskAdded;
    };

    // ownFields: the page's fields this content shows besides the done
    // tasks' showing, the sort, the size class and the view's width.
    TaskContentRedraws(TasksPageModel &page, FieldSet<TasksPageModel::Field> ownFields, Callbacks callbacks,
        QObject &content);

    // A redraw in the next turn of the loop, unless one is asked already.
    void schedule();

private:
    Callbacks m_callbacks;
    bool m_queued = false;
};

} // namespace quorell
