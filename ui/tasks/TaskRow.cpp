#include "ui/tasks/TaskRow.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskRow::TaskRow(Fields fields, TaskTimeSource time, QWidget *parent)
    : QWidget(parent), m_fields(std::move(fields)), m_time(std::move(time))
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Task row"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    rebuild();
}

TaskRow::~TaskRow() = default;

void TaskRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    rebuild();
}

void TaskRow::rebuild()
{
    setObjectName(QStringLiteral("task-row:") + m_fields.task.id);
}

} // namespace quorell
