#include "ui/tasks/TaskLabelsView.h"

namespace quorell {

TaskLabelsView::TaskLabelsView(std::function<void(const QString &)> onChoose, QWidget *parent)
    : QWidget(parent), m_onChoose(std::move(onChoose))
{
}

void TaskLabelsView::setLabels(const QList<TaskLabel> &labels)
{
    m_labels = labels;
    setVisible(!m_labels.isEmpty());
}

QSize TaskLabelsView::sizeHint() const
{
    return QWidget::sizeHint();
}

QSize TaskLabelsView::minimumSizeHint() const
{
    return QWidget::minimumSizeHint();
}

void TaskLabelsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

} // namespace quorell
