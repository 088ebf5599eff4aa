/*
 * Stores the review rows it is given and is visible only while that list has entries, starting out
 * hidden.
 */
#include "ui/tasks/TaskReviewPrompt.h"

#include <utility>

namespace quorell {

TaskReviewPrompt::TaskReviewPrompt(OnReview onReview, QWidget *parent)
    : QWidget(parent)
    , m_onReview(std::move(onReview))
{
    setObjectName(QStringLiteral("TaskReviewPrompt"));
    setVisible(false);
}

void TaskReviewPrompt::setRows(QList<TaskReviewRow::Fields> rows)
{
    m_rows = std::move(rows);
    setVisible(!m_rows.isEmpty());
}

} // namespace quorell
