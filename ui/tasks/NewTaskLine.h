#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLineEdit;

namespace quorell {

class TasksPageModel;

// The line that adds a task to a wyrle's list or board: a "New task" field
// whose Return adds the typed title. Its text is the page's, so a line that
// comes and goes keeps what was typed; it tells the page when it comes into
// view and leaves, takes the focus when the page asks, and is inert while an
// add runs. Object name "task-new-line", its field "task-new".
class NewTaskLine final : public QWidget
{
    Q_OBJECT

public:
    explicit NewTaskLine(TasksPageModel &page, QWidget *parent = nullptr);
    ~NewTaskLine() override;

    QLineEdit &field() const { return *m_field; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    TasksPageModel &m_page;
    // The page may go first when both are children of one view.
    QPointer<TasksPageModel> m_pageAlive;
    QLineEdit *m_field;
    int m_focusRequestsSeen;
    bool m_counted = false;
};

} // namespace quorell
