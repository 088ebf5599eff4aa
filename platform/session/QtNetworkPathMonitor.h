#pragma once

#include "platform/session/NetworkPathMonitor.h"

#include <QtNetwork/QNetworkInformation>

namespace quorell {

// A usable path exists unless Qt's network information knows of none: an
// unknown state (or no backend at all) does not hold the feed back.
bool isNetworkPathSatisfied(QNetworkInformation::Reachability reachability);

// The network path from Qt's network information (NetworkManager or GLib's
// network monitor on Linux).
class QtNetworkPathMonitor final : public NetworkPathMonitor
{
    Q_OBJECT

public:
    explicit QtNetworkPathMonitor(QObject *parent = nullptr);

    // A second call changes nothing.
    void start() override;

private:
    void reportCurrent();

    bool m_started = false;
};

} // namespace quorell
