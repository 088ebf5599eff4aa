/*
 * Reports whether a network path exists through the pathChanged signal. start subscribes to later
 * reachability changes and queues one report of the present state; both go through
 * isNetworkPathSatisfied.
 */
#include "platform/session/QtNetworkPathMonitor.h"

#include <QtCore/QTimer>

namespace quorell {

bool isNetworkPathSatisfied(QNetworkInformation::Reachability reachability)
{
    // Local and Site reachability count as satisfied too, not just Online.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

QtNetworkPathMonitor::QtNetworkPathMonitor(QObject *parent)
    : NetworkPathMonitor(parent)
{
}

void QtNetworkPathMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    // Qt keeps one network information object per process; loading a backend
    // that is already loaded only returns it.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                Q_EMIT pathChanged(isNetworkPathSatisfied(reachability));
            });
    }
    // Queued for the event loop, so start returns before the first report is emitted.
    QTimer::singleShot(0, this, &QtNetworkPathMonitor::reportCurrent);
}

void QtNetworkPathMonitor::reportCurrent()
{
    // Without a loaded backend the instance is null; Unknown stands in, which reports a satisfied
    // path.
    const QNetworkInformation *information = QNetworkInformation::instance();
    Q_EMIT pathChanged(
        isNetworkPathSatisfied(information ? information->reachability() : QNetworkInformation::Reachability::Unknown));
}

} // namespace quorell
