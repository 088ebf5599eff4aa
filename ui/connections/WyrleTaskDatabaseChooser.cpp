#include "ui/connections/WyrleTaskDatabaseChooser.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleTaskDatabaseChooser::WyrleTaskDatabaseChooser(Inputs inputs, NotionPickerServices services, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(inputs) Q_UNUSED(services)
    setObjectName(QStringLiteral("WyrleTaskDatabaseChooser"));
    setWindowTitle(QStringLiteral("Task Databases"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Task Databases"), this));
}

WyrleTaskDatabaseChooser::~WyrleTaskDatabaseChooser() = default;

} // namespace quorell
