#include "ui/tasks/TaskWriteBackLine.h"

namespace quorell {

TaskWriteBackLine::TaskWriteBackLine(const TaskItem &task, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTask(task);
}

void TaskWriteBackLine::setTask(const TaskItem &task)
{
    setObjectName(QStringLiteral("task-write-back:") + task.id);
}

} // namespace quorell
