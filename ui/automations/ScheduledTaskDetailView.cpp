#include "ui/automations/ScheduledTaskDetailView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

ScheduledTaskDetailView::ScheduledTaskDetailView(QString taskId, Services services, Callbacks callbacks,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new ScheduledTaskDetailModel(std::move(taskId),
          {.onChanged = std::move(callbacks.onChanged), .onDeleted = std::move(callbacks.onDeleted)},
          std::move(services), this))
{
    setObjectName(QStringLiteral("ScheduledTaskDetailView"));
    setWindowTitle(QStringLiteral("Automation"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Automation"), this);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
}

ScheduledTaskDetailView::~ScheduledTaskDetailView() = default;

} // namespace quorell
