#pragma once

#include "models/tasks/TaskItem.h"

#include <QtWidgets/QLabel>

namespace quorell {

// One sentence saying that changes to the task are written back to the
// outside issue it came from; hidden for a task that writes nothing back.
// Object name "task-write-back:<task id>".
class TaskWriteBackLine final : public QLabel
{
    Q_OBJECT

public:
    explicit TaskWriteBackLine(const TaskItem &task, QWidget *parent = nullptr);

    void setTask(const TaskItem &task);
};

} // namespace quorell
