#include "ui/connections/NotionSharedPages.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

NotionSharedPages::NotionSharedPages(QString wyrleId, QString accountId, LoadFailed onLoadFailed,
    Accessory accessory, APIClient &client, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(wyrleId) Q_UNUSED(accountId) Q_UNUSED(onLoadFailed) Q_UNUSED(accessory) Q_UNUSED(client)
    setObjectName(QStringLiteral("NotionSharedPages"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Shared pages"), this));
}

NotionSharedPages::~NotionSharedPages() = default;

void NotionSharedPages::setAccountId(const QString &accountId)
{
    Q_UNUSED(accountId)
}

} // namespace quorell
