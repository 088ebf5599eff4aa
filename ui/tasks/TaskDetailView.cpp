#include "ui/tasks/TaskDetailView.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/tasks/TasksViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskDetailView::TaskDetailView(Fields fields, TasksViewModel &viewModel, AccessibilityAnnouncer &announcer,
    QWidget *parent)
    : QWidget(parent), m_fields(std::move(fields)), m_viewModel(viewModel), m_announcer(announcer)
{
    setObjectName(QStringLiteral("TaskDetailView"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Task"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    redraw();
}

TaskDetailView::~TaskDetailView() = default;

std::optional<TaskItem> TaskDetailView::currentTask() const
{
    for (const TaskItem &task : m_viewModel.tasks()) {
        if (task.id == m_fields.taskId)
            return task;
    }
    return std::nullopt;
}

void TaskDetailView::redraw() {}

} // namespace quorell
