#pragma once

#include <QtCore/QObject>

namespace quorell {

// Whether a usable network path exists. Main thread only.
class NetworkPathMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Begins following the network: the current path is reported soon after
    // (never inside this call), then every change.
    virtual void start() = 0;

Q_SIGNALS:
    void pathChanged(bool satisfied);
};

} // namespace quorell
