#pragma once

class QUrl;

namespace quorell {

// Whether this computer may send a request, with the caller's key, to a
// model or agent server at url: https to any host, plain http only to this
// computer and to private networks ("localhost", "::1", names ending in
// ".localhost", ".local" or ".ts.net", IPv6 unique local addresses
// fc00::/7, and IPv4 in 10.0.0.0/8, 100.64.0.0/10, 127.0.0.0/8,
// 172.16.0.0/12 or 192.168.0.0/16). Anything else, a URL without scheme or
// host among it, is refused. Hosts are judged as the request will reach
// them: a numeric host in any spelling is read as the address it names.
bool isAllowedEndpointURL(const QUrl &url);

} // namespace quorell
