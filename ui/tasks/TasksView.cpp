#include "ui/tasks/TasksView.h"

#include "viewmodels/tasks/TasksPageModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TasksView::TasksView(TasksPageModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("TasksView"));
    m_model->setParent(this);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Tasks"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch(1);
}

TasksView::~TasksView() = default;

} // namespace quorell
