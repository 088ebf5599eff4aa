#include "ui/aiconnections/ProviderAccountStatus.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

ProviderAccountStatus::ProviderAccountStatus(const ProviderAccount &account, bool compact, int finishedTests,
    const Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_account(account)
    , m_compact(compact)
    , m_finishedTests(finishedTests)
    , m_identity(chipIdentity(account, finishedTests))
{
    setObjectName(QStringLiteral("ProviderAccountStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("ProviderAccountStatus"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
}

ProviderAccountStatus::~ProviderAccountStatus() = default;

void ProviderAccountStatus::setAccount(const ProviderAccount &account, int finishedTests)
{
    m_account = account;
    m_finishedTests = finishedTests;
    m_identity = chipIdentity(account, finishedTests);
}

QStringList ProviderAccountStatus::chipIdentity(const ProviderAccount &account, int finishedTests)
{
    return {account.id, account.configurationKey(), account.defaultModel.value_or(QString()), account.status,
        QString::number(finishedTests)};
}

void ProviderAccountStatus::rebuild() {}

} // namespace quorell
