#pragma once

#include <QtCore/QString>
#include <QtNetwork/QNetworkProxy>

#include <optional>

class QUrl;

namespace quorell::net::detail {

// How a connection reaches a URL: straight, through a proxy, or not at all
// when the proxy set for it is one the transport cannot use.
struct ProxyRoute
{
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    // The setting that names a proxy the transport cannot use, said for the
    // person who set it (never its login).
    std::optional<QString> unusable;
};

// A plain http request sent whole to an HTTP proxy: in absolute form, with
// the proxy's login.
struct ProxyForwarding
{
    QByteArray authorization; // "Basic ...", or empty
};

// Loopback and link-local addresses (127.0.0.0/8, ::1, localhost,
// 169.254.0.0/16, fe80::/10) are always reached straight: a proxy would
// reach its own. Otherwise the environment's proxy variables, read as curl
// reads them (no_proxy and NO_PROXY with hosts, domains, addresses,
// [IPv6] and subnets; https_proxy, http_proxy, all_proxy; a bare host:port
// is an HTTP proxy; http, socks5 and socks5h, which resolves names through
// the proxy), and without any of them the desktop's setting. A SOCKS5 proxy
// or an HTTP one; a caching proxy of the desktop's is passed by.
ProxyRoute proxyRouteFor(const QUrl &url);

} // namespace quorell::net::detail
