#include "ui/tasks/TaskCard.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskCard::TaskCard(TaskCardFields fields, QWidget *parent) : QFrame(parent), m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("task-card:") + m_fields.task.id);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_fields.task.title.value_or(QStringLiteral("Untitled")), this);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
}

void TaskCard::setFields(TaskCardFields fields)
{
    m_fields = std::move(fields);
}

QStringList TaskCard::accessibleActionNames() const
{
    return {};
}

void TaskCard::doAccessibleAction(const QString &) {}

void TaskCard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
}

void TaskCard::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
}

void TaskCard::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
}

void TaskCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
}

void TaskCard::contextMenuEvent(QContextMenuEvent *event)
{
    QFrame::contextMenuEvent(event);
}

void TaskCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
}

} // namespace quorell
