#include "ui/tasks/SlackTaskMessageView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SlackTaskMessageView::SlackTaskMessageView(QString taskId, SlackTaskMessageModel::Dependencies dependencies,
    QWidget *parent)
    : QWidget(parent), m_model(new SlackTaskMessageModel(std::move(taskId), std::move(dependencies), this))
{
    setObjectName(QStringLiteral("slack-task-message:") + m_model->taskId());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Slack message"), this));
}

void SlackTaskMessageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}

void SlackTaskMessageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void SlackTaskMessageView::redraw() {}

} // namespace quorell
