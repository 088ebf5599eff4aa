#pragma once

#include "localagent/discovery/LocalProviderProbeTransport.h"

#include <chrono>

namespace quorell {

namespace net {
class HTTPTransport;
}

// The probe over the HTTP transport. A request that does not answer within
// the time-out, a body over 512 KiB (declared or read) and a redirect are no
// answer: a probe carries a key read from the person's own files, so it
// stays with the address it was sent to. For the same reason a key goes
// only over https, or over http to a literal loopback address; anything
// else is refused unsent.
class HTTPLocalProviderProbeTransport final : public LocalProviderProbeTransport
{
public:
    static constexpr qsizetype bodyLimit = 524288;
    static constexpr std::chrono::milliseconds defaultTimeout{1000};

    // The transport must outlive every fetch.
    explicit HTTPLocalProviderProbeTransport(net::HTTPTransport &transport,
        std::chrono::milliseconds timeout = defaultTimeout)
        : m_transport(transport)
        , m_timeout(timeout)
    {
    }

    QCoro::Task<LocalProviderProbeResult> fetch(QUrl url, std::optional<QString> bearerToken,
        CancellationToken token = {}) override;

    // Whether a key may travel to the URL.
    static bool mayCarryKey(const QUrl &url);

private:
    net::HTTPTransport &m_transport;
    std::chrono::milliseconds m_timeout;
};

} // namespace quorell
