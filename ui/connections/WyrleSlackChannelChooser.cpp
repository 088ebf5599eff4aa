#include "ui/connections/WyrleSlackChannelChooser.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleSlackChannelChooser::WyrleSlackChannelChooser(QString wyrleId, QString accountId, QString title, QList<WyrleAppResources::SlackChannel> chosenChannels, OnDone onDone, APIClient &api, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WyrleSlackChannelChooser"));
    setWindowTitle(QStringLiteral("Channels"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Channels"), this));
}

WyrleSlackChannelChooser::~WyrleSlackChannelChooser() = default;

} // namespace quorell
