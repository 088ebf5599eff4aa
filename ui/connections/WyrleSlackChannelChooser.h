#pragma once

#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class APIClient;

// Slack channels of one connected account for one of a wyrle's channel
// lists, titled by the list ("Channels", "Reply Channels" ...). Loads the
// channels when shown; Done hands the ticked ones to onDone and closes the
// page. Channels chosen before that a partial listing lacks stay chosen.
class WyrleSlackChannelChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(QList<WyrleAppResources::SlackChannel> channels)>;

    WyrleSlackChannelChooser(QString wyrleId, QString accountId, QString title,
        QList<WyrleAppResources::SlackChannel> chosenChannels, OnDone onDone, APIClient &api,
        QWidget *parent = nullptr);
    ~WyrleSlackChannelChooser() override;
};

} // namespace quorell
