#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "ui/tasks/KeyedRows.h"
#include "viewmodels/tasks/TaskReviewRows.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace quorell {

class TaskReviewRow;

// "Still on today?" on the tasks page: "Keep all" and "Clear" for every task
// listed, then a review row per task. Hidden while no task is listed; the
// two buttons are inert while any listed task saves.
class TaskReviewPrompt final : public QWidget
{
    Q_OBJECT

public:
    // The tasks answered: one row's task, or every listed task.
    using OnReview = std::function<void(QList<TaskItem> tasks, TaskPinReviewAction action)>;

    explicit TaskReviewPrompt(OnReview onReview, QWidget *parent = nullptr);

    // Rows are kept by task id across calls.
    void setRows(QList<TaskReviewRowFields> rows);

protected:
    void changeEvent(QEvent *event) override;

private:
    void reviewAll(TaskPinReviewAction action) const;
    void reviewOne(const QString &taskId, TaskPinReviewAction action) const;

    OnReview m_onReview;
    QList<TaskReviewRowFields> m_fields;
    QVBoxLayout *m_layout;
    QWidget *m_buttons;
    QPushButton *m_keepAll;
    QPushButton *m_clearAll;
    KeyedRows<TaskReviewRow> m_rows;
};

} // namespace quorell
