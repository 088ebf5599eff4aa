/*
 * Wraps a TaskDetailView in a window-modal dialog. It sets the host and dismiss fields before
 * building the view, which reads the host while it is constructed.
 */
#include "ui/tasks/TaskDetailSheet.h"

#include "ui/focus/ReadingOrder.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskDetailSheet::TaskDetailSheet(TaskDetailView::Fields fields, TasksViewModel &viewModel,
    TaskDetailView::Services services, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TaskDetailSheet"));
    setWindowTitle(QStringLiteral("Task"));
    setWindowModality(Qt::WindowModal);
    fields.host = TaskDetailView::Host::sheet;
    fields.dismiss = [this] { accept(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holds the dialog to its layout's size hint, so it follows the view's height as that changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_detail = new TaskDetailView(std::move(fields), viewModel, std::move(services), this);
    layout->addWidget(m_detail);
}

bool TaskDetailSheet::focusNextPrevChild(bool next)
{
    // The dialog's own Tab order is used only when the reading order moves nothing.
    return moveFocusInReadingOrder(*this, next) || QDialog::focusNextPrevChild(next);
}

} // namespace quorell
