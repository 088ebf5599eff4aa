#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class TasksPageModel;

// The tasks page over its model: the header column above the list or the
// board, the detail of the selected task beside it or in a sheet, and the
// values the Tasks menu reads while the page has the focus.
class TasksView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the model over as its child.
    explicit TasksView(TasksPageModel *model, QWidget *parent = nullptr);
    ~TasksView() override;

    TasksPageModel &model() const { return *m_model; }

private:
    TasksPageModel *m_model;
};

} // namespace quorell
