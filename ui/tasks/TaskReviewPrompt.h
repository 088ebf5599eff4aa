#pragma once

#include "models/tasks/TaskItem.h"
#include "models/tasks/TaskRequests.h"
#include "ui/tasks/TaskReviewRow.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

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
    void setRows(QList<TaskReviewRow::Fields> rows);

private:
    OnReview m_onReview;
    QList<TaskReviewRow::Fields> m_rows;
};

} // namespace quorell
