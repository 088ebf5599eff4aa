#pragma once

#include "ui/tasks/TaskDetailView.h"

#include <QtWidgets/QDialog>

namespace quorell {

// The task detail as a window-modal sheet; "Done" and Escape close it.
// Open it with open(). Object name "TaskDetailSheet".
class TaskDetailSheet final : public QDialog
{
    Q_OBJECT

public:
    // fields.host and fields.dismiss are the sheet's own.
    TaskDetailSheet(TaskDetailView::Fields fields, TasksViewModel &viewModel, TaskDetailView::Services services,
        QWidget *parent = nullptr);

    TaskDetailView &detail() const { return *m_detail; }

protected:
    // Tab goes as a person reads, the footer's Done last.
    bool focusNextPrevChild(bool next) override;

private:
    TaskDetailView *m_detail;
};

} // namespace quorell
