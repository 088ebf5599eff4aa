#pragma once

#include "viewmodels/tasks/TaskContextSegments.h"
#include "viewmodels/tasks/TaskTimeSource.h"

#include <QtWidgets/QLabel>

namespace quorell {

// The dot-separated summary of a task's situation under its title, on one
// line cut at the tail. With a due date it redraws every minute on the
// list's clock, so a task turns overdue on screen without a reload.
class TaskContextLine final : public QLabel
{
    Q_OBJECT

public:
    TaskContextLine(TaskContext context, TaskTimeSource time, QWidget *parent = nullptr);
    ~TaskContextLine() override;

    void setContext(TaskContext context);
    const TaskContext &context() const { return m_context; }
    // Whether the line has anything to show now.
    bool hasSegments() const;

private:
    void redraw();

    TaskContext m_context;
    TaskTimeSource m_time;
};

} // namespace quorell
