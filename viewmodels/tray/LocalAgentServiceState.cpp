/*
 * Passes the service's status and switch through without caching them, so the service must outlive
 * this object.
 */
#include "viewmodels/tray/LocalAgentServiceState.h"

#include "localagent/service/LocalAgentService.h"

namespace quorell {

LocalAgentServiceState::LocalAgentServiceState(LocalAgentService &service, QObject *parent)
    : LocalAgentState(parent)
    , m_service(service)
{
    // Changes of other fields are dropped. With this as context, the connection ends when this
    // object is destroyed.
    connect(&service, &LocalAgentService::changed, this, [this](LocalAgentService::Field field) {
        if (field == LocalAgentService::Field::status || field == LocalAgentService::Field::isUserEnabled)
            Q_EMIT changed();
    });
}

LocalAgentServiceStatus LocalAgentServiceState::status() const
{
    return m_service.status();
}
bool LocalAgentServiceState::isUserEnabled() const
{
    return m_service.isUserEnabled();
}

} // namespace quorell
