#include "api/client/BackendReachability.h"

#include "platform/net/TransportError.h"

namespace quorell {

void BackendReachability::answered()
{
    m_notifier.assign(m_isReachable, true, Field::isReachable);
}

void BackendReachability::failed(const net::TransportError &error)
{
    using Code = net::TransportError::Code;
    switch (error.code()) {
    case Code::timedOut:
    case Code::cannotConnectToHost:
    case Code::networkConnectionLost:
    case Code::cannotFindHost:
    case Code::notConnectedToInternet:
        m_notifier.assign(m_isReachable, false, Field::isReachable);
        return;
    default:
        // TLS, a reply that cannot be read, a proxy: nothing of whether it answers.
        return;
    }
}

} // namespace quorell
