#include "ui/tasks/TaskDetailSheet.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskDetailSheet::TaskDetailSheet(TaskDetailView::Fields fields, TasksViewModel &viewModel,
    AccessibilityAnnouncer &announcer, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TaskDetailSheet"));
    setWindowModality(Qt::WindowModal);
    fields.host = TaskDetailView::Host::sheet;
    fields.dismiss = [this] { accept(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detail = new TaskDetailView(std::move(fields), viewModel, announcer, this);
    layout->addWidget(m_detail);
}

} // namespace quorell
