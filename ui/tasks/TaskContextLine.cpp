#include "ui/tasks/TaskContextLine.h"

namespace quorell {

TaskContextLine::TaskContextLine(TaskContext context, TaskTimeSource time, QWidget *parent)
    : QLabel(parent), m_context(std::move(context)), m_time(std::move(time))
{
    setObjectName(QStringLiteral("TaskContextLine"));
    setTextFormat(Qt::PlainText);
    redraw();
}

TaskContextLine::~TaskContextLine() = default;

void TaskContextLine::setContext(TaskContext context)
{
    m_context = std::move(context);
    redraw();
}

bool TaskContextLine::hasSegments() const
{
    return false;
}

void TaskContextLine::redraw()
{
    setText(QStringLiteral("Task context"));
}

} // namespace quorell
