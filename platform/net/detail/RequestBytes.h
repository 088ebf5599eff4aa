#pragma once

#include "platform/net/HTTPHeaders.h"
#include "platform/net/detail/ProxyRule.h"

#include <QtCore/QByteArray>

#include <optional>

class QUrl;

namespace quorell::net::detail {

// The head of an HTTP/1.1 request for url: the request line (path and
// query as encoded in url), Host, the fields (repeats joined with ", ",
// Cookie's with "; "), and the body's Content-Length, which every method but
// GET and HEAD carries even when empty. The body follows as it lies, never
// copied into the head. Nullopt when a method or a field can't be written
// as given: a line break there would change the request. Sent whole to an
// HTTP proxy, the target is the absolute URL and the proxy's login goes with
// it; a caller's own Proxy-Authorization never goes out.
std::optional<QByteArray> requestBytes(const QByteArray &method, const QUrl &url, const HTTPHeaders &headers,
    const QByteArray &body, const std::optional<ProxyForwarding> &forwarding = std::nullopt);

} // namespace quorell::net::detail
