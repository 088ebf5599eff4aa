#include "ui/connections/WyrleRepositoryChooser.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleRepositoryChooser::WyrleRepositoryChooser(QString wyrleId, std::optional<QStringList> allowedRepositories, OnDone onDone, APIClient &api, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WyrleRepositoryChooser"));
    setWindowTitle(QStringLiteral("Repositories"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Repositories"), this));
}

WyrleRepositoryChooser::~WyrleRepositoryChooser() = default;

} // namespace quorell
