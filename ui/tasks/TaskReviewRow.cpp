#include "ui/tasks/TaskReviewRow.h"

#include <utility>

namespace quorell {

TaskReviewRow::TaskReviewRow(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
{
}

void TaskReviewRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    setObjectName(QStringLiteral("task-review:") + m_fields.task.id);
}

} // namespace quorell
